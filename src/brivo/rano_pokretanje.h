#pragma once

// The start log: written before any Qt library or program component is loaded.
namespace brivo::rano_pokretanje {

void pokreni();
void zabiljezi(const char* poruka);
void prijavi_pad_pri_ucitavanju(const char* trag);

}  // namespace brivo::rano_pokretanje
