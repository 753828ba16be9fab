#pragma once

// Entry of the program library, looked up by the launcher with dlsym/GetProcAddress.
// `zabiljezi` adds one record to the start log that the launcher opened (the
// library's own copy of that module never opens it); it may be null.
#ifdef _WIN32
#define BRIVO_ULAZ_IZVOZ __declspec(dllexport)
#else
#define BRIVO_ULAZ_IZVOZ __attribute__((visibility("default")))
#endif
using BrivoZapisPokretanja = void (*)(const char* poruka);
extern "C" BRIVO_ULAZ_IZVOZ int brivo_ulaz(int argc, char** argv, BrivoZapisPokretanja zabiljezi);

namespace brivo {
// The start-up sequence, the event loop and the shut-down; returns the exit code.
int main(int argc, char** argv, BrivoZapisPokretanja zabiljezi = nullptr);
}
