// Sorting 100000 Croatian article names with the HR collation against
// SQLite's built-in BINARY order. Prints both times and their ratio.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "brivo/core/abeceda.h"

namespace {

constexpr int BROJ_NAZIVA = 100000;
constexpr int PONAVLJANJA = 5;

// Mixes upper and lower case, letters with diacritics and the pairs dž, lj and nj, where Croatian
// order departs from plain byte order.
const char* const RIJECI[] = {
    "čaj", "Čokolada", "ćevapi", "džem", "Džezva", "đumbir", "Šećer", "šampon", "žitarice", "Žele",
    "ljuska", "Ljekarna", "LJEPILO", "njoki", "Njuška", "kruh", "mlijeko", "Mlijeko", "sol", "sapun",
    "brašno", "ulje", "ocat", "riža", "tjestenina", "kava", "keks", "sok", "voda", "pivo",
    "vino", "jaja", "sir", "maslac", "jogurt", "vrhnje", "šunka", "kobasica", "piletina", "svinjetina",
    "jabuka", "kruška", "šljiva", "grožđe", "naranča", "limun", "banana", "krumpir", "luk", "češnjak",
    "mrkva", "kupus", "paprika", "rajčica", "krastavac", "tikvica", "grašak", "grah", "leća", "kukuruz",
    "Pašteta", "Začin", "papar", "cimet", "vanilija", "med", "orasi", "bademi", "lješnjaci", "smokve",
    "deterdžent", "omekšivač", "spužva", "četka", "vrećice", "salvete", "ubrusi", "žarulja", "baterija", "šibice",
    "injekcija", "konjak", "Kafé", "ĆUP", "Dinja", "dunja", "Đuveč", "Njemački", "Tonik", "Ice tea",
};
const char* const JEDINICE[] = {"kg", "g", "l", "ml", "kom", "pak"};

// Joins one to three random words and, for most names, adds an amount, as in "sok 500 ml". The
// fixed seed gives the same list on every run. Names may repeat, which the table allows.
std::vector<std::string> generiraj_nazive()
{
    std::mt19937 gen(20261117);
    std::uniform_int_distribution<size_t> rijec(0, std::size(RIJECI) - 1);
    std::uniform_int_distribution<size_t> jedinica(0, std::size(JEDINICE) - 1);
    std::uniform_int_distribution<int> broj_rijeci(1, 3);
    std::uniform_int_distribution<int> kolicina(1, 2000);
    std::uniform_int_distribution<int> s_kolicinom(0, 3);
    std::vector<std::string> r;
    r.reserve(BROJ_NAZIVA);
    for (int i = 0; i < BROJ_NAZIVA; ++i) {
        std::string n;
        const int k = broj_rijeci(gen);
        for (int j = 0; j < k; ++j) {
            if (j)
                n += ' ';
            n += RIJECI[rijec(gen)];
        }
        // The draw is 0 to 3 and only 0 skips the amount, so about three names in four get one.
        if (s_kolicinom(gen) != 0)
            n += ' ' + std::to_string(kolicina(gen)) + ' ' + JEDINICE[jedinica(gen)];
        r.push_back(std::move(n));
    }
    return r;
}

void izvrsi(sqlite3* db, const char* sql)
{
    char* greska = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &greska) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, greska ? greska : "?");
        sqlite3_free(greska);
        std::exit(1);
    }
}

// Returns the fastest of PONAVLJANJA runs, since other load on the machine can only add time.
// Preparing and finalizing the statement stay outside the measured span.
double sortiraj_ms(sqlite3* db, const char* sql)
{
    // Larger than any real time, so the first run always replaces it.
    double najbolje = 1e300;
    for (int p = 0; p < PONAVLJANJA; ++p) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
        const auto pocetak = std::chrono::steady_clock::now();
        size_t redova = 0;
        // The table has no index on naziv, so SQLite must sort all rows before the first step can
        // return one. Going through to the end also counts the cost of handing the rows out.
        while (sqlite3_step(st) == SQLITE_ROW)
            redova += sqlite3_column_bytes(st, 0) > 0 ? 1 : 0;
        const auto kraj = std::chrono::steady_clock::now();
        sqlite3_finalize(st);
        // A query that yields no non-empty name would give a meaningless time, so the program
        // stops.
        if (redova == 0)
            std::exit(1);
        najbolje = std::min(najbolje, std::chrono::duration<double, std::milli>(kraj - pocetak).count());
    }
    return najbolje;
}

}  // namespace

int main()
{
    // An in-memory database keeps disk access out of the comparison.
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        return 1;
    // Collations belong to a connection. HR has to be known on this one before a query naming it
    // is prepared, or the prepare fails.
    brivo::core::registriraj(db);
    izvrsi(db, "CREATE TABLE artikli(id INTEGER PRIMARY KEY, naziv TEXT NOT NULL)");
    izvrsi(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO artikli(naziv) VALUES (?1)", -1, &st, nullptr);
    // The returned vector lives until the loop ends, so each name outlasts its step and
    // SQLITE_STATIC can spare the copy.
    for (const std::string& n : generiraj_nazive()) {
        sqlite3_bind_text(st, 1, n.data(), static_cast<int>(n.size()), SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    izvrsi(db, "COMMIT");

    // BINARY compares the raw UTF-8 bytes and serves as the baseline. Both queries sort the same
    // rows.
    const double binarno = sortiraj_ms(db, "SELECT naziv FROM artikli ORDER BY naziv COLLATE BINARY");
    const double hr = sortiraj_ms(db, "SELECT naziv FROM artikli ORDER BY naziv COLLATE HR");
    std::printf("naziva: %d, najbolje od %d ponavljanja\n", BROJ_NAZIVA, PONAVLJANJA);
    std::printf("BINARY: %.1f ms\n", binarno);
    std::printf("HR:     %.1f ms\n", hr);
    // A ratio of 2.00 means that the HR order takes twice as long.
    std::printf("omjer HR/BINARY: %.2f\n", hr / binarno);
    sqlite3_close(db);
    return 0;
}
