#pragma once

#include <QString>

// The program folder: what ships with the program and is only read.
namespace brivo::core {

// True only in a build made with the packaging marker (BRIVO_PAKIRANA_IZVEDBA).
bool je_pakirana_izvedba();

// The program folder itself: the folder of the running executable (links
// resolved) in the packaged build, the root of the source tree otherwise.
QString mapa_programa();

// Absolute path of the folder "resources": beside the executable in the
// packaged build, at the root of the source tree otherwise. Never checks existence.
QString resursi_dir();

// Absolute path of db/schema.sql, by the same two rules as resursi_dir().
QString schema_putanja();

}  // namespace brivo::core
