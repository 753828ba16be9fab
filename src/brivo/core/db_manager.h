#pragma once

#include <QString>

namespace brivo::core {

inline constexpr char APP_NAME[] = "Brivo";
inline constexpr char APP_AUTHOR[] = "Dravonest";
inline constexpr char DB_FILENAME[] = "brivo.db";

// Full path of brivo.db in the per-user data folder; creates the folder (and
// its parents) on every call. Throws std::filesystem::filesystem_error (or
// std::runtime_error when no home folder is known) when that cannot be done.
QString get_db_path();

}  // namespace brivo::core
