#pragma once

#include <optional>
#include <system_error>

#include <QString>

#include "brivo/core/greska.h"

// Copies of the database file: the automatic, verified and rotated backup at
// every start (backups/ in the data folder), and the manual export to a file
// of the user's choosing. Both copy through SQLite's online backup into a
// temporary file beside the target, test the copy and only then rename it
// over the target, so a target never holds a half-written or untested copy.
namespace brivo::core {

// A file-system failure; the only kind izvezi_bazu() lets out, so that its
// caller needs to catch just this one. kod() is the system's error, if any.
class GreskaDatotecnogSustava : public Greska {
public:
    explicit GreskaDatotecnogSustava(const QString& poruka, std::error_code kod = {})
        : Greska(poruka), _kod(kod) {}
    std::error_code kod() const { return _kod; }

private:
    std::error_code _kod;
};

class DatotekaNijePronadjena : public GreskaDatotecnogSustava {
public:
    explicit DatotekaNijePronadjena(const QString& poruka)
        : GreskaDatotecnogSustava(poruka, std::make_error_code(std::errc::no_such_file_or_directory)) {}
};

// An SQLite failure while copying or testing a copy.
class GreskaKopijeSqlite : public Greska {
public:
    using Greska::Greska;
};

inline constexpr char _BACKUP_PODMAPA[] = "backups";
inline constexpr int _BROJ_ZADRZANIH_BACKUPA = 10;
inline constexpr int _BROJ_DNEVNIH_KOPIJA = 14;
inline constexpr int _BROJ_OSTECENIH_KOPIJA = 3;
inline constexpr char _PREFIKS[] = "brivo_backup_";
inline constexpr char _PREFIKS_OSTECENE[] = "brivo_ostecena_";
inline constexpr char _FORMAT_VREMENSKE_OZNAKE[] = "yyyyMMdd_HHmmss";

// Steps for moving Brivo to another computer by hand; shown by the settings page.
extern const QString UPUTE_MIGRACIJE;

// The backup made once at every start, before the database is opened. Returns
// the new good copy's path, or nothing: no database file yet, a database that
// fails its integrity test (then a raw copy is kept apart), or a file-system or
// SQLite failure (logged). Never throws those; other errors pass.
std::optional<QString> napravi_automatsku_sigurnosnu_kopiju();

// Copies the open database to `odrediste`. Throws GreskaDatotecnogSustava (its
// text follows the caller's own lead-in) for every failure, and refuses a target
// that is the live database or one of its journals; after a failure an existing
// target is as it was.
void izvezi_bazu(const QString& odrediste);

// PRAGMA quick_check answers "ok". A missing or unreadable file is not sound.
bool je_baza_ispravna(const QString& putanja);

// The verified copy. Throws GreskaKopijeSqlite or std::filesystem::filesystem_error.
void _kopiraj_sqlite(const QString& izvor, const QString& odrediste);

// backups/ beside the database file, created when missing.
QString _backup_dir();

// Keeps the `zadrzi` newest files "<prefiks>*.db" (by name) and deletes the rest.
void _obrisi_visak(const QString& backup_dir, const QString& prefiks, int zadrzi);

// Keeps the 10 newest good copies and the newest of each of the 14 latest days.
void _rotiraj_stare_kopije(const QString& backup_dir);

}  // namespace brivo::core
