/*
 * Works out the per-user data folder from the system's known folder or the environment, and throws
 * when neither gives a base.
 */
#include "brivo/core/podatkovna_mapa.h"

#include <cstdlib>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#include <shlobj.h>
#endif

namespace brivo::core {

namespace {

// Both names are part of the path on disk; changing one makes the program look in another folder
// and miss the existing data.
constexpr char AUTOR[] = "Dravonest";
constexpr char APLIKACIJA[] = "Brivo";

#ifdef _WIN32
std::filesystem::path lokalni_appdata()
{
    PWSTR put = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &put)) && put) {
        std::filesystem::path p(put);
        // The system allocates this buffer and the caller must free it; p already holds its own
        // copy.
        CoTaskMemFree(put);
        return p;
    }
    if (put)
        CoTaskMemFree(put);
    if (const wchar_t* env = _wgetenv(L"LOCALAPPDATA"); env && *env)
        return std::filesystem::path(env);
    throw std::runtime_error("LOCALAPPDATA is not known");
}
#endif

}  // namespace

std::filesystem::path podatkovna_mapa()
{
#ifdef _WIN32
    return lokalni_appdata() / AUTOR / APLIKACIJA;
#else
    // An XDG variable that is empty or relative is ignored, as the XDG rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / AUTOR / APLIKACIJA;
    // An empty HOME is refused, as it would give a relative path.
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        throw std::runtime_error("HOME is not set");
    return std::filesystem::path(home) / ".local" / "share" / AUTOR / APLIKACIJA;
#endif
}

}  // namespace brivo::core
