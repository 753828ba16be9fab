#pragma once

#include <compare>
#include <vector>

#include <QString>
#include <QStringView>

struct sqlite3;

// Croatian alphabetical order of article names and point-of-sale addresses:
// č and ć after c, dž after d, lj after l, nj after n, š after s, ž after z;
// other accented letters sort under their base letter, case plays no part in
// the ranks, and identical ranks are decided by the texts themselves, so two
// texts are equal only when they are identical.
namespace brivo::core {

inline const char NAZIV_COLLATION[] = "HR";

struct KljucSortiranja {
    std::vector<int> rangovi;
    QString tekst;

    std::strong_ordering operator<=>(const KljucSortiranja& drugi) const;
    bool operator==(const KljucSortiranja& drugi) const { return (*this <=> drugi) == 0; }
};

// The sort key of one text (a null text counts as empty).
KljucSortiranja kljuc(const QString& tekst);

// -1, 0 or 1 as a sorts before, with or after b.
int usporedi(const QString& a, const QString& b);

// The same order on UTF-8 bytes, as SQLite hands them over. It allocates
// nothing for texts made only of characters below U+0300 (every Latin
// letter with its precomposed accents), which is almost every real name.
int usporedi_utf8(const char* a, int duljina_a, const char* b, int duljina_b);

// Installs the order on the connection as the collation "HR". A collation
// lives on one connection only: call this for every connection opened.
void registriraj(sqlite3* conn);

// The character under which a (lower-case) character sorts: č, ć, đ, š and ž
// stay themselves, every other character falls to the first character of
// its canonical decomposition.
char32_t _osnovno(char32_t znak);

}  // namespace brivo::core
