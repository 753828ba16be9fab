/*
 * Keeps articles, points of sale, their price history, settings and the registers of exported
 * files in one SQLite database. Changes to this data run through a Kursor inside a transaction,
 * which commits when the given block returns and rolls back when it throws; reads turn rows
 * straight into QVariantMap. Opening the database builds or upgrades the schema first, so the
 * remaining methods can count on the newest columns. A price is not changed in place: a
 * correction, an announcement or its cancellation is one more row in povijest_cijena, and a single
 * ordering rule picks the row valid on a given day. The connection may be used only in the thread
 * that opened it.
 */
#include "brivo/core/db_manager.h"

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <variant>
#include <vector>

#include <sqlite3.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include "brivo/core/abeceda.h"
#include "brivo/core/brojevi.h"
#include "brivo/core/evidencija.h"
#include "brivo/core/iznos.h"
#include "brivo/core/logger.h"
#include "brivo/core/paths.h"
#include "brivo/core/podatkovna_mapa.h"
#include "brivo/core/sat.h"
#include "brivo/core/subjekt.h"
#include "brivo/core/vrijeme.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

QString get_db_path()
{
    // The folder is created on the way, so the returned path can be opened at once even at the
    // first start. The test after create_directories turns a plain file standing in the folder's
    // place into a filesystem_error here, before SQLite is given a path it cannot open.
    const std::filesystem::path mapa = podatkovna_mapa();
    std::filesystem::create_directories(mapa);
    if (!std::filesystem::is_directory(mapa))
        throw std::filesystem::filesystem_error("not a folder", mapa,
                                                std::make_error_code(std::errc::not_a_directory));
    return QString::fromStdString((mapa / DB_FILENAME).string());
}

// ---------------------------------------------------------------- errors

GreskaBaze::GreskaBaze(int kod, const QString& poruka_sqlite)
    : Greska(u"Greška baze podataka: %1."_s.arg(poruka_sqlite)), _kod(kod), _poruka_sqlite(poruka_sqlite)
{
}

NedostajeKljuc::NedostajeKljuc(const QString& kljuc)
    : Greska(u"Nedostaje obavezni podatak „%1”."_s.arg(kljuc)), _kljuc(kljuc)
{
}

NovijaVerzijaBaze::NovijaVerzijaBaze(int verzija_baze_, int verzija_aplikacije_)
    : Greska(u"Baza ima verziju sheme %1, a ova verzija Briva poznaje najviše %2."_s.arg(verzija_baze_).arg(
          verzija_aplikacije_)),
      verzija_baze(verzija_baze_), verzija_aplikacije(verzija_aplikacije_)
{
}

namespace {

// The module's logger "brivo.baza", taken once.
Logger& _log()
{
    static Logger& log = dohvati_logger(u"brivo.baza"_s);
    return log;
}

// Worked out once, when the module is loaded.
const QString& _SCHEMA_PATH()
{
    // Evaluated at the first call and kept for the life of the process, so a later change in what
    // schema_putanja() would answer is not noticed.
    static const QString put = schema_putanja();
    return put;
}

// Has to be called before anything else is done on the connection, because sqlite3_errmsg and
// sqlite3_extended_errcode describe its latest call. The code passed on is the extended one;
// comparing it with a primary code such as SQLITE_BUSY needs the low byte only. Without a
// connection the text and the code come from rc alone.
[[noreturn]] void baci_sqlite(sqlite3* conn, int rc)
{
    const char* poruka = conn ? sqlite3_errmsg(conn) : sqlite3_errstr(rc);
    const int kod = conn ? sqlite3_extended_errcode(conn) : rc;
    throw GreskaBaze(kod, QString::fromUtf8(poruka ? poruka : sqlite3_errstr(rc)));
}

// One prepared statement with its values bound in order.
class Naredba {
public:
    // Compiles only the first statement of the text, since the tail pointer is not asked for;
    // several statements in one text have to go through izvrsi_skriptu.
    Naredba(sqlite3* conn, const QString& sql, const QVariantList& parametri) : _conn(conn)
    {
        const QByteArray tekst = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(conn, tekst.constData(), int(tekst.size()), &_st, nullptr);
        if (rc != SQLITE_OK)
            baci_sqlite(conn, rc);
        if (!_st)
            return;  // only white space or a comment
        // For plain question marks this is their number. A mismatch is refused here, because
        // SQLite itself would run the statement and read an unbound parameter as NULL.
        const int broj = sqlite3_bind_parameter_count(_st);
        if (broj != parametri.size())
            throw GreskaBaze(SQLITE_RANGE, u"naredba traži %1 vrijednosti, dano je %2"_s.arg(broj).arg(
                                               parametri.size()));
        // SQLite numbers parameters from 1, the list counts from 0.
        for (int i = 0; i < parametri.size(); ++i)
            _vezi(i + 1, parametri.at(i));
    }
    ~Naredba() { sqlite3_finalize(_st); }
    // Two copies would finalize the same statement, so copying is ruled out.
    Naredba(const Naredba&) = delete;
    Naredba& operator=(const Naredba&) = delete;

    // True while a row is ready.
    bool korak()
    {
        // A text without a statement behaves like a query without rows.
        if (!_st)
            return false;
        const int rc = sqlite3_step(_st);
        if (rc == SQLITE_ROW)
            return true;
        // The caller must stop stepping here: one more sqlite3_step after SQLITE_DONE would start
        // the statement again, and a write would be done twice.
        if (rc == SQLITE_DONE)
            return false;
        baci_sqlite(_conn, rc);
    }

    // Builds the row keyed by column name. Two columns of the same name collapse into one entry
    // and the later one wins, so a join that needs both ids has to give one of them an alias, as
    // dohvati_artikl_za_vezu does.
    QVariantMap red()
    {
        // Column names are decoded once per statement and then shared by every row.
        if (_imena.isEmpty()) {
            const int n = sqlite3_column_count(_st);
            for (int i = 0; i < n; ++i)
                _imena.append(QString::fromUtf8(sqlite3_column_name(_st, i)));
        }
        QVariantMap r;
        for (int i = 0; i < _imena.size(); ++i)
            r.insert(_imena.at(i), stupac(i));
        return r;
    }

    // Goes by the type of the stored value, not by the column's declaration, so the same column
    // may give a qlonglong in one row and a QString in another. NULL becomes an invalid QVariant,
    // which je_none() recognises. Text and blobs are copied, because SQLite's pointers are valid
    // only until the next step.
    QVariant stupac(int i) const
    {
        switch (sqlite3_column_type(_st, i)) {
        case SQLITE_INTEGER:
            return QVariant::fromValue<qlonglong>(sqlite3_column_int64(_st, i));
        case SQLITE_FLOAT:
            return QVariant::fromValue<double>(sqlite3_column_double(_st, i));
        case SQLITE_TEXT: {
            // The text is fetched before its length: sqlite3_column_text may convert the value to
            // UTF-8, and sqlite3_column_bytes then gives the size of the converted form.
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(_st, i));
            return QVariant::fromValue(QString::fromUtf8(p, sqlite3_column_bytes(_st, i)));
        }
        case SQLITE_BLOB: {
            const auto* p = static_cast<const char*>(sqlite3_column_blob(_st, i));
            return QVariant::fromValue(QByteArray(p, sqlite3_column_bytes(_st, i)));
        }
        default:
            return {};
        }
    }

private:
    // Chooses the storage form from the QVariant's type. A QDate is written as YYYY-MM-DD, so
    // comparing texts in SQL agrees with the order of the days. NULL needs an invalid or nullptr
    // QVariant; a null QString is still a valid value and is stored as the empty text. A type not
    // listed and not an integer is bound as its toString().
    void _vezi(int i, const QVariant& v)
    {
        int rc = SQLITE_OK;
        if (!v.isValid() || v.metaType().id() == QMetaType::Nullptr) {
            rc = sqlite3_bind_null(_st, i);
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(_st, i, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(_st, i, v.toDouble());
                break;
            case QMetaType::QDate:
                rc = _vezi_tekst(i, v.toDate().toString(Qt::ISODate));
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite take its own copy; the local array is gone before
                // the statement is stepped.
                rc = sqlite3_bind_blob64(_st, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default:
                rc = je_cijeli_tip(v) ? sqlite3_bind_int64(_st, i, v.toLongLong()) : _vezi_tekst(i, v.toString());
            }
        }
        if (rc != SQLITE_OK)
            baci_sqlite(_conn, rc);
    }

    int _vezi_tekst(int i, const QString& s)
    {
        // An empty text must stay a text: a null data pointer would bind NULL.
        const QByteArray b = s.toUtf8();
        return sqlite3_bind_text64(_st, i, b.isEmpty() ? "" : b.constData(), sqlite3_uint64(b.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }

    // Borrowed: the statement neither opens nor closes the connection.
    sqlite3* _conn;
    sqlite3_stmt* _st = nullptr;
    QStringList _imena;
};

void izvrsi_na(sqlite3* conn, const QString& sql, const QVariantList& parametri = {})
{
    Naredba n(conn, sql, parametri);
    while (n.korak()) {
    }
}

// Reads the whole result into memory before returning, so the caller may write to the same tables
// while going through the rows.
QList<QVariantMap> svi_na(sqlite3* conn, const QString& sql, const QVariantList& parametri = {})
{
    Naredba n(conn, sql, parametri);
    QList<QVariantMap> redovi;
    while (n.korak())
        redovi.append(n.red());
    return redovi;
}

// Takes the first row and leaves the others unread. Where more than one row can match, the
// statement itself must decide which comes first.
std::optional<QVariantMap> jedan_na(sqlite3* conn, const QString& sql, const QVariantList& parametri = {})
{
    Naredba n(conn, sql, parametri);
    if (n.korak())
        return n.red();
    return std::nullopt;
}

// No row and a NULL in the first column both come back as an invalid QVariant. A caller that has
// to tell them apart needs jedan_na. _init_schema relies on the first case when it asks whether a
// table exists.
QVariant vrijednost_na(sqlite3* conn, const QString& sql, const QVariantList& parametri = {})
{
    Naredba n(conn, sql, parametri);
    if (n.korak())
        return n.stupac(0);
    return {};
}

// sqlite3_exec runs one statement after another and stops at the first failure; what ran before it
// stays done unless a transaction is open around it. The message belongs to SQLite, so it is
// copied into a QString and freed before the throw.
void izvrsi_skriptu(sqlite3* conn, const QString& skripta)
{
    char* greska = nullptr;
    const int rc = sqlite3_exec(conn, skripta.toUtf8().constData(), nullptr, nullptr, &greska);
    if (rc != SQLITE_OK) {
        const QString poruka = QString::fromUtf8(greska ? greska : sqlite3_errstr(rc));
        sqlite3_free(greska);
        throw GreskaBaze(sqlite3_extended_errcode(conn), poruka);
    }
}

// A rollback only where a transaction is still open: SQLite ends some failed
// transactions by itself, and a second ROLLBACK would replace the real error.
void vrati(sqlite3* conn)
{
    // Autocommit is off exactly while a transaction opened by BEGIN is still running.
    if (!sqlite3_get_autocommit(conn))
        izvrsi_na(conn, u"ROLLBACK"_s);
}

// Runs blok between pocetak and COMMIT, and passes an exception on unchanged after the rollback.
// COMMIT stands inside the try because it can fail too, for instance on a busy database, and leave
// the transaction open. BEGIN does not nest in SQLite, so blok must not call a method that opens
// its own transaction; helpers such as _umetni_artikl and _umetni_cijenu take the Kursor for this
// purpose.
void u_transakciji(sqlite3* conn, const QString& pocetak, const std::function<void(Kursor&)>& blok)
{
    // Outside the try: a BEGIN that fails has opened nothing to roll back.
    izvrsi_na(conn, pocetak);
    Kursor cur(conn);
    try {
        blok(cur);
        izvrsi_na(conn, u"COMMIT"_s);
    } catch (...) {
        vrati(conn);
        throw;
    }
}

// True for an invalid QVariant and for one holding nullptr. A null or empty QString is not none;
// prazna_vrijednost() covers that wider case.
bool je_none(const QVariant& v)
{
    return !v.isValid() || v.metaType().id() == QMetaType::Nullptr;
}

// The day "YYYY-MM-DD" in the first ten characters; an invalid date otherwise.
// Reads the digits directly: it runs once per history row of a report.
QDate iso_dan(QStringView tekst)
{
    // Characters after the tenth are ignored, so "2026-03-05" and "2026-03-05 10:15:00" both give
    // 5 March 2026. A day that does not exist, such as 2026-02-30, passes the digit test and comes
    // out of QDate as invalid.
    if (tekst.size() < 10 || tekst[4] != u'-' || tekst[7] != u'-')
        return {};
    int dijelovi[3] = {0, 0, 0};
    const int od[3] = {0, 5, 8};
    const int duljina[3] = {4, 2, 2};
    for (int d = 0; d < 3; ++d) {
        for (int i = od[d]; i < od[d] + duljina[d]; ++i) {
            const char16_t c = tekst[i].unicode();
            if (c < u'0' || c > u'9')
                return {};
            dijelovi[d] = dijelovi[d] * 10 + (c - u'0');
        }
    }
    return QDate(dijelovi[0], dijelovi[1], dijelovi[2]);
}

// "?, ?, ?" for n bound values.
QString upitnici(qsizetype n)
{
    return QStringList(n, u"?"_s).join(u", "_s);
}

// No value or the empty text (a text of blanks is a value).
bool prazna_vrijednost(const QVariant& v)
{
    return je_none(v) || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

}  // namespace

// ---------------------------------------------------------------- cursor

void Kursor::izvrsi(const QString& sql, const QVariantList& parametri)
{
    izvrsi_na(_conn, sql, parametri);
    // sqlite3_changes keeps the number from the last INSERT, UPDATE or DELETE. After a SELECT or a
    // CREATE it still tells of the write before it, so promijenjeno() has to be read right after
    // the write it concerns.
    _promijenjeno = sqlite3_changes(_conn);
}

std::optional<QVariantMap> Kursor::jedan(const QString& sql, const QVariantList& parametri)
{
    auto r = jedan_na(_conn, sql, parametri);
    _promijenjeno = sqlite3_changes(_conn);
    return r;
}

QList<QVariantMap> Kursor::svi(const QString& sql, const QVariantList& parametri)
{
    auto r = svi_na(_conn, sql, parametri);
    _promijenjeno = sqlite3_changes(_conn);
    return r;
}

// Tells of the last row actually inserted on this connection. An upsert that finds an existing row
// leaves the number as it was, so the methods that link articles to points of sale read the id
// back with a SELECT instead.
qint64 Kursor::zadnji_id() const
{
    return sqlite3_last_insert_rowid(_conn);
}

// ---------------------------------------------------------------- schema rules

const QList<Migracija>& _MIGRACIJE()
{
    // The numbers must grow down the list: _primijeni_migracije goes through it in order and
    // stores each number in user_version, and _init_schema takes the last entry as the newest
    // version. A new step goes to the end with a higher number.
    static const QList<Migracija> m = {
        {1, u"brisanje artikla i prodajnog mjesta bez povijesti cijena"_s, &_migracija_1_brisanje_bez_povijesti},
        {2, u"rok objave promjene 11:00 (nacrt pravilnika)"_s, &_migracija_2_rok_objave_11h},
    };
    return m;
}

const QList<DopunaStupca>& dopune_po_tablici()
{
    // Entries of one table stand together, so _migriraj_shemu reads its columns once. The
    // declaration goes into ALTER TABLE ADD COLUMN, where SQLite refuses a NOT NULL column without
    // a default other than NULL; hence DEFAULT 0 on ne_provjeravaj_certifikat.
    static const QList<DopunaStupca> d = {
        {"poslovni_subjekt", "adresa_obrta", "TEXT"},
        {"poslovni_subjekt", "mjesto_obrta", "TEXT"},
        {"poslovni_subjekt", "vrsta_subjekta", "TEXT CHECK (vrsta_subjekta IN ('pravna', 'fizicka'))"},
        {"poslovni_subjekt", "maticni_broj", "TEXT"},
        {"prodajno_mjesto", "zadnji_izvoz", "TIMESTAMP"},
        {"artikli", "neto_kolicina", "TEXT"},
        {"povijest_cijena", "vrijedi_od", "DATE"},
        {"postavke_sinkronizacije", "ne_provjeravaj_certifikat", "BOOLEAN NOT NULL DEFAULT 0"},
        {"postavke_sinkronizacije", "sftp_kljuc_posluzitelja", "TEXT"},
    };
    return d;
}

const QSet<QString>& STARE_KRATICE_OBLIKA()
{
    // Written in capitals because pronadji_probleme_prije_izvoza trims and upper-cases the stored
    // value before looking it up; an entry in small letters would not be found.
    static const QSet<QString> s = {u"RAD"_s, u"SAL"_s, u"TRG"_s, u"USL"_s, u"UGOS"_s};
    return s;
}

// Cuts one trigger's full text out of the schema script. The lazy match ends at the first "END;"
// after the name, so a trigger body must not hold an earlier one, and the opening words must stand
// in the script in this exact case and spacing. The word boundary after the name keeps a longer
// name with the same beginning from matching.
QString _sql_okidaca(const QString& shema_sql, const QString& naziv)
{
    const QRegularExpression uzorak(u"CREATE TRIGGER IF NOT EXISTS "_s + QRegularExpression::escape(naziv) +
                                        u"\\b.*?\\bEND;"_s,
                                    QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = uzorak.match(shema_sql);
    if (!m.hasMatch())
        throw NeispravnaVrijednost(u"Okidač %1 nije pronađen u db/schema.sql."_s.arg(naziv));
    return m.captured(0);
}

// Needed because CREATE TRIGGER IF NOT EXISTS in the script leaves an older trigger of the same
// name as it is. Both statements run inside the migration's transaction, so if the new text is not
// found, the dropped trigger comes back with the rollback.
void _obnovi_okidace(sqlite3* conn, const QString& shema_sql, const QStringList& nazivi)
{
    for (const QString& naziv : nazivi) {
        // The names come from the program's own fixed list, never from outside.
        izvrsi_na(conn, u"DROP TRIGGER IF EXISTS "_s + naziv);
        izvrsi_na(conn, _sql_okidaca(shema_sql, naziv));
    }
}

// Takes the triggers as the script has them now. A later edit of these two in the script therefore
// reaches databases that still have to pass this step, but not those already past it.
void _migracija_1_brisanje_bez_povijesti(sqlite3* conn, const QString& shema_sql)
{
    _obnovi_okidace(conn, shema_sql, {u"trg_artikli_no_delete"_s, u"trg_prodajno_mjesto_no_delete"_s});
}

// Changes the value only where it is still '08:00'; any other stored hour is left as it is.
void _migracija_2_rok_objave_11h(sqlite3* conn, const QString&)
{
    izvrsi_na(conn, u"UPDATE konfiguracija SET vrijednost = '11:00' "
                    "WHERE kljuc = 'rok_azuriranja_sat' AND vrijednost = '08:00'"_s);
}

// ---------------------------------------------------------------- value rules

QString _sql_id_vazeceg_zapisa(const QString& izraz_veze)
{
    // The rule for the price in force: among the link's records whose valid-from day is not after
    // the asked day, the latest day wins, then the latest time of entry, then the highest id. With
    // 10 € from 1 March and, entered in this order, 12 € and 11 € both from 5 March, 4 March gives
    // 10 € and 5 March gives 11 €. If no record has begun, the subquery gives NULL.
    const QString v = QString::fromLatin1(_SQL_VRIJEDI_OD);
    // The text carries one question mark for the day, and the caller must bind the day at the
    // place where the subquery lands in its statement. izraz_veze is pasted in as it is, so it has
    // to be a fixed SQL expression or a question mark of its own.
    return u"(SELECT pz.id FROM povijest_cijena pz WHERE pz.artikl_poslovnica_id = "_s + izraz_veze + u" AND "_s +
           v + u" <= ? ORDER BY "_s + v + u" DESC, pz.vrijeme_izmjene DESC, pz.id DESC LIMIT 1)"_s;
}

// A QDateTime gives the date it shows, with no change of time zone. Other values are read by
// iso_dan from their first ten characters; none, an invalid QDate and unreadable text end in
// NeispravnaVrijednost.
QDate _u_datum(const QVariant& vrijednost)
{
    if (vrijednost.metaType().id() == QMetaType::QDateTime)
        return vrijednost.toDateTime().date();
    if (vrijednost.metaType().id() == QMetaType::QDate && vrijednost.toDate().isValid())
        return vrijednost.toDate();
    const QString tekst = je_none(vrijednost) ? QString() : vrijednost.toString();
    const QDate d = iso_dan(tekst);
    if (!d.isValid())
        throw NeispravnaVrijednost(u"Neispravan datum: '%1' (očekivano GGGG-MM-DD)."_s.arg(tekst));
    return d;
}

// None is refused apart from unreadable values, since for a price a missing amount must not pass
// as zero. A returned amount has passed je_konacan(); optional amounts go through iznos_ili_none
// instead.
Iznos _u_decimal(const QVariant& vrijednost)
{
    if (je_none(vrijednost))
        throw NeispravnaVrijednost(u"Novčani iznos ne smije biti None."_s);
    const auto iznos = iznos_na_dvije(vrijednost);
    if (!iznos || !iznos->je_konacan())
        throw NeispravnaVrijednost(u"Neispravan novčani iznos: '%1'."_s.arg(tekst_vrijednosti(vrijednost)));
    return *iznos;
}

// Gives the day from which a record counts. Where vrijedi_od is missing, empty or unreadable, the
// local day of entry stands in for it; the column is one of those added later to existing
// databases, whose older rows have no value there. The result is empty if the time of entry cannot
// be read either.
std::optional<QDate> vrijedi_od_zapisa(const QVariantMap& zapis)
{
    const QVariant v = zapis.value(u"vrijedi_od"_s);
    if (!je_none(v)) {
        const QString tekst = v.metaType().id() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
        if (!tekst.isEmpty()) {
            const QDate d = iso_dan(tekst);
            if (d.isValid())
                return d;
        }
    }
    return utc_u_lokalni_datum(zapis.value(u"vrijeme_izmjene"_s));
}

namespace {

// A QDate is written the way _vezi stores it, so a date from memory and one read from the database
// compare as equal texts.
QString tekst_ili_prazno(const QVariant& v)
{
    if (je_none(v))
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

std::optional<Iznos> iznos_ili_none(const QVariant& v)
{
    if (je_none(v))
        return std::nullopt;
    return _u_decimal(v);
}

bool zastavica(const QVariant& v)
{
    return !je_none(v) && v.toBool();
}

}  // namespace

// Compares what makes up the price and leaves out the id, the time of entry, vrijedi_od, the
// reason and the note. Two records entered on different days can thus be the same price. Amounts
// are compared as Iznos and not as stored numbers, and a missing flag counts as not set. An amount
// that cannot be read throws out of _u_decimal.
bool _ista_cijena(const QVariantMap& a, const QVariantMap& b)
{
    // Ten characters hold the day, so a date with a time behind it equals the plain date.
    if (tekst_ili_prazno(a.value(u"referentni_datum"_s)).left(10) !=
        tekst_ili_prazno(b.value(u"referentni_datum"_s)).left(10))
        return false;
    for (const QString& k : {u"sidrena_cijena"_s, u"maloprodajna_cijena"_s, u"cijena_po_jedinici_mjere"_s})
        if (iznos_ili_none(a.value(k)) != iznos_ili_none(b.value(k)))
            return false;
    if (zastavica(a.value(u"poseban_oblik_prodaje"_s)) != zastavica(b.value(u"poseban_oblik_prodaje"_s)))
        return false;
    if (tekst_ili_prazno(a.value(u"naziv_posebnog_oblika"_s)) != tekst_ili_prazno(b.value(u"naziv_posebnog_oblika"_s)))
        return false;
    // A record without a currency counts as EUR, so it does not differ from one that names EUR.
    const auto valuta = [](const QVariant& v) {
        const QString t = tekst_ili_prazno(v);
        return t.isEmpty() ? u"EUR"_s : t;
    };
    return valuta(a.value(u"valuta"_s)) == valuta(b.value(u"valuta"_s));
}

// Blanks count as empty here, unlike in prazna_vrijednost(): a stored "  " may be filled in, while
// an incoming "  " is treated as a value.
bool polje_prazno_za_dopunu(const QVariant& pohranjeno)
{
    if (je_none(pohranjeno))
        return true;
    return pohranjeno.toString().trimmed().isEmpty();
}

// ---------------------------------------------------------------- gateway

const QStringList DatabaseManager::_ARTIKL_POLJA_ZAJEDNICKA = {u"naziv"_s, u"jedinica_mjere"_s};
// The names are pasted into SQL as column names, so each entry must be an existing column. A key
// that the caller gives and the lists do not have is dropped without an error.
const QStringList DatabaseManager::_ARTIKL_POLJA_PROIZVOD = {u"sifra"_s, u"marka"_s, u"barkod"_s,
                                                             u"neto_kolicina"_s};
const QStringList DatabaseManager::_PRODAJNO_MJESTO_POLJA = {u"oblik_objekta"_s, u"adresa"_s,
                                                             u"oznaka_objekta"_s};
const QStringList DatabaseManager::_DOPUNJIVA_POLJA = {u"sifra"_s, u"barkod"_s, u"marka"_s, u"jedinica_mjere"_s,
                                                       u"neto_kolicina"_s};
// Two points of sale agree on an article when these four values agree. Each name must be a column
// returned by dohvati_artikle_za_izvoz; a name missing there would read as none everywhere and
// never show a difference.
const QStringList DatabaseManager::_POLJA_ISTOG_CJENIKA = {u"maloprodajna_cijena"_s, u"sidrena_cijena"_s,
                                                          u"cijena_po_jedinici_mjere"_s, u"poseban_oblik_prodaje"_s};
// Key of the counter in konfiguracija. Under another key the count would start again from the
// highest broj_pohrane among the points of sale.
const QString DatabaseManager::_KLJUC_BROJ_POHRANE_ZA_SVA = u"broj_pohrane_za_sva_mjesta"_s;

// Remembers the opening thread for the check in _veza(), opens or creates the file and brings the
// schema up to date. After the constructor returns, the database is ready for use; if it throws,
// no connection stays open.
DatabaseManager::DatabaseManager(const QString& db_path) : _nit(std::this_thread::get_id())
{
    _db_path = db_path.isEmpty() ? get_db_path() : db_path;
    sqlite3* conn = nullptr;
    const int rc = sqlite3_open_v2(_db_path.toUtf8().constData(), &conn,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails. The message and the code are read
        // from it before it is closed; closing a null handle does nothing.
        const QString poruka = QString::fromUtf8(conn ? sqlite3_errmsg(conn) : sqlite3_errstr(rc));
        const int kod = conn ? sqlite3_extended_errcode(conn) : rc;
        sqlite3_close_v2(conn);
        throw GreskaBaze(kod, u"%1 (%2)"_s.arg(poruka, _db_path));
    }
    _conn = conn;
    try {
        // While another connection holds a lock, SQLite retries for up to 5000 ms before it
        // reports SQLITE_BUSY.
        sqlite3_busy_timeout(_conn, 5000);
        izvrsi_na(_conn, u"PRAGMA foreign_keys = ON"_s);
        // COLLATE HR, used for sorting by name and address, is not built into SQLite; a collation
        // has to be registered on each connection before a statement names it.
        registriraj(_conn);
        _init_schema();
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the connection has
        // to be closed here.
        close();
        throw;
    }
}

DatabaseManager::~DatabaseManager()
{
    close();
}

// May be called more than once; later use of the connection ends with an exception in _veza().
// sqlite3_close_v2 also accepts a connection with unfinished statements and frees it once the last
// of them is finalized.
void DatabaseManager::close()
{
    if (_conn) {
        sqlite3_close_v2(_conn);
        _conn = nullptr;
    }
}

// The gate in front of the connection for transactions and reads alike: a closed database or a
// call from another thread gives GreskaBaze with SQLITE_MISUSE before SQLite is reached. A new
// method should take the connection from here and not from _conn.
sqlite3* DatabaseManager::_veza()
{
    if (!_conn)
        throw GreskaBaze(SQLITE_MISUSE, u"baza podataka je zatvorena"_s);
    if (std::this_thread::get_id() != _nit)
        throw GreskaBaze(SQLITE_MISUSE, u"veza s bazom koristi se samo u dretvi koja ju je otvorila"_s);
    return _conn;
}

// A plain BEGIN takes no lock until the block first reads or writes.
void DatabaseManager::_cursor(const std::function<void(Kursor&)>& blok)
{
    u_transakciji(_veza(), u"BEGIN"_s, blok);
}

// Takes the write lock before the block's first read, so no other connection can write between a
// check and the change that rests on it, as in the deletions and the counters. With a plain BEGIN,
// a block that has read and then wants to write may be refused with SQLITE_BUSY.
void DatabaseManager::_odmah(const std::function<void(Kursor&)>& blok)
{
    u_transakciji(_veza(), u"BEGIN IMMEDIATE"_s, blok);
}

QList<QVariantMap> DatabaseManager::_svi(const QString& sql, const QVariantList& parametri)
{
    return svi_na(_veza(), sql, parametri);
}

std::optional<QVariantMap> DatabaseManager::_jedan(const QString& sql, const QVariantList& parametri)
{
    return jedan_na(_veza(), sql, parametri);
}

QVariant DatabaseManager::_vrijednost(const QString& sql, const QVariantList& parametri)
{
    return vrijednost_na(_veza(), sql, parametri);
}

// Opens no transaction of its own, so outside one the statement takes effect by itself.
void DatabaseManager::_izvrsi(const QString& sql, const QVariantList& parametri)
{
    izvrsi_na(_veza(), sql, parametri);
}

// ---------------------------------------------------------------- schema

int DatabaseManager::verzija_sheme()
{
    // SQLite keeps this number in the file's header, and it is 0 until set. A database from before
    // the first migration therefore reads as 0 and gets them all.
    return int(_vrijednost(u"PRAGMA user_version"_s).toLongLong());
}

// The order of steps matters. The stored version is checked before any write, so a database from a
// newer program is refused untouched. Then come the script, the columns missing in older tables
// and the numbered migrations, whose statements may count on both. The index and the corrected
// default value are last. Each step is repeatable: at the next start with the same version it
// finds nothing to change.
void DatabaseManager::_init_schema()
{
    const QString& put = _SCHEMA_PATH();
    QFile datoteka(put);
    if (!QFileInfo(put).isFile())
        throw ShemaNedostupna(
            u"SQL shema nije pronađena na %1. Provjeri putanju _SCHEMA_PATH u db_manager."_s.arg(put));
    if (!datoteka.open(QIODevice::ReadOnly))
        throw ShemaNedostupna(u"SQL shema se ne može pročitati s %1: %2."_s.arg(put, datoteka.errorString()));
    const QByteArray bajtovi = datoteka.readAll();
    // Decoding is checked, because bytes that are not UTF-8 would otherwise turn into replacement
    // characters and end up inside names or values of the schema.
    QStringDecoder dekoder(QStringConverter::Utf8);
    const QString shema_sql = dekoder.decode(bajtovi);
    if (dekoder.hasError())
        throw ShemaNedostupna(u"SQL shema na %1 nije ispravan UTF-8 tekst."_s.arg(put));

    const int pohranjena = verzija_sheme();
    const int najnovija = _MIGRACIJE().constLast().broj;
    if (pohranjena > najnovija)
        throw NovijaVerzijaBaze(pohranjena, najnovija);

    // Has to be asked before the script runs; afterwards the table exists in both cases.
    const bool nova = !_vrijednost(u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'artikli'"_s)
                           .isValid();
    izvrsi_skriptu(_veza(), shema_sql);
    _migriraj_shemu();
    if (nova)
        _izvrsi(u"PRAGMA user_version = %1"_s.arg(najnovija));
    else
        _primijeni_migracije(pohranjena, shema_sql);
    // Names a column that older files get only from the migration above, so it
    // cannot stand in the script.
    _izvrsi(u"CREATE INDEX IF NOT EXISTS idx_povijest_cijena_vrijedi_od "
            "ON povijest_cijena (artikl_poslovnica_id, vrijedi_od)"_s);
    _seed_defaults();
}

void DatabaseManager::_migriraj_shemu()
{
    QString tablica;
    QSet<QString> postojeci;
    for (const DopunaStupca& d : dopune_po_tablici()) {
        const QString ime = QString::fromLatin1(d.tablica);
        // The set of columns belongs to the table last seen and is read again when the list moves
        // on to another one.
        if (ime != tablica) {
            tablica = ime;
            postojeci.clear();
            for (const QVariantMap& r : _svi(u"PRAGMA table_info(%1)"_s.arg(ime)))
                postojeci.insert(r.value(u"name"_s).toString());
        }
        const QString stupac = QString::fromLatin1(d.stupac);
        if (postojeci.contains(stupac))
            continue;
        _cursor([&](Kursor& cur) {
            cur.izvrsi(u"ALTER TABLE %1 ADD COLUMN %2 %3"_s.arg(ime, stupac, QString::fromLatin1(d.deklaracija)));
        });
        postojeci.insert(stupac);
    }
}

// Runs the steps above the stored version, each in its own transaction: from version 1, step 1 is
// skipped and step 2 runs. If a step fails, the earlier ones stay, the error goes on to the
// constructor and the next start tries again from the failed step.
void DatabaseManager::_primijeni_migracije(int od_verzije, const QString& shema_sql)
{
    sqlite3* conn = _veza();
    for (const Migracija& m : _MIGRACIJE()) {
        if (m.broj <= od_verzije)
            continue;
        izvrsi_na(conn, u"BEGIN IMMEDIATE"_s);
        try {
            m.funkcija(conn, shema_sql);
            // user_version belongs to the transaction like any table, so the number and the step's
            // changes are kept or undone together.
            izvrsi_na(conn, u"PRAGMA user_version = %1"_s.arg(m.broj));
            izvrsi_na(conn, u"COMMIT"_s);
        } catch (...) {
            // The rollback must come before the version is read, or the log would give the number
            // set inside the failed transaction.
            vrati(conn);
            const int ostala = verzija_sheme();
            _log().error_s_greskom(std::current_exception(),
                                   u"Migracija baze %s (%s) nije uspjela — baza je ostala na verziji %s."_s, m.broj,
                                   m.opis, ostala);
            throw;
        }
        _log().info(u"Baza nadograđena na verziju sheme %s: %s."_s, m.broj, m.opis);
    }
}

void DatabaseManager::_seed_defaults()
{
    _cursor([](Kursor& cur) {
        // Runs at every start, but only touches a row that still holds the old date; a different
        // date stays, and a second run finds nothing to change.
        cur.izvrsi(u"UPDATE konfiguracija SET vrijednost = '2026-11-17' "
                   "WHERE kljuc = 'rok_primjene' AND vrijednost = '2026-10-01'"_s);
    });
}

// ---------------------------------------------------------------- articles

qint64 DatabaseManager::_umetni_artikl(Kursor& cur, const QString& vrsta, const QString& naziv,
                                       const QVariantMap& polja)
{
    // Works inside the caller's transaction, so an import can insert articles and prices as one
    // unit. The check gives a readable message before any SQL is built.
    if (vrsta != u"proizvod"_s && vrsta != u"usluga"_s)
        throw NeispravnaVrijednost(
            u"Nepoznata vrsta artikla: '%1' (očekivano 'proizvod' ili 'usluga')"_s.arg(vrsta));
    // A 'usluga' takes only jedinica_mjere; a sifra or barkod passed along with it is left out
    // without an error.
    QStringList prihvaceni = {u"jedinica_mjere"_s};
    if (vrsta == u"proizvod"_s)
        prihvaceni += _ARTIKL_POLJA_PROIZVOD;
    QStringList stupci = {u"vrsta"_s, u"naziv"_s};
    QVariantList vrijednosti = {vrsta, naziv};
    // Column names come from the fixed list above, never from the caller's keys.
    for (const QString& stupac : prihvaceni) {
        // A missing key leaves the column to its default in the schema, while a key with an
        // invalid QVariant writes NULL.
        const auto it = polja.constFind(stupac);
        if (it == polja.constEnd())
            continue;
        stupci.append(stupac);
        vrijednosti.append(it.value());
    }
    // Names and values are appended in pairs, so their order matches: with barkod as the only
    // extra field this gives (vrsta, naziv, barkod) VALUES (?, ?, ?).
    cur.izvrsi(u"INSERT INTO artikli (%1) VALUES (%2)"_s.arg(stupci.join(u", "_s), upitnici(stupci.size())),
               vrijednosti);
    return cur.zadnji_id();
}

// Builds the UPDATE from the listed columns that polja contains: naziv and barkod give "SET naziv
// = ?, barkod = ?" with the id bound last. Without any listed column nothing is run. An id that
// does not exist changes no row and raises no error. The table and the columns go into the SQL
// text, so they must come from the program's constants.
void DatabaseManager::_azuriraj_polja(const QString& tablica, const QStringList& stupci, qint64 id,
                                      const QVariantMap& polja)
{
    QStringList dodjele;
    QVariantList vrijednosti;
    for (const QString& stupac : stupci) {
        const auto it = polja.constFind(stupac);
        if (it == polja.constEnd())
            continue;
        dodjele.append(stupac + u" = ?"_s);
        vrijednosti.append(it.value());
    }
    if (dodjele.isEmpty())
        return;
    vrijednosti.append(id);
    _cursor([&](Kursor& cur) {
        cur.izvrsi(u"UPDATE %1 SET %2 WHERE id = ?"_s.arg(tablica, dodjele.join(u", "_s)), vrijednosti);
    });
}

qint64 DatabaseManager::dodaj_artikl(const QString& vrsta, const QString& naziv, const QVariantMap& polja)
{
    qint64 id = 0;
    _cursor([&](Kursor& cur) { id = _umetni_artikl(cur, vrsta, naziv, polja); });
    return id;
}

void DatabaseManager::azuriraj_artikl(qint64 artikl_id, const QVariantMap& polja)
{
    _azuriraj_polja(u"artikli"_s, _ARTIKL_POLJA_ZAJEDNICKA + _ARTIKL_POLJA_PROIZVOD, artikl_id, polja);
}

// The row, its links and its prices stay; queries that ask for aktivan = 1 no longer see it. An
// unknown id passes without an error.
void DatabaseManager::deaktiviraj_artikl(qint64 artikl_id)
{
    _cursor([&](Kursor& cur) { cur.izvrsi(u"UPDATE artikli SET aktivan = 0 WHERE id = ?"_s, {artikl_id}); });
}

void DatabaseManager::aktiviraj_artikl(qint64 artikl_id)
{
    _cursor([&](Kursor& cur) { cur.izvrsi(u"UPDATE artikli SET aktivan = 1 WHERE id = ?"_s, {artikl_id}); });
}

// Deletes an article only while it has no price record at any point of sale. Its links go first,
// because they refer to the article. The whole runs under the write lock, so a price cannot be
// added between the check and the deletion.
void DatabaseManager::obrisi_artikl(qint64 artikl_id)
{
    _odmah([&](Kursor& cur) {
        if (cur.jedan(u"SELECT 1 FROM povijest_cijena pc JOIN artikl_poslovnica ap "
                      "ON ap.id = pc.artikl_poslovnica_id WHERE ap.artikl_id = ? LIMIT 1"_s,
                      {artikl_id}))
            throw BrisanjeNijeDopusteno(
                u"Artikl ima povijest cijena i ne može se obrisati — može se samo deaktivirati."_s);
        cur.izvrsi(u"DELETE FROM artikl_poslovnica WHERE artikl_id = ?"_s, {artikl_id});
        cur.izvrsi(u"DELETE FROM artikli WHERE id = ?"_s, {artikl_id});
        // The count is that of the last DELETE, the one on artikli. Throwing here also rolls back
        // the deletion of the links.
        if (cur.promijenjeno() == 0)
            throw NeispravnaVrijednost(u"Artikl id=%1 ne postoji."_s.arg(artikl_id));
    });
}

QSet<qint64> DatabaseManager::artikli_s_cijenama()
{
    QSet<qint64> ids;
    // The same test as in obrisi_artikl, made for all articles at once: an id in this set is one
    // it would refuse to delete.
    for (const QVariantMap& r : _svi(u"SELECT DISTINCT ap.artikl_id FROM artikl_poslovnica ap "
                                     "JOIN povijest_cijena pc ON pc.artikl_poslovnica_id = ap.id"_s))
        ids.insert(r.value(u"artikl_id"_s).toLongLong());
    return ids;
}

std::optional<QVariantMap> DatabaseManager::dohvati_artikl(qint64 artikl_id)
{
    return _jedan(u"SELECT * FROM artikli WHERE id = ?"_s, {artikl_id});
}

QList<QVariantMap> DatabaseManager::dohvati_artikle(const std::optional<QString>& vrsta, bool ukljuci_neaktivne)
{
    // The condition on vrsta carries a question mark and the one on aktivan does not, so the list
    // of values stays in step with the text whichever of them are present.
    QStringList uvjeti;
    QVariantList p;
    if (vrsta) {
        uvjeti.append(u"vrsta = ?"_s);
        p.append(*vrsta);
    }
    if (!ukljuci_neaktivne)
        uvjeti.append(u"aktivan = 1"_s);
    QString sql = u"SELECT * FROM artikli"_s;
    if (!uvjeti.isEmpty())
        sql += u" WHERE "_s + uvjeti.join(u" AND "_s);
    sql += u" ORDER BY naziv COLLATE HR"_s;
    return _svi(sql, p);
}

// ---------------------------------------------------------------- points of sale

qint64 DatabaseManager::dodaj_prodajno_mjesto(const QString& oblik_objekta, const QString& adresa,
                                              const QString& oznaka_objekta)
{
    qint64 id = 0;
    _cursor([&](Kursor& cur) {
        cur.izvrsi(u"INSERT INTO prodajno_mjesto (oblik_objekta, adresa, oznaka_objekta) VALUES (?, ?, ?)"_s,
                   {oblik_objekta, adresa, oznaka_objekta});
        id = cur.zadnji_id();
    });
    return id;
}

QList<QVariantMap> DatabaseManager::dohvati_prodajna_mjesta(bool ukljuci_neaktivne)
{
    return _svi(ukljuci_neaktivne ? u"SELECT * FROM prodajno_mjesto ORDER BY adresa COLLATE HR"_s
                                  : u"SELECT * FROM prodajno_mjesto WHERE aktivan = 1 ORDER BY adresa COLLATE HR"_s);
}

std::optional<QVariantMap> DatabaseManager::dohvati_prodajno_mjesto(qint64 prodajno_mjesto_id)
{
    return _jedan(u"SELECT * FROM prodajno_mjesto WHERE id = ?"_s, {prodajno_mjesto_id});
}

void DatabaseManager::azuriraj_prodajno_mjesto(qint64 prodajno_mjesto_id, const QVariantMap& polja)
{
    _azuriraj_polja(u"prodajno_mjesto"_s, _PRODAJNO_MJESTO_POLJA, prodajno_mjesto_id, polja);
}

void DatabaseManager::deaktiviraj_prodajno_mjesto(qint64 prodajno_mjesto_id)
{
    _cursor([&](Kursor& cur) {
        cur.izvrsi(u"UPDATE prodajno_mjesto SET aktivan = 0 WHERE id = ?"_s, {prodajno_mjesto_id});
    });
}

void DatabaseManager::aktiviraj_prodajno_mjesto(qint64 prodajno_mjesto_id)
{
    _cursor([&](Kursor& cur) {
        cur.izvrsi(u"UPDATE prodajno_mjesto SET aktivan = 1 WHERE id = ?"_s, {prodajno_mjesto_id});
    });
}

QSet<qint64> DatabaseManager::prodajna_mjesta_s_tragom()
{
    QSet<qint64> ids;
    // Matches the two reasons for which obrisi_prodajno_mjesto refuses: a number already issued or
    // a price entered. UNION removes the repeats and names the column after the first SELECT,
    // hence "id".
    for (const QVariantMap& r : _svi(u"SELECT id FROM prodajno_mjesto WHERE broj_pohrane > 0 "
                                     "UNION SELECT ap.prodajno_mjesto_id FROM artikl_poslovnica ap "
                                     "JOIN povijest_cijena pc ON pc.artikl_poslovnica_id = ap.id"_s))
        ids.insert(r.value(u"id"_s).toLongLong());
    return ids;
}

// Tells two refusals apart: a point of sale that does not exist gives NeispravnaVrijednost, one
// with prices or issued numbers gives BrisanjeNijeDopusteno. broj_pohrane alone is enough to block
// the deletion, even when no price was ever entered.
void DatabaseManager::obrisi_prodajno_mjesto(qint64 prodajno_mjesto_id)
{
    _odmah([&](Kursor& cur) {
        const auto red = cur.jedan(u"SELECT broj_pohrane FROM prodajno_mjesto WHERE id = ?"_s, {prodajno_mjesto_id});
        if (!red)
            throw NeispravnaVrijednost(u"Prodajno mjesto id=%1 ne postoji."_s.arg(prodajno_mjesto_id));
        const bool ima_cijena = cur.jedan(u"SELECT 1 FROM povijest_cijena pc JOIN artikl_poslovnica ap "
                                          "ON ap.id = pc.artikl_poslovnica_id WHERE ap.prodajno_mjesto_id = ? LIMIT 1"_s,
                                          {prodajno_mjesto_id})
                                    .has_value();
        if (ima_cijena || red->value(u"broj_pohrane"_s).toLongLong() > 0)
            throw BrisanjeNijeDopusteno(
                u"Prodajno mjesto ima cijene ili izvoze i ne može se obrisati — može se samo deaktivirati."_s);
        cur.izvrsi(u"DELETE FROM prodajno_mjesto WHERE id = ?"_s, {prodajno_mjesto_id});
    });
}

void DatabaseManager::oznaci_izvoz_svih_mjesta()
{
    _cursor([](Kursor& cur) {
        // CURRENT_TIMESTAMP is UTC in the form YYYY-MM-DD HH:MM:SS, which neobjavljene_promjene
        // compares as text with the times of entry.
        cur.izvrsi(u"UPDATE prodajno_mjesto SET zadnji_izvoz = CURRENT_TIMESTAMP WHERE aktivan = 1"_s);
    });
}

// Raises the counter and reads it back in one transaction under the write lock, so two connections
// cannot get the same number. From a stored 7 it stores and returns 8. The number is spent once
// this returns, whatever happens to the file it was meant for.
qint64 DatabaseManager::povecaj_i_dohvati_broj_pohrane(qint64 prodajno_mjesto_id)
{
    qint64 broj = 0;
    _odmah([&](Kursor& cur) {
        cur.izvrsi(u"UPDATE prodajno_mjesto SET broj_pohrane = broj_pohrane + 1 WHERE id = ?"_s,
                   {prodajno_mjesto_id});
        if (cur.promijenjeno() == 0)
            throw NeispravnaVrijednost(u"Prodajno mjesto id=%1 ne postoji."_s.arg(prodajno_mjesto_id));
        broj = cur.jedan(u"SELECT broj_pohrane FROM prodajno_mjesto WHERE id = ?"_s, {prodajno_mjesto_id})
                   ->value(u"broj_pohrane"_s)
                   .toLongLong();
    });
    return broj;
}

// Gives the next number of the counter shared by all points of sale. Without a usable stored value
// it goes on from the highest broj_pohrane: with points of sale at 4 and 9 the first call stores
// and returns 10, the next one 11. With no points of sale COALESCE makes the start 0 and the first
// number 1.
qint64 DatabaseManager::povecaj_i_dohvati_broj_pohrane_za_sva()
{
    static const QRegularExpression samo_znamenke(u"^[0-9]+$"_s);
    qint64 novi = 0;
    _odmah([&](Kursor& cur) {
        const auto red = cur.jedan(u"SELECT vrijednost FROM konfiguracija WHERE kljuc = ?"_s,
                                   {_KLJUC_BROJ_POHRANE_ZA_SVA});
        const QVariant v = red ? red->value(u"vrijednost"_s) : QVariant();
        qint64 zadnji = 0;
        bool procitan = false;
        // The pattern comes first because toLongLong would also accept a sign or blanks around the
        // number. It still fails on digits too many for qint64, and then the fallback below
        // applies.
        if (v.metaType().id() == QMetaType::QString && samo_znamenke.match(v.toString()).hasMatch())
            zadnji = v.toString().toLongLong(&procitan);
        if (!procitan)
            zadnji = cur.jedan(u"SELECT COALESCE(MAX(broj_pohrane), 0) AS m FROM prodajno_mjesto"_s)
                         ->value(u"m"_s)
                         .toLongLong();
        novi = zadnji + 1;
        // Inserts the key at the first use and overwrites it later. The number is written as text,
        // the kind of value the test above accepts.
        cur.izvrsi(u"INSERT INTO konfiguracija (kljuc, vrijednost) VALUES (?, ?) "
                   "ON CONFLICT (kljuc) DO UPDATE SET vrijednost = excluded.vrijednost"_s,
                   {_KLJUC_BROJ_POHRANE_ZA_SVA, QString::number(novi)});
    });
    return novi;
}

std::optional<QString> DatabaseManager::dohvati_zadnji_izvoz()
{
    // MAX over no rows, or over points of sale without an export, is NULL and comes back as no
    // value. The texts share one form, so the greatest is also the latest.
    const QVariant v = _vrijednost(u"SELECT MAX(zadnji_izvoz) FROM prodajno_mjesto"_s);
    if (je_none(v))
        return std::nullopt;
    return v.toString();
}

// ---------------------------------------------------------------- links

qint64 DatabaseManager::poveži_artikl_s_poslovnicom(qint64 artikl_id, qint64 prodajno_mjesto_id, bool dostupno)
{
    qint64 id = 0;
    _cursor([&](Kursor& cur) {
        // An existing link keeps its row and with it the id to which the price history refers;
        // only dostupno changes. ON CONFLICT needs a unique constraint on this pair of columns.
        cur.izvrsi(u"INSERT INTO artikl_poslovnica (artikl_id, prodajno_mjesto_id, dostupno) VALUES (?, ?, ?) "
                   "ON CONFLICT (artikl_id, prodajno_mjesto_id) DO UPDATE SET dostupno = excluded.dostupno"_s,
                   {artikl_id, prodajno_mjesto_id, dostupno ? 1 : 0});
        // Read back with a SELECT because the last inserted id does not tell of the link when the
        // row already existed.
        id = cur.jedan(u"SELECT id FROM artikl_poslovnica WHERE artikl_id = ? AND prodajno_mjesto_id = ?"_s,
                       {artikl_id, prodajno_mjesto_id})
                 ->value(u"id"_s)
                 .toLongLong();
    });
    return id;
}

// In contrast to poveži_artikl_s_poslovnicom, an existing link keeps its dostupno; only a new one
// starts as available. Runs in the caller's transaction, so uvezi_artikle can use it between its
// other writes.
qint64 DatabaseManager::_osiguraj_vezu(Kursor& cur, qint64 artikl_id, qint64 prodajno_mjesto_id)
{
    cur.izvrsi(u"INSERT INTO artikl_poslovnica (artikl_id, prodajno_mjesto_id, dostupno) VALUES (?, ?, 1) "
               "ON CONFLICT (artikl_id, prodajno_mjesto_id) DO NOTHING"_s,
               {artikl_id, prodajno_mjesto_id});
    return cur.jedan(u"SELECT id FROM artikl_poslovnica WHERE artikl_id = ? AND prodajno_mjesto_id = ?"_s,
                     {artikl_id, prodajno_mjesto_id})
        ->value(u"id"_s)
        .toLongLong();
}

qint64 DatabaseManager::osiguraj_vezu_s_poslovnicom(qint64 artikl_id, qint64 prodajno_mjesto_id)
{
    qint64 id = 0;
    _cursor([&](Kursor& cur) { id = _osiguraj_vezu(cur, artikl_id, prodajno_mjesto_id); });
    return id;
}

// Makes sure each active article has a link to this point of sale and returns the links by
// artikl_id. It counts first and writes only if some are missing, so the repeated call needs no
// write lock. The map also holds existing links of inactive articles, because the last query does
// not look at aktivan.
QMap<qint64, QVariantMap> DatabaseManager::osiguraj_veze_za_mjesto(qint64 prodajno_mjesto_id)
{
    const qint64 nedostaje =
        _vrijednost(u"SELECT COUNT(*) FROM artikli a WHERE a.aktivan = 1 AND NOT EXISTS "
                    "(SELECT 1 FROM artikl_poslovnica ap WHERE ap.artikl_id = a.id AND ap.prodajno_mjesto_id = ?)"_s,
                    {prodajno_mjesto_id})
            .toLongLong();
    if (nedostaje != 0) {
        _cursor([&](Kursor& cur) {
            // SQLite needs a WHERE in the SELECT before ON CONFLICT, as otherwise it would read ON
            // as part of a join; the condition on aktivan serves for that too.
            cur.izvrsi(u"INSERT INTO artikl_poslovnica (artikl_id, prodajno_mjesto_id, dostupno) "
                       "SELECT id, ?, 1 FROM artikli WHERE aktivan = 1 "
                       "ON CONFLICT (artikl_id, prodajno_mjesto_id) DO NOTHING"_s,
                       {prodajno_mjesto_id});
        });
    }
    QMap<qint64, QVariantMap> veze;
    for (const QVariantMap& r : _svi(u"SELECT * FROM artikl_poslovnica WHERE prodajno_mjesto_id = ?"_s,
                                     {prodajno_mjesto_id}))
        veze.insert(r.value(u"artikl_id"_s).toLongLong(), r);
    return veze;
}

std::optional<QVariantMap> DatabaseManager::dohvati_artikl_za_vezu(qint64 artikl_poslovnica_id)
{
    // In the result id is the article's own, taken by a.*; the link's id is under
    // artikl_poslovnica_id.
    return _jedan(u"SELECT a.*, ap.id AS artikl_poslovnica_id, ap.prodajno_mjesto_id, ap.dostupno "
                  "FROM artikl_poslovnica ap JOIN artikli a ON a.id = ap.artikl_id WHERE ap.id = ?"_s,
                  {artikl_poslovnica_id});
}

void DatabaseManager::azuriraj_dostupnost(qint64 artikl_poslovnica_id, bool dostupno)
{
    _cursor([&](Kursor& cur) {
        cur.izvrsi(u"UPDATE artikl_poslovnica SET dostupno = ? WHERE id = ?"_s,
                   {dostupno ? 1 : 0, artikl_poslovnica_id});
    });
}

std::optional<QVariantMap> DatabaseManager::dohvati_artikl_poslovnicu(qint64 artikl_id, qint64 prodajno_mjesto_id)
{
    return _jedan(u"SELECT * FROM artikl_poslovnica WHERE artikl_id = ? AND prodajno_mjesto_id = ?"_s,
                  {artikl_id, prodajno_mjesto_id});
}

// ---------------------------------------------------------------- prices

qint64 DatabaseManager::_umetni_cijenu(Kursor& cur, qint64 artikl_poslovnica_id, const NovaCijena& c)
{
    // Prices enter the history only through this method, whether from dodaj_cijenu, an import or a
    // cancelled announcement, so its rules hold for all three. A broken rule throws before the
    // INSERT, and the caller's transaction undoes what was done earlier in the same block.
    if (c.poseban_oblik_prodaje && tekst_ili_prazno(c.naziv_posebnog_oblika).isEmpty())
        throw NeispravnaVrijednost(
            u"naziv_posebnog_oblika je obavezan kad je poseban_oblik_prodaje=True (§2.2 uputa)."_s);
    // Read once, so the default and the check below use the same day even around midnight.
    const QDate danas = Sat::danas();
    const QDate vrijedi_od = je_none(c.vrijedi_od) ? danas : _u_datum(c.vrijedi_od);
    // If today is 10 March, 9 March is refused, 10 March takes effect at once and 11 March makes
    // the record an announcement. Reports and exports of earlier days thus keep the prices they
    // had.
    if (vrijedi_od < danas)
        throw NeispravnaVrijednost(
            u"Datum „Vrijedi od” ne može biti u prošlosti — povijest cijena ne mijenja se unatrag."_s);
    const Iznos sidrena = _u_decimal(c.sidrena_cijena);
    const Iznos maloprodajna = _u_decimal(c.maloprodajna_cijena);
    // A missing unit price is stored as NULL, which keeps it apart from a price of zero.
    const QVariant po_jedinici =
        je_none(c.cijena_po_jedinici_mjere) ? QVariant() : QVariant(_u_decimal(c.cijena_po_jedinici_mjere).u_realni());
    cur.izvrsi(u"INSERT INTO povijest_cijena (artikl_poslovnica_id, referentni_datum, sidrena_cijena, "
               "maloprodajna_cijena, cijena_po_jedinici_mjere, poseban_oblik_prodaje, naziv_posebnog_oblika, "
               "valuta, razlog_promjene, napomena, vrijedi_od) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
               {artikl_poslovnica_id, c.referentni_datum, sidrena.u_realni(), maloprodajna.u_realni(), po_jedinici,
                c.poseban_oblik_prodaje ? 1 : 0, c.naziv_posebnog_oblika, c.valuta, c.razlog_promjene, c.napomena,
                vrijedi_od.toString(Qt::ISODate)});
    return cur.zadnji_id();
}

qint64 DatabaseManager::dodaj_cijenu(qint64 artikl_poslovnica_id, const NovaCijena& cijena)
{
    qint64 id = 0;
    _cursor([&](Kursor& cur) { id = _umetni_cijenu(cur, artikl_poslovnica_id, cijena); });
    return id;
}

std::optional<QVariantMap> DatabaseManager::dohvati_trenutnu_cijenu(qint64 artikl_poslovnica_id,
                                                                    const std::optional<QDate>& na_dan)
{
    const QDate dan = na_dan.value_or(Sat::danas());
    // With a question mark as the link expression the subquery has two of them, first the link and
    // then the day, as in the list of values. For a day to come the answer may be an announced
    // price.
    return _jedan(u"SELECT * FROM povijest_cijena WHERE id = "_s + _sql_id_vazeceg_zapisa(u"?"_s),
                  {artikl_poslovnica_id, dan.toString(Qt::ISODate)});
}

// ---------------------------------------------------------------- export rows

QList<QVariantMap> DatabaseManager::dohvati_artikle_za_izvoz(const QString& vrsta, qint64 prodajno_mjesto_id,
                                                             const std::optional<QDate>& na_dan)
{
    // Returns one row per active article of the given kind that has a price in force on the day.
    // The join on the valid record leaves out articles with no price or only an announced one.
    // dostupno is handed over but not filtered by.
    if (vrsta != u"proizvod"_s && vrsta != u"usluga"_s)
        throw NeispravnaVrijednost(u"vrsta mora biti 'proizvod' ili 'usluga'."_s);
    const QDate dan = na_dan.value_or(Sat::danas());
    // The day's question mark stands in the JOIN, ahead of those in WHERE, so the day is bound
    // first.
    QList<QVariantMap> redovi = _svi(
        u"SELECT a.id AS artikl_id, a.naziv, a.sifra, a.marka, a.barkod, a.jedinica_mjere, a.neto_kolicina, "
        "ap.id AS artikl_poslovnica_id, ap.dostupno, pc.sidrena_cijena, pc.maloprodajna_cijena, "
        "pc.cijena_po_jedinici_mjere, pc.poseban_oblik_prodaje, pc.naziv_posebnog_oblika, pc.valuta, "
        "pc.referentni_datum "
        "FROM artikli a JOIN artikl_poslovnica ap ON ap.artikl_id = a.id "
        "JOIN povijest_cijena pc ON pc.id = "_s +
            _sql_id_vazeceg_zapisa(u"ap.id"_s) +
            u" WHERE ap.prodajno_mjesto_id = ? AND a.vrsta = ? AND a.aktivan = 1 ORDER BY a.naziv COLLATE HR"_s,
        {dan.toString(Qt::ISODate), prodajno_mjesto_id, vrsta});
    _dodaj_najnize_cijene(redovi, dan);
    return redovi;
}

// Adds najniza_cijena_30 to rows sold under a special form. Other rows do not get the key at all,
// while a special-form row for which no start or no earlier price is found gets it with an invalid
// value. The positions are gathered first, then the histories are read in batches, and only then
// are the prices worked out, so there is no query per article.
void DatabaseManager::_dodaj_najnize_cijene(QList<QVariantMap>& artikli, const QDate& dan)
{
    QList<qsizetype> akcijski;
    QSet<qint64> skup;
    for (qsizetype i = 0; i < artikli.size(); ++i) {
        if (zastavica(artikli.at(i).value(u"poseban_oblik_prodaje"_s))) {
            akcijski.append(i);
            skup.insert(artikli.at(i).value(u"artikl_poslovnica_id"_s).toLongLong());
        }
    }
    if (akcijski.isEmpty())
        return;
    // QSet has dropped repeated links but has no fixed order; sorting makes the batches the same
    // at each run.
    QList<qint64> veze(skup.begin(), skup.end());
    std::sort(veze.begin(), veze.end());
    // One read per batch of links keeps each statement within SQLite's limit of
    // bound values; only the fields the timeline and the lowest price read.
    constexpr qsizetype SERIJA = 500;
    QMap<qint64, QList<QVariantMap>> povijest;
    // With 1200 links this makes three reads, of 500, 500 and 200 links. The number of question
    // marks follows the size of the batch.
    for (qsizetype od = 0; od < veze.size(); od += SERIJA) {
        QVariantList p;
        for (qsizetype i = od; i < std::min(od + SERIJA, veze.size()); ++i)
            p.append(veze.at(i));
        // The records are read without a limit on dates, because both the start of the special
        // form and the prices before it lie in the past. Their order is left open here, so
        // vremenska_crta gets them as SQLite returns them.
        for (const QVariantMap& r :
             _svi(u"SELECT id, artikl_poslovnica_id, vrijedi_od, vrijeme_izmjene, maloprodajna_cijena, "
                  "poseban_oblik_prodaje, naziv_posebnog_oblika FROM povijest_cijena "
                  "WHERE artikl_poslovnica_id IN (%1)"_s.arg(upitnici(p.size())),
                  p))
            povijest[r.value(u"artikl_poslovnica_id"_s).toLongLong()].append(r);
    }
    for (const qsizetype i : akcijski) {
        QVariantMap& red = artikli[i];
        const auto crta = vremenska_crta(povijest.value(red.value(u"artikl_poslovnica_id"_s).toLongLong()));
        const auto pocetak = pocetak_posebnog_oblika(crta, dan);
        QVariant najniza;
        // Without a start there is no period before it to search, and najniza stays invalid.
        if (pocetak) {
            if (const auto n = najniza_cijena_prije(crta, *pocetak))
                najniza = QVariant::fromValue(*n);
        }
        red.insert(u"najniza_cijena_30"_s, najniza);
    }
}

std::vector<Odsjecak> DatabaseManager::vremenska_crta_cijena(qint64 artikl_poslovnica_id)
{
    return vremenska_crta(_svi(u"SELECT * FROM povijest_cijena WHERE artikl_poslovnica_id = ?"_s, {artikl_poslovnica_id}));
}

QMap<qint64, QVariantMap> DatabaseManager::dohvati_cijene_na_dan(qint64 prodajno_mjesto_id,
                                                                 const std::optional<QDate>& na_dan)
{
    const QDate dan = na_dan.value_or(Sat::danas());
    QMap<qint64, QVariantMap> cijene;
    // Articles with no price in force on the day are missing from the map; inactive articles are
    // in it, unlike in the export rows. The id in each row is that of the price record, since only
    // artikl_id is taken from the link.
    for (const QVariantMap& r :
         _svi(u"SELECT ap.artikl_id, pc.* FROM artikl_poslovnica ap JOIN povijest_cijena pc ON pc.id = "_s +
                  _sql_id_vazeceg_zapisa(u"ap.id"_s) + u" WHERE ap.prodajno_mjesto_id = ?"_s,
              {dan.toString(Qt::ISODate), prodajno_mjesto_id}))
        cijene.insert(r.value(u"artikl_id"_s).toLongLong(), r);
    return cijene;
}

// ---------------------------------------------------------------- announcements

QList<QVariantMap> DatabaseManager::_najave_po_danu(qint64 artikl_poslovnica_id, const QDate& danas)
{
    // Leaves one record per future day. The rows come in the order of day, time of entry and id,
    // and a later insert under the same day replaces the earlier one, which gives the same winner
    // as _sql_id_vazeceg_zapisa. Of 12 € and then 11 € both announced for 5 April, 11 € remains.
    // The keys are ISO dates, so values() returns the days in order.
    QMap<QString, QVariantMap> po_danu;
    for (const QVariantMap& r : _svi(u"SELECT * FROM povijest_cijena WHERE artikl_poslovnica_id = ? AND vrijedi_od > ? "
                                     "ORDER BY vrijedi_od, vrijeme_izmjene, id"_s,
                                     {artikl_poslovnica_id, danas.toString(Qt::ISODate)}))
        po_danu.insert(r.value(u"vrijedi_od"_s).toString().left(10), r);
    return po_danu.values();
}

QList<QVariantMap> DatabaseManager::_stvarne_promjene(const std::optional<QVariantMap>& danasnja,
                                                      const QList<QVariantMap>& najave_po_danu)
{
    // Keeps an announcement only if it differs from the record before it, not from today's price.
    // With 10 € today and 12 € from 1 May, 12 € from 1 June and 10 € from 1 July, the changes are
    // those of 1 May and 1 July. An announcement cancelled by a record equal to today's price
    // drops out in the same way. Without a price today the first announcement counts as a change.
    QList<QVariantMap> promjene;
    std::optional<QVariantMap> prethodni = danasnja;
    for (const QVariantMap& zapis : najave_po_danu) {
        if (!prethodni || !_ista_cijena(*prethodni, zapis))
            promjene.append(zapis);
        prethodni = zapis;
    }
    return promjene;
}

QList<QVariantMap> DatabaseManager::dohvati_najavljene_promjene(qint64 artikl_poslovnica_id,
                                                                const std::optional<QDate>& danas)
{
    // Settled once, so the price in force and the announcements refer to the same day even if
    // midnight passes between the two reads.
    const QDate dan = danas.value_or(Sat::danas());
    return _stvarne_promjene(dohvati_trenutnu_cijenu(artikl_poslovnica_id, dan),
                             _najave_po_danu(artikl_poslovnica_id, dan));
}

// Gives for each article what dohvati_najavljene_promjene gives for one link, but with two queries
// for the whole point of sale. Articles whose announcements change nothing are left out of the
// map, so a key in it means a non-empty list.
QMap<qint64, QList<QVariantMap>> DatabaseManager::dohvati_najave_za_mjesto(qint64 prodajno_mjesto_id,
                                                                           const std::optional<QDate>& danas)
{
    const QDate dan = danas.value_or(Sat::danas());
    const QList<QVariantMap> redovi =
        _svi(u"SELECT ap.artikl_id AS _artikl_id, pc.* FROM povijest_cijena pc "
             "JOIN artikl_poslovnica ap ON ap.id = pc.artikl_poslovnica_id "
             "WHERE ap.prodajno_mjesto_id = ? AND pc.vrijedi_od > ? "
             "ORDER BY ap.artikl_id, pc.vrijedi_od, pc.vrijeme_izmjene, pc.id"_s,
             {prodajno_mjesto_id, dan.toString(Qt::ISODate)});
    QMap<qint64, QList<QVariantMap>> rezultat;
    if (redovi.isEmpty())
        return rezultat;
    QMap<qint64, QMap<QString, QVariantMap>> po_artiklu;
    for (QVariantMap r : redovi) {
        // take() removes the helper column, which leaves the record with the columns of
        // povijest_cijena only. Insertion by day then keeps the last entered record, as in
        // _najave_po_danu.
        const qint64 artikl = r.take(u"_artikl_id"_s).toLongLong();
        po_artiklu[artikl].insert(r.value(u"vrijedi_od"_s).toString().left(10), r);
    }
    const QMap<qint64, QVariantMap> na_dan = dohvati_cijene_na_dan(prodajno_mjesto_id, dan);
    for (auto it = po_artiklu.constBegin(); it != po_artiklu.constEnd(); ++it) {
        std::optional<QVariantMap> danasnja;
        if (const auto d = na_dan.constFind(it.key()); d != na_dan.constEnd()) {
            QVariantMap zapis = d.value();
            // Brings today's record to the same set of columns as the announcements.
            zapis.remove(u"artikl_id"_s);
            danasnja = zapis;
        }
        const QList<QVariantMap> promjene = _stvarne_promjene(danasnja, it.value().values());
        if (!promjene.isEmpty())
            rezultat.insert(it.key(), promjene);
    }
    return rezultat;
}

// Deletes nothing: for each future day whose price differs from today's it adds a record with
// today's values and the same valid-from day, and the newer record wins. With 10 € today and 12 €
// announced from 5 May, a record of 10 € from 5 May is added. Returns the number of records added;
// a second call finds the days already equal and returns 0.
int DatabaseManager::ponisti_najavljene_promjene(qint64 artikl_poslovnica_id, const std::optional<QDate>& danas)
{
    const QDate dan = danas.value_or(Sat::danas());
    const auto danasnja = dohvati_trenutnu_cijenu(artikl_poslovnica_id, dan);
    // Today's price is what gets copied, so without one there is nothing to go back to.
    if (!danasnja)
        throw NeispravnaVrijednost(u"Artikl danas nema važeću cijenu, pa se najava ne može poništiti. Promijenite je "
                                   "novim unosom s istim datumom „Vrijedi od”."_s);
    int broj = 0;
    _cursor([&](Kursor& cur) {
        // Each day is compared with today's price and not with the day before it: 12 € announced
        // for both 1 May and 1 June needs two records, as one alone would leave the other in
        // force. The list is read through _svi, which opens no transaction and may therefore run
        // inside this one.
        for (const QVariantMap& najava : _najave_po_danu(artikl_poslovnica_id, dan)) {
            if (_ista_cijena(*danasnja, najava))
                continue;
            const QVariant valuta = danasnja->value(u"valuta"_s);
            _umetni_cijenu(cur, artikl_poslovnica_id,
                           {.referentni_datum = danasnja->value(u"referentni_datum"_s),
                            .sidrena_cijena = danasnja->value(u"sidrena_cijena"_s),
                            .maloprodajna_cijena = danasnja->value(u"maloprodajna_cijena"_s),
                            .cijena_po_jedinici_mjere = danasnja->value(u"cijena_po_jedinici_mjere"_s),
                            .poseban_oblik_prodaje = zastavica(danasnja->value(u"poseban_oblik_prodaje"_s)),
                            .naziv_posebnog_oblika = danasnja->value(u"naziv_posebnog_oblika"_s),
                            .valuta = tekst_ili_prazno(valuta).isEmpty() ? u"EUR"_s : valuta.toString(),
                            .razlog_promjene = u"Poništena najavljena promjena"_s,
                            .vrijedi_od = najava.value(u"vrijedi_od"_s)});
            ++broj;
        }
    });
    return broj;
}

// ---------------------------------------------------------------- history

QList<QVariantMap> DatabaseManager::dohvati_povijest_cijena(qint64 artikl_poslovnica_id, const QVariant& od_datuma,
                                                            const QVariant& do_datuma)
{
    // Both bounds are inclusive and compared as text with the time of entry. A bare date sorts
    // before any time on that day, so '2026-03-05' as the upper bound leaves out an entry made at
    // '2026-03-05 10:00:00'; for the whole day the bound needs a time.
    QString sql = u"SELECT * FROM povijest_cijena WHERE artikl_poslovnica_id = ?"_s;
    QVariantList p = {artikl_poslovnica_id};
    if (!je_none(od_datuma)) {
        sql += u" AND vrijeme_izmjene >= ?"_s;
        p.append(tekst_ili_prazno(od_datuma));
    }
    if (!je_none(do_datuma)) {
        sql += u" AND vrijeme_izmjene <= ?"_s;
        p.append(tekst_ili_prazno(do_datuma));
    }
    return _svi(sql + u" ORDER BY vrijeme_izmjene, id"_s, p);
}

// Gathers the records entered from od_utc up to, but not including, do_utc, together with those
// entered earlier that still matter in the period: the price in force on its first day and
// announcements that begin within it. The rows arrive sorted by article and link, so one pass
// collects a link's records and zatvori() hands them on when the link changes.
QList<QVariantMap> DatabaseManager::dohvati_povijest_za_izvjesce(qint64 prodajno_mjesto_id, const QString& od_utc,
                                                                 const QString& do_utc)
{
    QList<QVariantMap> redovi = _svi(
        u"SELECT pc.id, pc.artikl_poslovnica_id, pc.referentni_datum, pc.sidrena_cijena, pc.maloprodajna_cijena, "
        "pc.cijena_po_jedinici_mjere, pc.poseban_oblik_prodaje, pc.naziv_posebnog_oblika, pc.valuta, "
        "pc.vrijeme_izmjene, pc.razlog_promjene, pc.napomena, pc.vrijedi_od, a.naziv, a.vrsta, a.sifra, "
        "a.jedinica_mjere, a.aktivan AS artikl_aktivan "
        "FROM povijest_cijena pc JOIN artikl_poslovnica ap ON ap.id = pc.artikl_poslovnica_id "
        "JOIN artikli a ON a.id = ap.artikl_id "
        // The names are ranked once in the Croatian order (equal names share a rank),
        // so the many history rows sort by a number instead of by the collation.
        "JOIN (SELECT id, RANK() OVER (ORDER BY naziv COLLATE HR) AS red_naziva FROM artikli) r ON r.id = a.id "
        "WHERE ap.prodajno_mjesto_id = ? AND pc.vrijeme_izmjene < ? "
        "ORDER BY r.red_naziva, ap.id, pc.vrijeme_izmjene, pc.id"_s,
        {prodajno_mjesto_id, do_utc});
    const QDate najraniji = QDate(1, 1, 1);
    // The bounds as local days, to be compared with valid-from days. For March, given as local
    // midnights in UTC, these are 1 March and 1 April, the second no longer part of the period. A
    // bound that cannot be read opens the range on its side.
    const QDate prvi_dan = utc_u_lokalni_datum(od_utc).value_or(najraniji);
    const QDate dan_nakon = utc_u_lokalni_datum(do_utc).value_or(QDate(9999, 12, 31));

    struct Red {
        QVariantMap zapis;
        QDate od;
    };
    QList<QVariantMap> rezultat;
    QList<Red> prije;
    QList<Red> u_razdoblju;
    // Hands on one link's records: the one in force on prvi_dan, then those entered earlier but
    // starting within the period, then those entered in it. In a report for March, with 10 € from
    // 10 January, 11 € from 1 February and 12 € entered in February for 15 March, the 11 € record
    // comes first with prije_razdoblja true, then the 12 € one; the 10 € record is dropped as
    // replaced.
    const auto zatvori = [&] {
        const Red* prvi = nullptr;
        for (const Red& r : prije) {
            if (r.od > prvi_dan)
                continue;
            // The same order as in _sql_id_vazeceg_zapisa: day, time of entry, id. Tuples are
            // compared from left to right.
            const auto kljuc = [](const Red& x) {
                return std::make_tuple(x.od, x.zapis.value(u"vrijeme_izmjene"_s).toString(),
                                       x.zapis.value(u"id"_s).toLongLong());
            };
            if (!prvi || kljuc(r) > kljuc(*prvi))
                prvi = &r;
        }
        // Each row is handed on at most once, so it is moved, never copied.
        const auto dodaj = [&](Red& r, bool prije_razdoblja) {
            r.zapis.insert(u"prije_razdoblja"_s, prije_razdoblja);
            rezultat.append(std::move(r.zapis));
        };
        // The pointer becomes a position while the records are still in place, so the loop below
        // can skip the one already handed on.
        const qsizetype i_prvi = prvi ? prvi - prije.constData() : -1;
        if (prvi)
            dodaj(prije[i_prvi], true);
        for (qsizetype i = 0; i < prije.size(); ++i)
            if (i != i_prvi && prije.at(i).od > prvi_dan && prije.at(i).od < dan_nakon)
                dodaj(prije[i], false);
        for (Red& r : u_razdoblju)
            dodaj(r, false);
        prije.clear();
        u_razdoblju.clear();
    };
    QVariant veza;
    for (QVariantMap& zapis : redovi) {
        // Before the first row veza is invalid and there is nothing to hand on. The last link has
        // no row after it, so the call after the loop closes it.
        if (veza.isValid() && zapis.value(u"artikl_poslovnica_id"_s) != veza)
            zatvori();
        veza = zapis.value(u"artikl_poslovnica_id"_s);
        const auto od = vrijedi_od_zapisa(zapis);
        // A record without a readable day gets an empty text here, but counts as the earliest day
        // when the records are sorted into the period.
        zapis.insert(u"vrijedi_od_dan"_s, od ? od->toString(Qt::ISODate) : u""_s);
        // A comparison of texts, so od_utc has to be written in the same form as vrijeme_izmjene.
        const bool prije_pocetka = zapis.value(u"vrijeme_izmjene"_s).toString() < od_utc;
        (prije_pocetka ? prije : u_razdoblju).append(Red{std::move(zapis), od.value_or(najraniji)});
    }
    redovi.clear();
    zatvori();
    return rezultat;
}

// ---------------------------------------------------------------- checks before an export

QList<QVariantMap> DatabaseManager::pronadji_probleme_prije_izvoza(qint64 prodajno_mjesto_id,
                                                                   const std::optional<QDate>& na_dan)
{
    // Only reads, and returns one entry for each kind of problem found. Entries that concern the
    // business or the point of sale and not articles carry 0 as the number of articles. The two
    // texts below are beginnings of a query, to which the checks add their own conditions.
    const QString dan = na_dan.value_or(Sat::danas()).toString(Qt::ISODate);
    const QString vazeci = _sql_id_vazeceg_zapisa(u"ap.id"_s);
    QList<QVariantMap> problemi;
    const auto dodaj = [&](const QString& tip, const QString& poruka, qint64 broj) {
        problemi.append({{u"tip"_s, tip}, {u"poruka"_s, poruka}, {u"broj_artikala"_s, broj}});
    };
    // Adds an entry only if something was counted, and puts the number in front of the text: 3 and
    // " artikl(a) nema unesen naziv." make one sentence, so each poruka must begin with a blank.
    const auto brojeci = [&](const QString& tip, const QString& sql, const QVariantList& p, const QString& poruka) {
        const qint64 n = _vrijednost(sql, p).toLongLong();
        if (n > 0)
            dodaj(tip, QString::number(n) + poruka, n);
    };
    const QString povezani =
        u"SELECT COUNT(*) FROM artikli a JOIN artikl_poslovnica ap ON ap.artikl_id = a.id "
        "WHERE ap.prodajno_mjesto_id = ? AND a.aktivan = 1"_s;
    // Here the day's question mark comes before the one for the point of sale, whereas povezani
    // has only the latter. The lists of values in the checks follow this order.
    const QString vazece_cijene = u"SELECT COUNT(*) FROM artikl_poslovnica ap JOIN artikli a ON a.id = ap.artikl_id "
                                  "JOIN povijest_cijena pc ON pc.id = "_s +
                                  vazeci + u" WHERE ap.prodajno_mjesto_id = ? AND a.aktivan = 1"_s;

    brojeci(u"nedostaje_jedinica_mjere"_s,
            povezani + u" AND a.vrsta = 'proizvod' AND (a.jedinica_mjere IS NULL OR a.jedinica_mjere = '')"_s,
            {prodajno_mjesto_id}, u" proizvod(a) nema unesenu jedinicu mjere."_s);
    brojeci(u"nulta_cijena"_s, vazece_cijene + u" AND (pc.sidrena_cijena = 0 OR pc.maloprodajna_cijena = 0)"_s,
            {dan, prodajno_mjesto_id}, u" artikl(a) ima cijenu 0,00 €."_s);
    brojeci(u"akcija_veca_od_sidrene"_s,
            vazece_cijene + u" AND pc.poseban_oblik_prodaje = 1 AND pc.maloprodajna_cijena > pc.sidrena_cijena"_s,
            {dan, prodajno_mjesto_id}, u" artikl(a) ima akcijsku cijenu veću od bazne cijene."_s);
    brojeci(u"prazan_naziv"_s, povezani + u" AND (a.naziv IS NULL OR TRIM(a.naziv) = '')"_s, {prodajno_mjesto_id},
            u" artikl(a) nema unesen naziv."_s);
    // Counts active articles with no price record at all for this point of sale, including those
    // that have no link to it yet; that is why it does not start from povezani.
    brojeci(u"bez_cijene"_s,
            u"SELECT COUNT(*) FROM artikli a WHERE a.aktivan = 1 AND NOT EXISTS (SELECT 1 FROM artikl_poslovnica ap "
            "JOIN povijest_cijena pc ON pc.artikl_poslovnica_id = ap.id "
            "WHERE ap.artikl_id = a.id AND ap.prodajno_mjesto_id = ?)"_s,
            {prodajno_mjesto_id},
            u" artikl(a) nema unesenu cijenu za ovo prodajno mjesto — neće se pojaviti u izvozu."_s);
    // Articles that do have records, none of them in force on the day. The subquery stands at the
    // end of the text, so the day is bound after the point of sale. An article counted under
    // bez_cijene cannot be counted here as well.
    brojeci(u"samo_najava"_s,
            povezani + u" AND EXISTS (SELECT 1 FROM povijest_cijena x WHERE x.artikl_poslovnica_id = ap.id) AND "_s +
                vazeci + u" IS NULL"_s,
            {prodajno_mjesto_id, dan},
            u" artikl(a) ima samo najavljenu cijenu — u cjenik ulazi od dana od kojeg cijena vrijedi."_s);

    const auto obrt = dohvati_podatke_o_obrtu();
    if (!obrt || tekst_ili_prazno(obrt->value(u"oib"_s)).isEmpty())
        dodaj(u"nedostaju_podaci_o_obrtu"_s,
              u"Podaci o subjektu (OIB, naziv) nisu uneseni — XML izvoz će imati prazne oib/nazivObrta atribute."_s, 0);
    const auto [identifikator, poruka] = identifikator_za_naziv(obrt);
    if (!identifikator)
        dodaj(u"nedostaje_identifikator"_s, poruka, 0);
    if (const auto mjesto = dohvati_prodajno_mjesto(prodajno_mjesto_id)) {
        const QString oblik = tekst_ili_prazno(mjesto->value(u"oblik_objekta"_s));
        if (STARE_KRATICE_OBLIKA().contains(oblik.trimmed().toUpper()))
            dodaj(u"oblik_kratica"_s,
                  u"Oblik prodajnog mjesta je kratica „"_s + oblik +
                      u"”. Pravilnik traži oblik prema propisu o razvrstavanju (npr. prodavaonica, kiosk, štand) — "
                      "promijenite ga u Postavke → Prodajna mjesta → Uredi."_s,
                  0);
    }
    brojeci(u"nedostaje_sifra_ili_marka"_s,
            povezani + u" AND a.vrsta = 'proizvod' AND (a.sifra IS NULL OR TRIM(a.sifra) = '' "
                       "OR a.marka IS NULL OR TRIM(a.marka) = '')"_s,
            {prodajno_mjesto_id},
            u" proizvod(a) nema unesenu šifru ili marku. Pravilnik ih traži ako su primjenjivi — upišite ih ako ih "
            "artikl ima."_s);
    return problemi;
}

// ---------------------------------------------------------------- differences between points of sale

namespace {

// A compared value: none, a decimal number (compared by value) or a text.
using Usporedivo = std::variant<std::monostate, Iznos, QString>;

// Text that reads as a finite number becomes an Iznos; other text stays text. Values of different
// kinds in the variant are never equal, so a missing unit price differs from one of zero.
Usporedivo _vrijednost_za_usporedbu(const QVariant& v)
{
    if (prazna_vrijednost(v))
        return std::monostate{};
    const QString tekst = tekst_vrijednosti(v);
    if (const auto broj = Iznos::iz_teksta(tekst); broj && broj->je_konacan())
        return *broj;
    return tekst;
}

}  // namespace

// Compares the prices in force among active points of sale. With three of them, an article at 10,
// 10 and 12 € counts as razlicita_cijena; one at 10 € in only two counts as nije_na_svim_mjestima;
// one at 10 and 12 € in only two counts in both. An article without a price anywhere is in
// neither, and with fewer than two points of sale both numbers are 0.
QVariantMap DatabaseManager::razlike_cijena_medu_mjestima(const std::optional<QDate>& na_dan)
{
    const QList<QVariantMap> mjesta = dohvati_prodajna_mjesta();
    qint64 razlicita = 0;
    qint64 nije_svugdje = 0;
    if (mjesta.size() >= 2) {
        QMap<qint64, QList<std::vector<Usporedivo>>> po_artiklu;
        for (const QVariantMap& m : mjesta) {
            for (const QString& vrsta : {u"proizvod"_s, u"usluga"_s}) {
                for (const QVariantMap& red :
                     dohvati_artikle_za_izvoz(vrsta, m.value(u"id"_s).toLongLong(), na_dan)) {
                    std::vector<Usporedivo> n;
                    for (const QString& polje : _POLJA_ISTOG_CJENIKA)
                        n.push_back(_vrijednost_za_usporedbu(red.value(polje)));
                    po_artiklu[red.value(u"artikl_id"_s).toLongLong()].append(n);
                }
            }
        }
        // Each list holds one set of values per point of sale where the article has a price.
        // Comparing with the first is enough: if all equal it, they equal each other.
        for (const auto& n : po_artiklu) {
            if (std::any_of(n.begin(), n.end(), [&](const auto& t) { return t != n.first(); }))
                ++razlicita;
            if (n.size() < mjesta.size())
                ++nije_svugdje;
        }
    }
    return {{u"razlicita_cijena"_s, razlicita}, {u"nije_na_svim_mjestima"_s, nije_svugdje}};
}

// ---------------------------------------------------------------- unpublished changes

std::pair<int, std::optional<QDate>> DatabaseManager::neobjavljene_promjene(const std::optional<QDate>& na_dan)
{
    // Counts links whose price in force took effect after the point of sale's last export, and
    // finds the earliest day of such a change. The effect begins at the later of the time of entry
    // and the start of the valid-from day. With an export on 1 March and a price entered on 20
    // February for 5 March, the start of 5 March is later than the export, so from that day the
    // price counts, with 5 March as its day. Points of sale never exported are not counted.
    const QString dan = na_dan.value_or(Sat::danas()).toString(Qt::ISODate);
    int broj = 0;
    std::optional<QDate> najraniji;
    // Many records share a valid-from day; its start in UTC is worked out once.
    QHash<QDate, QString> pocetci;
    for (const QVariantMap& r :
         _svi(u"SELECT pm.zadnji_izvoz, pc.vrijeme_izmjene, pc.vrijedi_od FROM artikl_poslovnica ap "
              "JOIN prodajno_mjesto pm ON pm.id = ap.prodajno_mjesto_id JOIN artikli a ON a.id = ap.artikl_id "
              "JOIN povijest_cijena pc ON pc.id = "_s +
                  _sql_id_vazeceg_zapisa(u"ap.id"_s) +
                  u" WHERE pm.aktivan = 1 AND pm.zadnji_izvoz IS NOT NULL AND a.aktivan = 1"
                  // Only a link with a record entered after the export, or valid from a day whose
                  // local start may lie after it, can count; the cheap test spares the validity
                  // rule for the many links that have not changed. A local day starts at most 14
                  // hours before its UTC date begins, hence the day of margin.
                  " AND (EXISTS (SELECT 1 FROM povijest_cijena px WHERE px.artikl_poslovnica_id = ap.id"
                  " AND px.vrijeme_izmjene > pm.zadnji_izvoz)"
                  " OR EXISTS (SELECT 1 FROM povijest_cijena px WHERE px.artikl_poslovnica_id = ap.id"
                  " AND px.vrijedi_od >= date(pm.zadnji_izvoz, '-1 day')))"_s,
              {dan})) {
        QString trenutak = r.value(u"vrijeme_izmjene"_s).toString();
        std::optional<QDate> dan_vrijedi_od;
        const QString vrijedi_od = tekst_ili_prazno(r.value(u"vrijedi_od"_s));
        if (!vrijedi_od.isEmpty()) {
            const QDate d = iso_dan(vrijedi_od);
            if (d.isValid()) {
                auto it = pocetci.constFind(d);
                if (it == pocetci.constEnd())
                    it = pocetci.insert(d, pocetak_lokalnog_dana_u_utc(d));
                // Times are compared as texts in one common UTC form. The valid-from day is
                // remembered only if it decides the moment.
                if (it.value() > trenutak) {
                    trenutak = it.value();
                    dan_vrijedi_od = d;
                }
            }
        }
        if (trenutak > r.value(u"zadnji_izvoz"_s).toString()) {
            ++broj;
            // Where the time of entry decides, the day of the change is the local day on which it
            // was entered.
            const std::optional<QDate> dan_promjene = dan_vrijedi_od ? dan_vrijedi_od : utc_u_lokalni_datum(trenutak);
            if (dan_promjene && (!najraniji || *dan_promjene < *najraniji))
                najraniji = dan_promjene;
        }
    }
    return {broj, najraniji};
}

int DatabaseManager::broj_artikala_promijenjenih_nakon_izvoza(const std::optional<QDate>& na_dan)
{
    // The number is one of links: an article changed at two points of sale counts twice.
    return neobjavljene_promjene(na_dan).first;
}

// ---------------------------------------------------------------- upload settings

std::optional<QVariantMap> DatabaseManager::dohvati_postavke_sinkronizacije()
{
    return _jedan(u"SELECT * FROM postavke_sinkronizacije LIMIT 1"_s);
}

// Keeps a single row of settings: updates the one found or inserts the first. The remembered key
// of the SFTP server belongs to a particular server, so it survives only while protocol, host and
// port all stay the same. Changing port 22 to 2222 clears it, changing only the user name does
// not.
void DatabaseManager::spremi_postavke_sinkronizacije(const PostavkeSinkronizacije& p)
{
    const auto sadasnje = dohvati_postavke_sinkronizacije();
    const QVariant protokol = p.protokol ? QVariant(*p.protokol) : QVariant();
    const QVariant host = p.host ? QVariant(*p.host) : QVariant();
    const QVariant port = p.port ? QVariant(*p.port) : QVariant();
    _cursor([&](Kursor& cur) {
        if (sadasnje) {
            const QVariant stari_protokol = sadasnje->value(u"protokol"_s);
            const QVariant stari_port = sadasnje->value(u"port"_s);
            // A missing value matches only a missing value; for the host below, NULL and the empty
            // text count as the same.
            const bool isti_protokol = je_none(stari_protokol) ? !p.protokol
                                                               : (p.protokol && stari_protokol.toString() == *p.protokol);
            const bool isti_port = je_none(stari_port) ? !p.port : (p.port && stari_port.toLongLong() == *p.port);
            const bool isti = isti_protokol && tekst_ili_prazno(sadasnje->value(u"host"_s)) == p.host.value_or(QString()) &&
                              isti_port;
            // The eighth value drives the CASE: 1 keeps the stored key, 0 writes NULL. Both happen
            // in the same statement as the new address, so the new server is never stored beside
            // the old server's key.
            cur.izvrsi(u"UPDATE postavke_sinkronizacije SET protokol = ?, host = ?, port = ?, korisnicko_ime = ?, "
                       "udaljena_putanja = ?, koristi_bearer_token = ?, ne_provjeravaj_certifikat = ?, "
                       "sftp_kljuc_posluzitelja = CASE WHEN ? THEN sftp_kljuc_posluzitelja ELSE NULL END "
                       "WHERE id = ?"_s,
                       {protokol, host, port, p.korisnicko_ime, p.udaljena_putanja, p.koristi_bearer_token ? 1 : 0,
                        p.ne_provjeravaj_certifikat ? 1 : 0, isti ? 1 : 0, sadasnje->value(u"id"_s)});
        } else {
            cur.izvrsi(u"INSERT INTO postavke_sinkronizacije (protokol, host, port, korisnicko_ime, udaljena_putanja, "
                       "koristi_bearer_token, ne_provjeravaj_certifikat) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                       {protokol, host, port, p.korisnicko_ime, p.udaljena_putanja, p.koristi_bearer_token ? 1 : 0,
                        p.ne_provjeravaj_certifikat ? 1 : 0});
        }
    });
}

void DatabaseManager::zapamti_kljuc_sftp_posluzitelja(const QString& zapis)
{
    // Writes only where no key is stored, so the first one remembered stays until
    // zaboravi_kljuc_sftp_posluzitelja or a change of server clears it. Without a row of settings
    // nothing is written and no error is raised.
    _cursor([&](Kursor& cur) {
        cur.izvrsi(u"UPDATE postavke_sinkronizacije SET sftp_kljuc_posluzitelja = ? "
                   "WHERE sftp_kljuc_posluzitelja IS NULL OR sftp_kljuc_posluzitelja = ''"_s,
                   {zapis});
    });
}

void DatabaseManager::zaboravi_kljuc_sftp_posluzitelja()
{
    _cursor([](Kursor& cur) { cur.izvrsi(u"UPDATE postavke_sinkronizacije SET sftp_kljuc_posluzitelja = NULL"_s); });
}

// The time is written after a failure too, so zadnja_sinkronizacija is that of the last attempt
// and not of the last success. The result needs a row of settings to stand in, hence the exception
// without one.
void DatabaseManager::zabiljezi_rezultat_sinkronizacije(bool uspjeh, const QString& greska)
{
    const auto sadasnje = dohvati_postavke_sinkronizacije();
    if (!sadasnje)
        throw NeispravnaVrijednost(
            u"Ne postoje postavke sinkronizacije — spremite ih prije bilježenja rezultata."_s);
    _cursor([&](Kursor& cur) {
        cur.izvrsi(u"UPDATE postavke_sinkronizacije SET zadnja_sinkronizacija = CURRENT_TIMESTAMP, "
                   "zadnja_sinkronizacija_uspjesna = ?, zadnja_greska = ? WHERE id = ?"_s,
                   {uspjeh ? 1 : 0, greska.isNull() ? u""_s : greska, sadasnje->value(u"id"_s)});
    });
}

// ---------------------------------------------------------------- import

namespace {

// Looks only at whether the key is there. A key with an empty or invalid value passes, and it is
// left to the later checks, such as _u_decimal for amounts, to refuse it.
QVariant obavezno(const QVariantMap& m, const QString& kljuc)
{
    const auto it = m.constFind(kljuc);
    if (it == m.constEnd())
        throw NedostajeKljuc(kljuc);
    return it.value();
}

}  // namespace

// Handles all items in one transaction, so a single bad one undoes the whole import. Each item
// either creates an article or fills in empty fields of an existing one, and then adds a price if
// it carries one. The three counts are returned only after a successful commit.
QVariantMap DatabaseManager::uvezi_artikle(qint64 prodajno_mjesto_id, const QList<QVariantMap>& stavke,
                                           const QString& razlog_promjene, const QVariant& napomena,
                                           const QVariant& vrijedi_od)
{
    int novi = 0;
    int cijene = 0;
    int dopunjeni = 0;
    _cursor([&](Kursor& cur) {
        for (const QVariantMap& stavka : stavke) {
            const QVariant id = stavka.value(u"artikl_id"_s);
            qint64 artikl_id = 0;
            if (je_none(id)) {
                const QVariantMap novi_artikl = stavka.value(u"novi_artikl"_s).toMap();
                if (novi_artikl.isEmpty())
                    throw NeispravnaVrijednost(u"Stavka uvoza nema ni postojeći ni novi artikl."_s);
                const QString vrsta = obavezno(novi_artikl, u"vrsta"_s).toString();
                const QString naziv = obavezno(novi_artikl, u"naziv"_s).toString();
                // Empty values are left out, so the columns keep their schema default and not an
                // empty text. vrsta and naziv are passed separately.
                QVariantMap polja;
                for (auto it = novi_artikl.constBegin(); it != novi_artikl.constEnd(); ++it)
                    if (it.key() != u"vrsta"_s && it.key() != u"naziv"_s && !prazna_vrijednost(it.value()))
                        polja.insert(it.key(), it.value());
                artikl_id = _umetni_artikl(cur, vrsta, naziv, polja);
                ++novi;
            } else {
                artikl_id = id.toLongLong();
                // Read again for each item inside the transaction, so a second item for the same
                // article sees the fields that the first one filled in and leaves them alone.
                const auto artikl = cur.jedan(u"SELECT * FROM artikli WHERE id = ?"_s, {artikl_id});
                if (!artikl)
                    throw NeispravnaVrijednost(u"Artikl id=%1 ne postoji."_s.arg(artikl_id));
                // For a service only the unit of measure may be filled in, in line with what
                // _umetni_artikl accepts for it.
                const QStringList dopunjiva = artikl->value(u"vrsta"_s).toString() == u"proizvod"_s
                                                  ? _DOPUNJIVA_POLJA
                                                  : QStringList{u"jedinica_mjere"_s};
                const QVariantMap dopune = stavka.value(u"dopune"_s).toMap();
                bool dopunjen = false;
                // Column names come from the fixed list; the plan promised a fill-in
                // exactly where the same emptiness rule holds.
                for (const QString& polje : dopunjiva) {
                    const QVariant vrijednost = dopune.value(polje);
                    if (prazna_vrijednost(vrijednost) || !polje_prazno_za_dopunu(artikl->value(polje)))
                        continue;
                    cur.izvrsi(u"UPDATE artikli SET %1 = ? WHERE id = ?"_s.arg(polje), {vrijednost, artikl_id});
                    // An article counts once per item, however many of its fields were filled in.
                    dopunjen = dopunjen || cur.promijenjeno() > 0;
                }
                if (dopunjen)
                    ++dopunjeni;
            }
            const QVariantMap cijena = stavka.value(u"cijena"_s).toMap();
            // An item without a price still creates or completes the article, but makes no link to
            // the point of sale.
            if (cijena.isEmpty())
                continue;
            const qint64 veza = _osiguraj_vezu(cur, artikl_id, prodajno_mjesto_id);
            // The reason, the note and the valid-from day are the same for all items. A day in the
            // past is refused at the first price and ends the whole import.
            _umetni_cijenu(cur, veza,
                           {.referentni_datum = obavezno(cijena, u"referentni_datum"_s),
                            .sidrena_cijena = obavezno(cijena, u"sidrena_cijena"_s),
                            .maloprodajna_cijena = obavezno(cijena, u"maloprodajna_cijena"_s),
                            .cijena_po_jedinici_mjere = cijena.value(u"cijena_po_jedinici_mjere"_s),
                            .razlog_promjene = razlog_promjene,
                            .napomena = napomena,
                            .vrijedi_od = vrijedi_od});
            ++cijene;
        }
    });
    return {{u"novi_artikli"_s, novi}, {u"nove_cijene"_s, cijene}, {u"dopunjeni_artikli"_s, dopunjeni}};
}

// ---------------------------------------------------------------- configuration

std::optional<QString> DatabaseManager::dohvati_konfiguraciju(const QString& kljuc)
{
    const auto red = _jedan(u"SELECT vrijednost FROM konfiguracija WHERE kljuc = ?"_s, {kljuc});
    // A missing key and a stored NULL both give no value. The empty text is returned as a value,
    // so je_uvjeti_prihvaceni tests for it separately.
    if (!red || je_none(red->value(u"vrijednost"_s)))
        return std::nullopt;
    return red->value(u"vrijednost"_s).toString();
}

void DatabaseManager::postavi_konfiguraciju(const QString& kljuc, const QString& vrijednost)
{
    _cursor([&](Kursor& cur) {
        cur.izvrsi(u"INSERT INTO konfiguracija (kljuc, vrijednost) VALUES (?, ?) "
                   "ON CONFLICT (kljuc) DO UPDATE SET vrijednost = excluded.vrijednost"_s,
                   {kljuc, vrijednost});
    });
}

bool DatabaseManager::je_uvjeti_prihvaceni()
{
    const auto v = dohvati_konfiguraciju(u"uvjeti_prihvaceni_datum"_s);
    return v && !v->isEmpty();
}

void DatabaseManager::oznaci_uvjete_prihvacenima()
{
    // Taken once, so the seconds and the milliseconds belong to the same moment.
    const QDateTime sada = Sat::sada();
    QString tekst = sada.toString(u"yyyy-MM-ddTHH:mm:ss"_s);
    const int ms = sada.time().msec();
    // The fraction is written with six digits and left out when it is zero: 250 ms gives
    // ".250000", 5 ms gives ".005000".
    if (ms != 0)
        tekst += u".%1"_s.arg(ms * 1000, 6, 10, QChar(u'0'));
    postavi_konfiguraciju(u"uvjeti_prihvaceni_datum"_s, tekst);
}

// ---------------------------------------------------------------- business subject

std::optional<QVariantMap> DatabaseManager::dohvati_podatke_o_obrtu()
{
    return _jedan(u"SELECT * FROM poslovni_subjekt LIMIT 1"_s);
}

// For vrsta_subjekta and maticni_broj no value means that the stored one is kept; the other fields
// are overwritten as given, even with an empty text. Writes to the one existing row or inserts it.
void DatabaseManager::azuriraj_osnovne_podatke_o_obrtu(const QString& oib, const QString& naziv_subjekta,
                                                       const QString& email, const QString& adresa_obrta,
                                                       const QString& mjesto_obrta,
                                                       const std::optional<QString>& vrsta_subjekta,
                                                       const std::optional<QString>& maticni_broj)
{
    const auto sadasnji = dohvati_podatke_o_obrtu();
    // The empty text is refused as well; leaving the kind as it is takes std::nullopt.
    if (vrsta_subjekta && *vrsta_subjekta != u"pravna"_s && *vrsta_subjekta != u"fizicka"_s)
        throw NeispravnaVrijednost(u"Nepoznata vrsta subjekta: '%1'"_s.arg(*vrsta_subjekta));
    QVariant vrsta = vrsta_subjekta ? QVariant(*vrsta_subjekta)
                                    : (sadasnji ? sadasnji->value(u"vrsta_subjekta"_s) : QVariant());
    QVariant broj = maticni_broj ? QVariant(*maticni_broj)
                                 : (sadasnji ? sadasnji->value(u"maticni_broj"_s) : QVariant());
    // Decided after the kind is settled, so a stored 'pravna' also clears a number given in this
    // call.
    if (!je_none(vrsta) && vrsta.toString() == u"pravna"_s)
        broj = QVariant();
    // Blanks around the number are cut off, and a number of blanks only becomes NULL.
    if (!je_none(broj)) {
        const QString t = broj.toString().trimmed();
        broj = t.isEmpty() ? QVariant() : QVariant(t);
    }
    const QVariantList vrijednosti = {oib, naziv_subjekta, email, adresa_obrta, mjesto_obrta, vrsta, broj};
    _cursor([&](Kursor& cur) {
        if (sadasnji) {
            QVariantList p = vrijednosti;
            p.append(sadasnji->value(u"id"_s));
            cur.izvrsi(u"UPDATE poslovni_subjekt SET oib = ?, naziv_subjekta = ?, email = ?, adresa_obrta = ?, "
                       "mjesto_obrta = ?, vrsta_subjekta = ?, maticni_broj = ? WHERE id = ?"_s,
                       p);
        } else {
            cur.izvrsi(u"INSERT INTO poslovni_subjekt (oib, naziv_subjekta, email, adresa_obrta, mjesto_obrta, "
                       "vrsta_subjekta, maticni_broj) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                       vrijednosti);
        }
    });
}

// ---------------------------------------------------------------- registers

qint64 DatabaseManager::zabiljezi_izradu_datoteke(qint64 prodajno_mjesto_id, const QString& putanja,
                                                  const QString& vrsta, const QString& format_izvoza,
                                                  qint64 broj_stavki)
{
    // The file is read before the transaction begins, so a large one does not keep the database
    // locked meanwhile. It must therefore already stand at putanja in its final form.
    const auto [sha256, velicina] = otisak_datoteke(putanja);
    const QString naziv = QFileInfo(putanja).fileName();
    qint64 id = 0;
    // The entry in the register and the mark on the point of sale are written together; if either
    // fails, neither remains.
    _cursor([&](Kursor& cur) {
        cur.izvrsi(u"INSERT INTO evidencija_datoteka (prodajno_mjesto_id, naziv_datoteke, vrsta, format, "
                   "broj_stavki, velicina, sha256) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                   {prodajno_mjesto_id, naziv, vrsta, format_izvoza, broj_stavki, velicina, sha256});
        id = cur.zadnji_id();
        // The file now exists: only now does the point of sale count as exported.
        cur.izvrsi(u"UPDATE prodajno_mjesto SET zadnji_izvoz = CURRENT_TIMESTAMP WHERE id = ?"_s,
                   {prodajno_mjesto_id});
    });
    return id;
}

// Each attempt gets a row of its own, failed ones too, and earlier rows are not changed. An empty
// error text is stored as NULL.
qint64 DatabaseManager::zabiljezi_slanje_datoteke(qint64 datoteka_id, const QString& protokol,
                                                  const QString& odrediste, bool uspjeh, const QString& greska)
{
    qint64 id = 0;
    _cursor([&](Kursor& cur) {
        cur.izvrsi(u"INSERT INTO evidencija_slanja (datoteka_id, protokol, odrediste, uspjeh, greska) "
                   "VALUES (?, ?, ?, ?, ?)"_s,
                   {datoteka_id, protokol, odrediste, uspjeh ? 1 : 0, greska.isEmpty() ? QVariant() : greska});
        id = cur.zadnji_id();
    });
    return id;
}

// Lists a point of sale's files, newest first, with the outcome of the last attempt to send each
// one. The period includes od_utc and excludes do_utc, so adjoining periods do not share a file.
// Conditions and values are added in the same order, which keeps the question marks matched.
QList<QVariantMap> DatabaseManager::dohvati_evidenciju_datoteka(qint64 prodajno_mjesto_id,
                                                                const FilterEvidencije& filter)
{
    QStringList uvjeti = {u"ed.prodajno_mjesto_id = ?"_s};
    QVariantList p = {prodajno_mjesto_id};
    if (filter.od_utc) {
        uvjeti.append(u"ed.vrijeme_izrade >= ?"_s);
        p.append(*filter.od_utc);
    }
    if (filter.do_utc) {
        uvjeti.append(u"ed.vrijeme_izrade < ?"_s);
        p.append(*filter.do_utc);
    }
    // An empty list of formats means no limit on the format; IN () with nothing in it would match
    // no file.
    if (!filter.formati.isEmpty()) {
        for (const QString& f : filter.formati)
            p.append(f);
        uvjeti.append(u"ed.format IN (%1)"_s.arg(upitnici(filter.formati.size())));
    }
    // The last attempt is the one with the highest id. The LEFT JOIN keeps files that were never
    // sent, with NULL in the zadnje_slanje columns and 0 successful attempts. A file sent
    // successfully and then once without success shows the failure beside a count of 1.
    QString sql =
        u"SELECT ed.*, zs.vrijeme AS zadnje_slanje_vrijeme, zs.uspjeh AS zadnje_slanje_uspjeh, "
        "zs.protokol AS zadnje_slanje_protokol, zs.odrediste AS zadnje_slanje_odrediste, "
        "zs.greska AS zadnje_slanje_greska, "
        "(SELECT COUNT(*) FROM evidencija_slanja u WHERE u.datoteka_id = ed.id AND u.uspjeh = 1) "
        "AS broj_uspjesnih_slanja "
        "FROM evidencija_datoteka ed "
        "LEFT JOIN evidencija_slanja zs ON zs.id = "
        "(SELECT MAX(s.id) FROM evidencija_slanja s WHERE s.datoteka_id = ed.id) "
        "WHERE "_s +
        uvjeti.join(u" AND "_s) + u" ORDER BY ed.id DESC"_s;
    // LIMIT is the last question mark in the text, so its value is appended after those of the
    // conditions.
    if (filter.najvise) {
        sql += u" LIMIT ?"_s;
        p.append(*filter.najvise);
    }
    return _svi(sql, p);
}

}  // namespace brivo::core
