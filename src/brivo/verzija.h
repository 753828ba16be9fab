#pragma once

// Brivo — desktop aplikacija za upravljanje i izvoz sidrenih cijena (NN 101/2026).
// The one place where the version of the running program is written down.
// Plain C so that the launcher, which links no Qt, can read it too.

namespace brivo {

inline constexpr char VERZIJA[] = "0.3.0";

inline constexpr char OPIS_PAKETA[] =
    "Brivo — desktop aplikacija za upravljanje i izvoz sidrenih cijena (NN 101/2026).";
inline constexpr char OPIS_JEZGRE[] =
    "Brivo core — infrastruktura zajednička cijeloj desktop aplikaciji (baza, putanje, logiranje, single-instance).";

}  // namespace brivo
