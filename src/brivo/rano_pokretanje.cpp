#include "brivo/rano_pokretanje.h"

#include <cstdio>

namespace brivo::rano_pokretanje {

void pokreni() {}
void zabiljezi(const char*) {}
void prijavi_pad_pri_ucitavanju(const char* trag)
{
    std::fprintf(stderr, "%s\n", trag);
}

}  // namespace brivo::rano_pokretanje
