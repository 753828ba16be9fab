#pragma once

#include <filesystem>

// The per-user data folder (database, logs/, backups/). Plain C++ without Qt:
// the launcher needs it before any Qt library is loaded, and the program's
// logs and database path take it from here too, so both always agree.
namespace brivo::core {

// Linux: $XDG_DATA_HOME/Dravonest/Brivo, by default ~/.local/share/Dravonest/Brivo.
// Windows: %LOCALAPPDATA%\Dravonest\Brivo.
// Only computes the path; creating the folder is the caller's business.
// Throws std::runtime_error when no home or application-data folder is known.
std::filesystem::path podatkovna_mapa();

}  // namespace brivo::core
