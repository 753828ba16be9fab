// The executable: a small launcher without Qt. It opens the start log first,
// then loads the program library and hands over to its entry.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "brivo/rano_pokretanje.h"

namespace {

std::filesystem::path mapa_programa()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path();
}

}  // namespace

int main(int argc, char** argv)
{
    brivo::rano_pokretanje::pokreni();
    const std::string put = (mapa_programa() / "libbrivo_app.so").string();
    void* lib = dlopen(put.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        brivo::rano_pokretanje::prijavi_pad_pri_ucitavanju(dlerror());
        return 1;
    }
    using Ulaz = int (*)(int, char**);
    auto ulaz = reinterpret_cast<Ulaz>(dlsym(lib, "brivo_ulaz"));
    if (!ulaz) {
        brivo::rano_pokretanje::prijavi_pad_pri_ucitavanju(dlerror());
        return 1;
    }
    return ulaz(argc, argv);
}
