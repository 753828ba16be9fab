#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QDate>
#include <QMap>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "brivo/core/greska.h"
#include "brivo/core/iznos.h"

class QByteArray;

// Import of articles and prices from the program's own ".brivo" file: reading
// and validating the file, the plan that compares it with the database, applying
// that plan in one transaction and the review CSV.
namespace brivo::core {

class DatabaseManager;

// A whole-file fault: the text is the complete message for the user.
class UvozGreska : public Greska {
public:
    using Greska::Greska;
};

inline const QString FORMAT = QStringLiteral("brivo-uvoz");
inline const QList<int> PODRZANE_VERZIJE = {1};
inline const QString EKSTENZIJA = QStringLiteral(".brivo");
inline constexpr qint64 NAJVECA_VELICINA_B = 20971520;
inline constexpr int NAJVISE_STAVKI = 20000;
inline const Iznos NAJVECA_CIJENA = *Iznos::iz_teksta(u"999999.99");
// Nesting deeper than this is refused as a JSON fault; a valid file needs three levels.
inline constexpr int NAJVECA_DUBINA_JSONA = 64;

struct StavkaUvoza {
    int redak = 0;
    std::optional<QString> vrsta;
    std::optional<QString> naziv;
    std::optional<QString> sifra;
    std::optional<QString> barkod;
    std::optional<QString> marka;
    std::optional<QString> jedinica_mjere;
    std::optional<QString> neto_kolicina;
    std::optional<Iznos> mpc;
    std::optional<Iznos> cijena_na_referentni_dan;
    std::optional<Iznos> cijena_po_jedinici_mjere;
    std::optional<QDate> referentni_datum;
    QStringList greske;
};

struct UvoznaDatoteka {
    QString naziv_datoteke;
    int verzija = 1;
    QString izradjeno;
    QString izvor;
    std::optional<QDate> referentni_datum;
    std::vector<StavkaUvoza> stavke;
};

// Reads the file at `putanja`; throws UvozGreska for every whole-file fault.
UvoznaDatoteka ucitaj_datoteku(const QString& putanja);
// The file's bytes as read: one leading byte-order mark is skipped, then they
// must be UTF-8. Throws UvozGreska.
UvoznaDatoteka ucitaj_iz_bajtova(const QByteArray& bajtovi, const QString& naziv_datoteke = {});
// The decoded JSON text. Throws UvozGreska.
UvoznaDatoteka ucitaj_iz_teksta(const QString& tekst, const QString& naziv_datoteke = {});

// The first n characters (code points); the whole text when shorter.
QString _prvih_znakova(const QString& s, qsizetype n);
// Trimmed, every inner run of white space made one blank.
QString _sazmi(const QString& s);
// Without any white space, inner white space too.
QString _bez_bjelina(const QString& s);
// The cause of a failed file operation, in Croatian where it is a common one.
QString _opis_greske_sustava(int broj);

// ---- The plan -------------------------------------------------------------

inline const QString STATUS_NOVI = QStringLiteral("novi");
inline const QString STATUS_PROMJENA = QStringLiteral("promjena");
inline const QString STATUS_BEZ_PROMJENE = QStringLiteral("bez_promjene");
inline const QString STATUS_ODBIJENO = QStringLiteral("odbijeno");
// Status value to display name, in the order of the statuses.
const QList<std::pair<QString, QString>>& NAZIVI_STATUSA();
QString naziv_statusa(const QString& status);

// In the maps below amounts are carried as their exact decimal text ("12.50"),
// which the database's amount rule reads without loss.
struct StavkaPlana {
    const StavkaUvoza* stavka = nullptr;  // points into the plan's file
    QString status;
    QStringList poruke;
    std::optional<qint64> artikl_id;
    std::optional<QVariantMap> novi_artikl;
    QVariantMap dopune;
    std::optional<QVariantMap> stara_cijena;
    std::optional<QVariantMap> nova_cijena;
    bool bazna_pretpostavljena = false;
};

struct PlanUvoza {
    std::shared_ptr<const UvoznaDatoteka> datoteka;
    qint64 prodajno_mjesto_id = 0;
    QDate vrijedi_od;
    std::vector<StavkaPlana> stavke;

    int broj(const QString& status) const;
    int broj_pretpostavljenih_baznih() const;
    bool ima_upisa() const;
};

// Compares the file with the database for one point of sale; writes nothing.
// Database errors reach the caller.
PlanUvoza pripremi_plan(DatabaseManager& baza, std::shared_ptr<const UvoznaDatoteka> datoteka,
                        qint64 prodajno_mjesto_id,
                        std::optional<QDate> referentni_datum_proizvoda = std::nullopt,
                        std::optional<QDate> vrijedi_od = std::nullopt);

// A reference date kept in the settings as YYYY-MM-DD; a missing, empty or
// unreadable value gives `zadano`. The plan and the import dialog read the
// settings with this one rule, so both stand on the same day.
QDate _datum_iz_konfiguracije(const std::optional<QString>& vrijednost, QDate zadano);
inline const QDate ZADANI_REFERENTNI_DATUM_NOVI{2026, 9, 10};
inline const QDate ZADANI_REFERENTNI_DATUM_POSTOJECI{2025, 5, 2};

// What the plan reads from the database, already read: the two configured
// reference dates (texts or no value), every article (inactive ones included)
// in name order and the price records valid on the plan's day by article id.
struct PodaciZaPlan {
    std::optional<QString> referentni_datum_novi;
    std::optional<QString> referentni_datum_postojeci;
    QList<QVariantMap> artikli;
    QMap<qint64, QVariantMap> cijene;
};
PlanUvoza pripremi_plan_iz_podataka(const PodaciZaPlan& podaci, std::shared_ptr<const UvoznaDatoteka> datoteka,
                                    qint64 prodajno_mjesto_id, std::optional<QDate> referentni_datum_proizvoda,
                                    QDate dan);

// Matching keys: the name collapsed and case-folded, the code collapsed, the
// barcode without any white space.
QString _kljuc_naziva(const QVariant& naziv);
QString _kod(const QVariant& vrijednost);
QString _bk(const QVariant& vrijednost);
QString _prikaz_datuma(QDate d);

// ---- Applying and the review -----------------------------------------------

// Writes the plan in one transaction; returns the counts novi_artikli,
// nove_cijene and dopunjeni_artikli. Errors of the database reach the caller
// after it rolled everything back.
QVariantMap provedi_plan(DatabaseManager& baza, const PlanUvoza& plan);
// The rows handed to the database and the change reason and note of every price.
QList<QVariantMap> _redovi_upisa(const PlanUvoza& plan);
QString _razlog_promjene(const PlanUvoza& plan, QDate danas);
std::optional<QString> _napomena(const PlanUvoza& plan);

// Writes every item of the plan as a review CSV; throws Greska with the file
// system's description when the file cannot be written.
void spremi_pregled_csv(const PlanUvoza& plan, const QString& putanja);
QString _cijena_za_csv(const QVariant& vrijednost);

}  // namespace brivo::core
