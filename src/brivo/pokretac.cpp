// The executable: a small launcher without Qt. It opens the start log before
// anything else, then loads the program library (which brings Qt with it) and
// hands over to its entry. A library that cannot be loaded, Qt's included,
// is reported in the start log instead of ending the process without a trace.
#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "brivo/rano_pokretanje.h"

namespace {

namespace fs = std::filesystem;
using Ulaz = int (*)(int, char**, void (*)(const char*));

// The callback handed to the library, so that its records land in the log opened here. Null
// becomes an empty text, since a string_view must not be built from a null pointer.
void zapis_pokretanja(const char* poruka)
{
    brivo::rano_pokretanje::zabiljezi(poruka ? poruka : "");
}

#ifdef _WIN32

// System text for a Windows error code, as UTF-8. FormatMessageW allocates the buffer itself,
// hence LocalFree; when it has no text, the number alone remains.
std::string opis_greske(DWORD kod)
{
    wchar_t* buf = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, kod, 0, reinterpret_cast<LPWSTR>(&buf), 0, nullptr);
    std::wstring w = buf ? buf : L"";
    if (buf)
        LocalFree(buf);
    // The first call measures and the second converts. The explicit length keeps a terminator out
    // of the count.
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return "greška " + std::to_string(kod) + ": " + s;
}

// Returns the library's entry, or null with the reason in trag.
Ulaz ucitaj(std::string& trag)
{
    std::wstring buf(32768, L'\0');
    buf.resize(GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size())));
    // A full path next to the executable, so the current folder does not decide which library is
    // loaded.
    const fs::path lib = fs::path(buf).parent_path() / L"brivo_app.dll";
    HMODULE h = LoadLibraryW(lib.c_str());
    if (!h) {
        const auto u = lib.u8string();
        trag = "LoadLibraryW(" + std::string(u.begin(), u.end()) + "): " + opis_greske(GetLastError());
        return nullptr;
    }
    auto ulaz = reinterpret_cast<Ulaz>(reinterpret_cast<void*>(GetProcAddress(h, "brivo_ulaz")));
    if (!ulaz)
        trag = "GetProcAddress(brivo_ulaz): " + opis_greske(GetLastError());
    return ulaz;
}

#else

Ulaz ucitaj(std::string& trag)
{
    std::error_code ec;
    const fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) {
        trag = "/proc/self/exe: " + ec.message();
        return nullptr;
    }
    const std::string lib = (exe.parent_path() / "libbrivo_app.so").string();
    // RTLD_NOW resolves undefined functions during loading, so a missing symbol is reported here
    // and not at some later call.
    void* h = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        trag = std::string("dlopen: ") + (e ? e : lib.c_str());
        return nullptr;
    }
    // Clears an older error, so that the text read after dlsym belongs to dlsym.
    dlerror();
    void* sym = dlsym(h, "brivo_ulaz");
    if (!sym) {
        const char* e = dlerror();
        trag = std::string("dlsym: ") + (e ? e : "brivo_ulaz");
        return nullptr;
    }
    return reinterpret_cast<Ulaz>(sym);
}

#endif

}  // namespace

int main(int argc, char** argv)
{
    // The result is not needed: without a log, later records are dropped and the start goes on.
    brivo::rano_pokretanje::pokreni();
    std::string trag;
    Ulaz ulaz = nullptr;
    try {
        ulaz = ucitaj(trag);
    } catch (const std::exception& e) {
        // An exception while loading, such as a failed allocation, leaves ulaz null and is
        // reported by the same branch as a failed load.
        trag = e.what();
    }
    if (!ulaz) {
        brivo::rano_pokretanje::prijavi_pad_pri_ucitavanju(trag);
        return 1;
    }
    // The library is not unloaded afterwards; its code stays mapped until the process ends.
    return ulaz(argc, argv, zapis_pokretanja);
}
