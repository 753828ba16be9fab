#pragma once

#include <QString>

// Only one Brivo process per user: the first holds a named shared-memory
// segment until it ends; a later one finds it and learns that Brivo runs.
namespace brivo::core {

inline constexpr char _KLJUC[] = "Kyjns-Ldrwfkqnd-UxgywpOaqfjyxy-Ityb";

// The segment's key: _KLJUC with the user's identity, so that one user's
// instance never keeps another user's Brivo from starting.
QString kljuc_segmenta();

// True when another instance of this user runs. Otherwise this process now
// holds the segment (as a rule) and keeps it until it ends. Call once per process.
bool je_vec_pokrenuta();

}  // namespace brivo::core
