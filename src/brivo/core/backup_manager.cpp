/*
 * Copies the live database, either as a dated automatic backup or as an export to a given path.
 * Both use _kopiraj_sqlite, which writes a temporary file beside the target, checks it and only
 * then renames it, so a copy that fails before the rename leaves an existing target as it was. The
 * automatic backup checks the source first; a damaged one is set aside as a raw copy and rotation
 * is skipped, so good copies are not pushed out. They also differ in failure: the automatic backup
 * logs run-time errors and returns nothing, while the export throws them to its caller.
 */
#include "brivo/core/backup_manager.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QDateTime>

#include "brivo/core/db_manager.h"
#include "brivo/core/logger.h"

namespace brivo::core {

namespace fs = std::filesystem;

const QString UPUTE_MIGRACIJE = QStringLiteral(
    "Prijenos Briva na novo računalo:\n"
    "\n"
    "1. Na ovom računalu kliknite \"Izvezi bazu\" i spremite datoteku (npr. na USB stick ili u cloud mapu).\n"
    "2. Na novom računalu instalirajte Brivo (isti .exe instalacijski program).\n"
    "3. Pri prvom pokretanju na novom računalu zatvorite aplikaciju.\n"
    "4. Izvezenu datoteku baze preimenujte u \"brivo.db\" i kopirajte je u:\n"
    "   %LOCALAPPDATA%\\Dravonest\\Brivo\\ (zamijenite postojeću datoteku).\n"
    "5. Ponovno pokrenite Brivo — svi vaši podaci bit će na novom računalu.");

namespace {

Logger& log()
{
    return dohvati_logger(QStringLiteral("brivo.backup"));
}

// Windows paths are built from wide characters, because a narrow string would be read in the
// active code page and could lose letters such as č. Elsewhere the UTF-8 bytes are the file name.
fs::path u_put(const QString& s)
{
#ifdef _WIN32
    return fs::path(s.toStdWString());
#else
    return fs::path(s.toStdString());
#endif
}

QString iz_puta(const fs::path& p)
{
#ifdef _WIN32
    return QString::fromStdWString(p.wstring());
#else
    return QString::fromStdString(p.string());
#endif
}

std::string ime(const fs::path& p)
{
    const std::u8string u = p.filename().u8string();
    return std::string(u.begin(), u.end());
}

// Closes an SQLite connection however the scope is left.
struct Veza {
    sqlite3* db = nullptr;
    ~Veza() { zatvori(); }
    // Clearing the pointer turns a second call into a no-op, so the destructor can follow an
    // explicit close. SQLite usually hands out a handle even when opening fails, and that one is
    // closed here too.
    void zatvori()
    {
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
    }
};

// Call it while the connection is still open: the message belongs to the handle and is copied into
// the exception before unwinding closes it.
[[noreturn]] void sqlite_greska(sqlite3* db, int rc)
{
    const char* tekst = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw GreskaKopijeSqlite(QString::fromUtf8(tekst ? tekst : sqlite3_errstr(rc)));
}

// The temporary file is made here, not by SQLite: O_EXCL with O_NOFOLLOW
// refuses a name that someone has turned into a link since the leftover was
// removed, instead of writing through it into whatever it points at.
void stvori_privremenu(const fs::path& put)
{
#ifdef _WIN32
    HANDLE h = CreateFileW(put.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw fs::filesystem_error("create", put, std::error_code(static_cast<int>(GetLastError()), std::system_category()));
    CloseHandle(h);
#else
    int fd = ::open(put.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        throw fs::filesystem_error("open", put, std::error_code(errno, std::generic_category()));
    ::close(fd);
#endif
}

// Sorted by name, which the callers take as oldest first. That holds only while the time stamp
// after the prefix sorts as text in order of time.
std::vector<fs::path> popis(const fs::path& mapa, const std::string& prefiks)
{
    std::vector<std::pair<std::string, fs::path>> nadjeno;
    for (const fs::directory_entry& e : fs::directory_iterator(mapa)) {
        const std::string n = ime(e.path());
        // The length test keeps prefix and suffix from overlapping in a short name. Asking for
        // ".db" at the very end leaves out the ".db.tmp" file of an unfinished copy.
        if (n.size() >= prefiks.size() + 3 && n.compare(0, prefiks.size(), prefiks) == 0 &&
            n.compare(n.size() - 3, 3, ".db") == 0)
            nadjeno.emplace_back(n, e.path());
    }
    std::sort(nadjeno.begin(), nadjeno.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<fs::path> izlaz;
    for (auto& [n, p] : nadjeno)
        izlaz.push_back(p);
    return izlaz;
}

void obrisi(const fs::path& p)
{
    fs::remove(p);  // a file already gone is no error; any other failure throws
}

// A plain byte copy that keeps the source's times and permission bits.
void kopiraj_sirovo(const fs::path& izvor, const fs::path& cilj)
{
    // The contents go first and the times last, since writing would change the modification time
    // again.
    fs::copy_file(izvor, cilj, fs::copy_options::overwrite_existing);
    fs::permissions(cilj, fs::status(izvor).permissions());
#ifdef _WIN32
    fs::last_write_time(cilj, fs::last_write_time(izvor));
#else
    struct stat st {};
    if (::stat(izvor.c_str(), &st) != 0)
        throw fs::filesystem_error("stat", izvor, std::error_code(errno, std::generic_category()));
    const timespec vremena[2] = {st.st_atim, st.st_mtim};
    if (::utimensat(AT_FDCWD, cilj.c_str(), vremena, 0) != 0)
        throw fs::filesystem_error("utimensat", cilj, std::error_code(errno, std::generic_category()));
#endif
}

// Identity on disk is tried first, as it sees through links and different spellings. That needs
// both files to exist, so for a name not there yet, such as a -wal file, the resolved paths are
// compared instead.
bool ista_datoteka(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec) && !ec)
        return true;
    const fs::path ka = fs::weakly_canonical(fs::absolute(a, ec), ec).lexically_normal();
    if (ec)
        return false;
    const fs::path kb = fs::weakly_canonical(fs::absolute(b, ec), ec).lexically_normal();
    if (ec)
        return false;
#ifdef _WIN32
    return QString::fromStdWString(ka.wstring()).compare(QString::fromStdWString(kb.wstring()), Qt::CaseInsensitive) == 0;
#else
    return ka == kb;
#endif
}

GreskaDatotecnogSustava iz_fs_greske(const fs::filesystem_error& e)
{
    QString tekst = QString::fromLocal8Bit(e.code().message());
    if (!e.path1().empty())
        tekst += QStringLiteral(": ") + iz_puta(e.path1());
    return GreskaDatotecnogSustava(tekst, e.code());
}

}  // namespace

// quick_check gives the single row "ok" for a sound file and otherwise rows describing the damage,
// so one row, that text and a normal end are all required. Opening without SQLITE_OPEN_CREATE
// makes a missing file fail instead of producing an empty database.
bool je_baza_ispravna(const QString& putanja)
{
    Veza v;
    const QByteArray put = putanja.toUtf8();
    if (sqlite3_open_v2(put.constData(), &v.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt* upit = nullptr;
    if (sqlite3_prepare_v2(v.db, "PRAGMA quick_check", -1, &upit, nullptr) != SQLITE_OK)
        return false;
    int redova = 0;
    bool ok = false;
    int rc;
    while ((rc = sqlite3_step(upit)) == SQLITE_ROW) {
        ++redova;
        const unsigned char* t = sqlite3_column_text(upit, 0);
        ok = sqlite3_column_count(upit) == 1 && t && std::string(reinterpret_cast<const char*>(t)) == "ok";
    }
    sqlite3_finalize(upit);
    return rc == SQLITE_DONE && redova == 1 && ok;
}

// SQLite's backup interface also sees committed changes that are still in the write-ahead log,
// which a copy of the main file alone could miss. The temporary file is in the target's own
// folder, so the closing rename does not have to cross file systems.
void _kopiraj_sqlite(const QString& izvor, const QString& odrediste)
{
    const fs::path cilj = u_put(odrediste);
    fs::path privremena = cilj;
    privremena += ".tmp";
    fs::remove(privremena);  // a leftover of an earlier attempt; removes a link itself, never its target
    try {
        stvori_privremenu(privremena);
        {
            // This scope closes both connections before the check and the rename; Windows
            // generally refuses to rename a file that is still open.
            Veza src, dst;
            if (int rc = sqlite3_open_v2(izvor.toUtf8().constData(), &src.db, SQLITE_OPEN_READWRITE, nullptr);
                rc != SQLITE_OK)
                sqlite_greska(src.db, rc);
            sqlite3_busy_timeout(src.db, 5000);
            const QByteArray put_tmp = iz_puta(privremena).toUtf8();
            if (int rc = sqlite3_open_v2(put_tmp.constData(), &dst.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                                         nullptr);
                rc != SQLITE_OK)
                sqlite_greska(dst.db, rc);
            // No journal file beside the temporary copy: a name SQLite would open
            // by itself, through a link planted there.
            if (int rc = sqlite3_exec(dst.db, "PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr); rc != SQLITE_OK)
                sqlite_greska(dst.db, rc);
            sqlite3_backup* b = sqlite3_backup_init(dst.db, "main", src.db, "main");
            if (!b)
                sqlite_greska(dst.db, sqlite3_errcode(dst.db));
            // -1 copies all remaining pages in one call. The finish call must run after a failure
            // too, because it releases the backup object, so the step's result is kept and judged
            // afterwards.
            int rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE)
                throw GreskaKopijeSqlite(QString::fromUtf8(sqlite3_errstr(rc)));
            dst.zatvori();
            src.zatvori();
        }
        if (!je_baza_ispravna(iz_puta(privremena)))
            throw GreskaKopijeSqlite(QStringLiteral("Kopija baze nije prošla provjeru ispravnosti."));
        fs::rename(privremena, cilj);
    } catch (...) {
        // The remove that takes an error code does not throw, so a failed clean-up cannot replace
        // the error being passed on.
        std::error_code ec;
        fs::remove(privremena, ec);
        throw;
    }
}

QString _backup_dir()
{
    const fs::path mapa = u_put(get_db_path()).parent_path() / _BACKUP_PODMAPA;
    fs::create_directories(mapa);
    return iz_puta(mapa);
}

// A negative zadrzi counts as 0, which deletes every match. Sizes are compared before subtracting
// because the difference is unsigned: with 7 files and 5 to keep, the first 2 by name go; with 3
// files, none.
void _obrisi_visak(const QString& backup_dir, const QString& prefiks, int zadrzi)
{
    const std::vector<fs::path> datoteke = popis(u_put(backup_dir), prefiks.toStdString());
    const std::size_t visak = datoteke.size() > static_cast<std::size_t>(std::max(zadrzi, 0))
                                  ? datoteke.size() - static_cast<std::size_t>(std::max(zadrzi, 0))
                                  : 0;
    for (std::size_t i = 0; i < visak; ++i)
        obrisi(datoteke[i]);
}

// Keeps the union of two sets: the newest copies, and the last copy of each of the latest days
// that have one. If the limits were 3 and 2, two copies from Monday and four from Tuesday would
// leave Monday's last and Tuesday's last three. Days without a copy use up none of the limit.
void _rotiraj_stare_kopije(const QString& backup_dir)
{
    // popis matches the start of a name, so files under a longer prefix that begins with this one
    // would be rotated as well.
    const std::string prefiks = _PREFIKS;
    const std::vector<fs::path> kopije = popis(u_put(backup_dir), prefiks);
    std::set<fs::path> zadrzi;
    constexpr std::size_t NAJNOVIJIH = _BROJ_ZADRZANIH_BACKUPA;
    constexpr std::size_t DANA = _BROJ_DNEVNIH_KOPIJA;
    const std::size_t od = kopije.size() > NAJNOVIJIH ? kopije.size() - NAJNOVIJIH : 0;
    for (std::size_t i = od; i < kopije.size(); ++i)
        zadrzi.insert(kopije[i]);
    std::map<std::string, fs::path> najnovija_po_danu;  // ordered by day, as text
    // kopije is sorted, so a later copy of the same day overwrites the earlier one. The eight
    // characters after the prefix have to be the day.
    for (const fs::path& k : kopije)
        najnovija_po_danu[ime(k).substr(prefiks.size(), 8)] = k;
    std::size_t preskoci = najnovija_po_danu.size() > DANA ? najnovija_po_danu.size() - DANA : 0;
    for (const auto& [dan, k] : najnovija_po_danu) {
        if (preskoci > 0) {
            --preskoci;
            continue;
        }
        zadrzi.insert(k);
    }
    for (const fs::path& k : kopije)
        if (!zadrzi.count(k))
            obrisi(k);
}

std::optional<QString> napravi_automatsku_sigurnosnu_kopiju()
{
    try {
        const QString baza = get_db_path();
        if (!fs::exists(u_put(baza)))
            return std::nullopt;
        const QString mapa = _backup_dir();
        const QString oznaka = QDateTime::currentDateTime().toString(QLatin1String(_FORMAT_VREMENSKE_OZNAKE));
        if (!je_baza_ispravna(baza)) {
            const QString ime_kopije = QLatin1String(_PREFIKS_OSTECENE) + oznaka + QStringLiteral(".db");
            // A raw copy keeps whatever the file holds, whereas _kopiraj_sqlite accepts only a
            // result that passes the check.
            kopiraj_sirovo(u_put(baza), u_put(mapa) / u_put(ime_kopije));
            _obrisi_visak(mapa, QLatin1String(_PREFIKS_OSTECENE), _BROJ_OSTECENIH_KOPIJA);
            log().warning(QStringLiteral("Baza ne prolazi provjeru ispravnosti (quick_check) - kopija spremljena kao %s, "
                                         "dobre kopije nisu dirane."),
                          ime_kopije);
            return std::nullopt;
        }
        const QString kopija = iz_puta(u_put(mapa) / u_put(QLatin1String(_PREFIKS) + oznaka + QStringLiteral(".db")));
        _kopiraj_sqlite(baza, kopija);
        // Old copies are deleted only once the new one is in place.
        _rotiraj_stare_kopije(mapa);
        return kopija;
    } catch (const std::runtime_error&) {
        // File-system and SQLite faults, and get_db_path() without any known
        // home folder: a failed automatic copy never stops the program.
        log().warning_s_greskom(std::current_exception(), QStringLiteral("Automatska sigurnosna kopija baze nije uspjela."));
    }
    return std::nullopt;
}

void izvezi_bazu(const QString& odrediste)
{
    try {
        const QString baza = get_db_path();
        const fs::path put_baze = u_put(baza);
        if (!fs::exists(put_baze))
            throw DatotekaNijePronadjena(QStringLiteral("Baza ne postoji: ") + baza);
        // Renaming a copy over the live file (or one of its journals) would leave
        // the open connection writing into a file nobody sees any more.
        const fs::path cilj = u_put(odrediste);
        // The empty suffix stands for the database file itself. += extends the file name, where /
        // would add a path component.
        for (const char* nastavak : {"", "-journal", "-wal", "-shm"}) {
            fs::path p = put_baze;
            p += nastavak;
            if (ista_datoteka(cilj, p))
                throw GreskaDatotecnogSustava(
                    QStringLiteral("odabrana datoteka je baza podataka koju Brivo upravo koristi (%1); odaberite "
                                   "drugo mjesto za izvoz")
                        .arg(odrediste),
                    std::make_error_code(std::errc::file_exists));
        }
        try {
            _kopiraj_sqlite(baza, odrediste);
        } catch (const GreskaKopijeSqlite& e) {
            // What is thrown is still a GreskaDatotecnogSustava, so the first handler below passes
            // it on, with the SQLite error nested inside.
            std::throw_with_nested(
                GreskaDatotecnogSustava(QStringLiteral("kopija baze nije uspjela (") + e.poruka() + u')'));
        }
    } catch (const GreskaDatotecnogSustava&) {
        // Listed before the wider handlers so that an error already in its final form keeps its
        // code and nested cause.
        throw;
    } catch (const fs::filesystem_error& e) {
        throw iz_fs_greske(e);
    } catch (const std::runtime_error& e) {
        throw GreskaDatotecnogSustava(QString::fromUtf8(e.what()));
    }
}

}  // namespace brivo::core
