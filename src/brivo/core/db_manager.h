#pragma once

#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include <QDate>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "brivo/core/greska.h"
#include "brivo/core/iznos.h"
#include "brivo/core/najniza_cijena.h"

struct sqlite3;

// The one gateway to the application's SQLite database. Every call comes from
// the thread that opened it; reads run on the connection directly, every
// write runs in one explicit transaction. A record is a QVariantMap keyed by
// column name, with values exactly as stored (an empty QVariant is NULL).
namespace brivo::core {

inline constexpr char APP_NAME[] = "Brivo";
inline constexpr char APP_AUTHOR[] = "Dravonest";
inline constexpr char DB_FILENAME[] = "brivo.db";

// Full path of brivo.db in the per-user data folder; creates the folder (and
// its parents) on every call. Throws std::filesystem::filesystem_error (or
// std::runtime_error when no home folder is known) when that cannot be done.
QString get_db_path();

// ---------------------------------------------------------------- errors

// An error that SQLite reported (constraint, trigger, busy, closed database,
// a file that is no database). kod() is SQLite's extended result code.
class GreskaBaze : public Greska {
public:
    GreskaBaze(int kod, const QString& poruka_sqlite);
    int kod() const { return _kod; }
    const QString& poruka_sqlite() const { return _poruka_sqlite; }

private:
    int _kod;
    QString _poruka_sqlite;
};

// A refused argument, or a missing row that an operation needs.
class NeispravnaVrijednost : public Greska {
public:
    using Greska::Greska;
};

// Deleting an article or a point of sale that has left a trace.
class BrisanjeNijeDopusteno : public NeispravnaVrijednost {
public:
    using NeispravnaVrijednost::NeispravnaVrijednost;
};

// A required key missing from a map handed in by a caller (an import item).
class NedostajeKljuc : public Greska {
public:
    explicit NedostajeKljuc(const QString& kljuc);
    const QString& kljuc() const { return _kljuc; }

private:
    QString _kljuc;
};

// The schema script is not where the program looks for it, or cannot be read.
class ShemaNedostupna : public Greska {
public:
    using Greska::Greska;
};

// The database was written by a newer program; it is left untouched.
class NovijaVerzijaBaze : public Greska {
public:
    NovijaVerzijaBaze(int verzija_baze, int verzija_aplikacije);
    int verzija_baze;
    int verzija_aplikacije;
};

// ---------------------------------------------------------------- schema

class Kursor;

struct Migracija {
    int broj;
    QString opis;
    void (*funkcija)(sqlite3* conn, const QString& shema_sql);
};

// Numbered migrations in ascending order; the last number is the newest version.
const QList<Migracija>& _MIGRACIJE();
inline constexpr int SHEMA_VERZIJA = 2;

struct DopunaStupca {
    const char* tablica;
    const char* stupac;
    const char* deklaracija;
};

// Columns added to existing tables after the first release, in order.
const QList<DopunaStupca>& dopune_po_tablici();

// The statement that creates trigger `naziv`, cut out of the script text.
QString _sql_okidaca(const QString& shema_sql, const QString& naziv);
void _obnovi_okidace(sqlite3* conn, const QString& shema_sql, const QStringList& nazivi);
void _migracija_1_brisanje_bez_povijesti(sqlite3* conn, const QString& shema_sql);
void _migracija_2_rok_objave_11h(sqlite3* conn, const QString& shema_sql);

// Old abbreviations of the form of a point of sale, flagged before an export.
const QSet<QString>& STARE_KRATICE_OBLIKA();

// ---------------------------------------------------------------- value rules

// Day from which a price record `pz` is valid, inside SQL.
inline constexpr char _SQL_VRIJEDI_OD[] = "COALESCE(pz.vrijedi_od, date(pz.vrijeme_izmjene, 'localtime'))";

// Scalar subquery giving the id of the record of link `izraz_veze` that is
// valid on the day bound to its "?" (after the link's "?" when that is one).
QString _sql_id_vazeceg_zapisa(const QString& izraz_veze);

// The amount rule: the value's decimal text (a double through its shortest
// text) brought to two places half-up. Throws NeispravnaVrijednost for no
// value and for anything that is no decimal number.
Iznos _u_decimal(const QVariant& vrijednost);

// A day from a QDate, a QDateTime (its date, no zone shift) or an ISO text
// (its first ten characters). Throws NeispravnaVrijednost otherwise.
QDate _u_datum(const QVariant& vrijednost);

// The local day from which a price record is valid: its vrijedi_od, else the
// local day of its entry moment; none when neither can be read.
std::optional<QDate> vrijedi_od_zapisa(const QVariantMap& zapis);

// Whether two price records carry the same price: reference day, the three
// amounts at two places, special-sale flag and exact name, currency.
bool _ista_cijena(const QVariantMap& a, const QVariantMap& b);

// The stored value of an article field counts as empty, so an import may fill
// it: NULL, or a text that is empty once white space is trimmed at both ends.
// The import plan and the import writer both decide with this one rule.
bool polje_prazno_za_dopunu(const QVariant& pohranjeno);

// ---------------------------------------------------------------- inputs

// One new price record. Amounts may be numbers or decimal texts; an empty
// QVariant is "not given".
struct NovaCijena {
    QVariant referentni_datum = {};
    QVariant sidrena_cijena = {};
    QVariant maloprodajna_cijena = {};
    QVariant cijena_po_jedinici_mjere = {};
    bool poseban_oblik_prodaje = false;
    QVariant naziv_posebnog_oblika = {};
    QString valuta = QStringLiteral("EUR");
    QVariant razlog_promjene = {};
    QVariant napomena = {};
    QVariant vrijedi_od = {};
};

// Bounds of a register query; an unset member sets no bound.
struct FilterEvidencije {
    std::optional<QString> od_utc = {};
    std::optional<QString> do_utc = {};
    QStringList formati = {};
    std::optional<qint64> najvise = {};
};

// The non-secret upload settings of one save; passwords and tokens never come here.
struct PostavkeSinkronizacije {
    std::optional<QString> protokol = {};
    std::optional<QString> host = QString();
    std::optional<qint64> port = {};
    QString korisnicko_ime = {};
    QString udaljena_putanja = {};
    bool koristi_bearer_token = false;
    bool ne_provjeravaj_certifikat = false;
};

// ---------------------------------------------------------------- gateway

class DatabaseManager {
public:
    // Opens db_path, or the default file when it is empty. Throws
    // NovijaVerzijaBaze for a database of a newer schema (left untouched);
    // ShemaNedostupna, GreskaBaze, another Greska or the data-folder error of
    // get_db_path() for every other failure, with the file closed again.
    explicit DatabaseManager(const QString& db_path = {});
    // Leaving the scope closes the database.
    ~DatabaseManager();
    DatabaseManager(const DatabaseManager&) = delete;
    DatabaseManager& operator=(const DatabaseManager&) = delete;

    // Closes the connection; a second call does nothing. Every later call fails.
    void close();
    const QString& db_path() const { return _db_path; }
    // The raw connection, for the backup functions and benchmarks; nullptr once closed.
    sqlite3* conn() const { return _conn; }

    int verzija_sheme();

    // Articles. Named fields outside the accepted set are dropped silently.
    static const QStringList _ARTIKL_POLJA_ZAJEDNICKA;
    static const QStringList _ARTIKL_POLJA_PROIZVOD;
    qint64 dodaj_artikl(const QString& vrsta, const QString& naziv, const QVariantMap& polja = {});
    void azuriraj_artikl(qint64 artikl_id, const QVariantMap& polja);
    void deaktiviraj_artikl(qint64 artikl_id);
    void aktiviraj_artikl(qint64 artikl_id);
    void obrisi_artikl(qint64 artikl_id);
    QSet<qint64> artikli_s_cijenama();
    std::optional<QVariantMap> dohvati_artikl(qint64 artikl_id);
    QList<QVariantMap> dohvati_artikle(const std::optional<QString>& vrsta = std::nullopt,
                                       bool ukljuci_neaktivne = false);

    // Points of sale and export counters.
    static const QStringList _PRODAJNO_MJESTO_POLJA;
    static const QString _KLJUC_BROJ_POHRANE_ZA_SVA;
    qint64 dodaj_prodajno_mjesto(const QString& oblik_objekta, const QString& adresa,
                                 const QString& oznaka_objekta);
    QList<QVariantMap> dohvati_prodajna_mjesta(bool ukljuci_neaktivne = false);
    std::optional<QVariantMap> dohvati_prodajno_mjesto(qint64 prodajno_mjesto_id);
    void azuriraj_prodajno_mjesto(qint64 prodajno_mjesto_id, const QVariantMap& polja);
    void deaktiviraj_prodajno_mjesto(qint64 prodajno_mjesto_id);
    void aktiviraj_prodajno_mjesto(qint64 prodajno_mjesto_id);
    QSet<qint64> prodajna_mjesta_s_tragom();
    void obrisi_prodajno_mjesto(qint64 prodajno_mjesto_id);
    void oznaci_izvoz_svih_mjesta();
    // The next storage number of the point of sale. Its last-export stamp is
    // not moved here: registering the finished file does that, so a failed
    // export leaves the stamp as it was.
    qint64 povecaj_i_dohvati_broj_pohrane(qint64 prodajno_mjesto_id);
    qint64 povecaj_i_dohvati_broj_pohrane_za_sva();
    std::optional<QString> dohvati_zadnji_izvoz();

    // Article–point-of-sale links.
    qint64 poveži_artikl_s_poslovnicom(qint64 artikl_id, qint64 prodajno_mjesto_id, bool dostupno = true);
    qint64 osiguraj_vezu_s_poslovnicom(qint64 artikl_id, qint64 prodajno_mjesto_id);
    QMap<qint64, QVariantMap> osiguraj_veze_za_mjesto(qint64 prodajno_mjesto_id);
    std::optional<QVariantMap> dohvati_artikl_za_vezu(qint64 artikl_poslovnica_id);
    void azuriraj_dostupnost(qint64 artikl_poslovnica_id, bool dostupno);
    std::optional<QVariantMap> dohvati_artikl_poslovnicu(qint64 artikl_id, qint64 prodajno_mjesto_id);

    // Prices: appended, never changed. The current price is the one valid today.
    qint64 dodaj_cijenu(qint64 artikl_poslovnica_id, const NovaCijena& cijena);
    std::optional<QVariantMap> dohvati_trenutnu_cijenu(qint64 artikl_poslovnica_id,
                                                       const std::optional<QDate>& na_dan = std::nullopt);

    // Rows of a price-list export valid on a day (today by default), and the
    // price valid on a day of every article of a point of sale.
    QList<QVariantMap> dohvati_artikle_za_izvoz(const QString& vrsta, qint64 prodajno_mjesto_id,
                                                const std::optional<QDate>& na_dan = std::nullopt);
    // The day segments of one link's whole history, announcements included.
    std::vector<Odsjecak> vremenska_crta_cijena(qint64 artikl_poslovnica_id);
    QMap<qint64, QVariantMap> dohvati_cijene_na_dan(qint64 prodajno_mjesto_id,
                                                    const std::optional<QDate>& na_dan = std::nullopt);

    // Announced price changes: per later day the record entered last, kept
    // only where it changes the price of the day before.
    QList<QVariantMap> dohvati_najavljene_promjene(qint64 artikl_poslovnica_id,
                                                   const std::optional<QDate>& danas = std::nullopt);
    QMap<qint64, QList<QVariantMap>> dohvati_najave_za_mjesto(qint64 prodajno_mjesto_id,
                                                              const std::optional<QDate>& danas = std::nullopt);
    // Appends today's price for every later day whose price differs from it;
    // returns how many records were appended.
    int ponisti_najavljene_promjene(qint64 artikl_poslovnica_id, const std::optional<QDate>& danas = std::nullopt);

    // Price history of one link in entry order, optionally bounded by entry
    // moment (a QDate bound is its ISO text), and the inspection-report rows
    // of a point of sale for the UTC period [od_utc, do_utc).
    QList<QVariantMap> dohvati_povijest_cijena(qint64 artikl_poslovnica_id, const QVariant& od_datuma = {},
                                               const QVariant& do_datuma = {});
    QList<QVariantMap> dohvati_povijest_za_izvjesce(qint64 prodajno_mjesto_id, const QString& od_utc,
                                                    const QString& do_utc);

    // Warnings before an export, in their fixed order: {tip, poruka, broj_artikala}.
    QList<QVariantMap> pronadji_probleme_prije_izvoza(qint64 prodajno_mjesto_id,
                                                      const std::optional<QDate>& na_dan = std::nullopt);

    // {razlicita_cijena, nije_na_svim_mjestima} over the active points of sale.
    static const QStringList _POLJA_ISTOG_CJENIKA;
    QVariantMap razlike_cijena_medu_mjestima(const std::optional<QDate>& na_dan = std::nullopt);

    // How many prices at exported points of sale began to apply after that
    // point of sale's last export, and the local day of the earliest of them.
    std::pair<int, std::optional<QDate>> neobjavljene_promjene(const std::optional<QDate>& na_dan = std::nullopt);
    int broj_artikala_promijenjenih_nakon_izvoza(const std::optional<QDate>& na_dan = std::nullopt);

    // Upload settings. A remembered SFTP host key is never replaced by another;
    // a save that changes protocol, host or port forgets it.
    std::optional<QVariantMap> dohvati_postavke_sinkronizacije();
    void spremi_postavke_sinkronizacije(const PostavkeSinkronizacije& postavke);
    void zapamti_kljuc_sftp_posluzitelja(const QString& zapis);
    void zaboravi_kljuc_sftp_posluzitelja();
    void zabiljezi_rezultat_sinkronizacije(bool uspjeh, const QString& greska = {});

    // Writes a prepared import in one transaction, all or nothing. Each item
    // (stavka_upisa) has artikl_id or novi_artikl, optional dopune (fill-ins
    // for fields that polje_prazno_za_dopunu finds empty) and an optional
    // cijena. Returns {novi_artikli, nove_cijene, dopunjeni_artikli}.
    static const QStringList _DOPUNJIVA_POLJA;
    QVariantMap uvezi_artikle(qint64 prodajno_mjesto_id, const QList<QVariantMap>& stavke,
                              const QString& razlog_promjene, const QVariant& napomena = {},
                              const QVariant& vrijedi_od = {});

    // Configuration keys and the terms of use.
    std::optional<QString> dohvati_konfiguraciju(const QString& kljuc);
    void postavi_konfiguraciju(const QString& kljuc, const QString& vrijednost);
    bool je_uvjeti_prihvaceni();
    void oznaci_uvjete_prihvacenima();

    // The business subject.
    std::optional<QVariantMap> dohvati_podatke_o_obrtu();
    void azuriraj_osnovne_podatke_o_obrtu(const QString& oib, const QString& naziv_subjekta,
                                          const QString& email = {}, const QString& adresa_obrta = {},
                                          const QString& mjesto_obrta = {},
                                          const std::optional<QString>& vrsta_subjekta = std::nullopt,
                                          const std::optional<QString>& maticni_broj = std::nullopt);

    // File and upload registers. Registering a file also stamps its point of
    // sale's last export, since only then does the file exist.
    qint64 zabiljezi_izradu_datoteke(qint64 prodajno_mjesto_id, const QString& putanja, const QString& vrsta,
                                     const QString& format_izvoza, qint64 broj_stavki);
    qint64 zabiljezi_slanje_datoteke(qint64 datoteka_id, const QString& protokol, const QString& odrediste,
                                     bool uspjeh, const QString& greska = {});
    QList<QVariantMap> dohvati_evidenciju_datoteka(qint64 prodajno_mjesto_id, const FilterEvidencije& filter = {});

protected:
    // The standard write transaction: BEGIN, the block, COMMIT; on any error
    // ROLLBACK and the same error again.
    void _cursor(const std::function<void(Kursor&)>& blok);
    // The immediate transaction: the write lock from the first statement on.
    void _odmah(const std::function<void(Kursor&)>& blok);

    // UPDATE of the row `id` in `tablica`: only the columns of `stupci` that
    // `polja` carries, so no caller's key ever becomes a column name; with
    // none of them present nothing runs.
    void _azuriraj_polja(const QString& tablica, const QStringList& stupci, qint64 id, const QVariantMap& polja);

    static qint64 _umetni_artikl(Kursor& cur, const QString& vrsta, const QString& naziv, const QVariantMap& polja);
    static qint64 _osiguraj_vezu(Kursor& cur, qint64 artikl_id, qint64 prodajno_mjesto_id);
    // The day records of a link after `danas`, and those of them that change the price.
    QList<QVariantMap> _najave_po_danu(qint64 artikl_poslovnica_id, const QDate& danas);
    static QList<QVariantMap> _stvarne_promjene(const std::optional<QVariantMap>& danasnja,
                                                const QList<QVariantMap>& najave_po_danu);
    // Adds najniza_cijena_30 (a NajnizaCijena, or empty) to the special-sale rows.
    void _dodaj_najnize_cijene(QList<QVariantMap>& artikli, const QDate& dan);
    static qint64 _umetni_cijenu(Kursor& cur, qint64 artikl_poslovnica_id, const NovaCijena& cijena);

    void _init_schema();
    void _primijeni_migracije(int od_verzije, const QString& shema_sql);
    void _migriraj_shemu();
    void _seed_defaults();

    // Reads outside any transaction.
    QList<QVariantMap> _svi(const QString& sql, const QVariantList& parametri = {});
    std::optional<QVariantMap> _jedan(const QString& sql, const QVariantList& parametri = {});
    QVariant _vrijednost(const QString& sql, const QVariantList& parametri = {});
    // A statement outside any transaction (schema steps only).
    void _izvrsi(const QString& sql, const QVariantList& parametri = {});
    sqlite3* _veza();

private:
    QString _db_path;
    sqlite3* _conn = nullptr;
    std::thread::id _nit;
};

// The cursor of one open transaction: statements with positional "?" values.
class Kursor {
public:
    explicit Kursor(sqlite3* conn) : _conn(conn) {}
    void izvrsi(const QString& sql, const QVariantList& parametri = {});
    std::optional<QVariantMap> jedan(const QString& sql, const QVariantList& parametri = {});
    QList<QVariantMap> svi(const QString& sql, const QVariantList& parametri = {});
    qint64 zadnji_id() const;
    int promijenjeno() const { return _promijenjeno; }
    sqlite3* conn() const { return _conn; }

private:
    sqlite3* _conn;
    int _promijenjeno = 0;
};

}  // namespace brivo::core
