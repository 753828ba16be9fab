// The import plan, applying it and the review CSV: the part of the import
// module that works with the database's records.
#include "brivo/core/uvoz_brivo.h"

#include <cerrno>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <QFile>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "brivo/core/db_manager.h"
#include "brivo/core/sat.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. A new status value needs a pair here too; otherwise naziv_statusa shows its raw
// value.
const QList<std::pair<QString, QString>>& NAZIVI_STATUSA()
{
    static const QList<std::pair<QString, QString>> nazivi = {
        {STATUS_NOVI, u"Novi artikl"_s},
        {STATUS_PROMJENA, u"Nova cijena"_s},
        {STATUS_BEZ_PROMJENE, u"Bez promjene"_s},
        {STATUS_ODBIJENO, u"Odbijeno"_s},
    };
    return nazivi;
}

QString naziv_statusa(const QString& status)
{
    for (const auto& [vrijednost, naziv] : NAZIVI_STATUSA())
        if (vrijednost == status)
            return naziv;
    // A status that is not in the list is returned as it stands, so an unknown value stays visible
    // instead of becoming blank.
    return status;
}

// The comparison gives 0 or 1 and is added to the counter; a status no item has gives 0.
int PlanUvoza::broj(const QString& status) const
{
    int n = 0;
    for (const StavkaPlana& s : stavke)
        n += s.status == status;
    return n;
}

// Counts the items whose base price was taken from today's MPC. Refused items are left out because
// none of their prices is written.
int PlanUvoza::broj_pretpostavljenih_baznih() const
{
    int n = 0;
    for (const StavkaPlana& s : stavke)
        n += s.bazna_pretpostavljena && s.status != STATUS_ODBIJENO;
    return n;
}

// True when at least one item leads to a write. An unchanged item counts only if it fills in empty
// article fields. _redovi_upisa picks its rows by the same condition, so the two must be changed
// together.
bool PlanUvoza::ima_upisa() const
{
    for (const StavkaPlana& s : stavke)
        if (s.status == STATUS_NOVI || s.status == STATUS_PROMJENA
            || (s.status == STATUS_BEZ_PROMJENE && !s.dopune.isEmpty()))
            return true;
    return false;
}

namespace {

QString tekst_ili_prazno(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Full Unicode case folding, which can lengthen the text: "ß" becomes "ss", so "Straße" and
// "STRASSE" give the same key. The result is for comparing only, not for display.
QString puni_preklop(const QString& s)
{
    if (s.isEmpty())
        return s;
    UErrorCode status = U_ZERO_ERROR;
    // Eight spare units cover the usual small growth in one pass. A text of twelve "ß" needs 24
    // units but gets 20, which leads to the second pass below.
    QString r(s.size() + 8, Qt::Uninitialized);
    const auto* izvor = reinterpret_cast<const UChar*>(s.utf16());
    int32_t n = u_strFoldCase(reinterpret_cast<UChar*>(r.data()), int32_t(r.size()), izvor, int32_t(s.size()),
                              U_FOLD_CASE_DEFAULT, &status);
    // On overflow ICU returns the length it needs. The status must be reset before the second
    // call, because ICU functions do nothing when they are handed a failure status.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        r.resize(n);
        n = u_strFoldCase(reinterpret_cast<UChar*>(r.data()), n, izvor, int32_t(s.size()), U_FOLD_CASE_DEFAULT,
                          &status);
    }
    // Filling the buffer exactly, with no room for a terminator, is only a warning in ICU and
    // passes this test. A real failure falls back to Qt's own folding.
    if (U_FAILURE(status))
        return s.toCaseFolded();
    // Cuts the unused tail of the buffer; left in, it would become part of the key and no two
    // names would match reliably.
    r.resize(n);
    return r;
}

}  // namespace

// All three keys turn a null value into an empty text. Names match regardless of letter case,
// while codes keep it, so "ab1" and "AB1" are different codes.
QString _kljuc_naziva(const QVariant& naziv) { return puni_preklop(_sazmi(tekst_ili_prazno(naziv))); }
QString _kod(const QVariant& vrijednost) { return _sazmi(tekst_ili_prazno(vrijednost)); }
QString _bk(const QVariant& vrijednost) { return _bez_bjelina(tekst_ili_prazno(vrijednost)); }

QString _prikaz_datuma(QDate d) { return d.toString(u"dd.MM.yyyy."_s); }

// Falls back to `zadano` instead of reporting an error. "2026-09-10" is accepted; "10.09.2026."
// gives the default.
QDate _datum_iz_konfiguracije(const std::optional<QString>& vrijednost, QDate zadano)
{
    if (!vrijednost || vrijednost->isEmpty())
        return zadano;
    const QDate d = QDate::fromString(*vrijednost, u"yyyy-MM-dd"_s);
    return d.isValid() && vrijednost->size() == 10 ? d : zadano;
}

namespace {

// A missing amount or text becomes an invalid QVariant, not a zero or an empty text, so "not
// given" stays distinguishable further on.
QVariant iznos_v(const std::optional<Iznos>& i) { return i ? QVariant::fromValue(*i) : QVariant(); }
QVariant tekst_v(const std::optional<QString>& t) { return t ? QVariant(*t) : QVariant(); }
QString iso(QDate d) { return d.toString(u"yyyy-MM-dd"_s); }

using Artikli = QList<const QVariantMap*>;

// Lookup tables over the articles of the database. They hold pointers into PodaciZaPlan::artikli,
// so that list must neither change nor go away while they are in use.
struct Mape {
    // Each key keeps every product that carries it, because more than one hit has to be refused as
    // ambiguous rather than settled by picking one.
    QHash<QString, Artikli> po_barkodu;
    QHash<QString, Artikli> po_sifri;
    // Only the first product of each name is kept. The table serves a warning about a possible
    // double entry and does not decide which article an item belongs to.
    QHash<QString, const QVariantMap*> nazivi_proizvoda;
    QHash<QString, Artikli> usluge_po_nazivu;
};

// Three outcomes: `artikl` set means the article was found, `razlog` set means the item must be
// refused, and both empty means the article does not exist yet and will be created.
struct Prepoznavanje {
    const QVariantMap* artikl = nullptr;
    std::optional<QString> razlog;
};

// Finds the product by barcode first and by code second. The code is not ignored when the barcode
// hits: it must not point to another product. The file's values are looked up as they stand, so
// they must already have the form _bk and _kod give.
Prepoznavanje _prepoznaj_proizvod(const StavkaUvoza& s, const Mape& m)
{
    if (!s.barkod && !s.sifra)
        return {nullptr, u"proizvod nema ni barkod ni šifru — bez njih se ne može prepoznati pri ponovnom uvozu"_s};
    const Artikli po_barkodu = s.barkod ? m.po_barkodu.value(*s.barkod) : Artikli();
    const Artikli po_sifri = s.sifra ? m.po_sifri.value(*s.sifra) : Artikli();
    if (po_barkodu.size() > 1)
        return {nullptr, u"u Brivu je više proizvoda s ovim barkodom"_s};
    if (po_barkodu.size() == 1) {
        // Every product with this code must be the one found by barcode. If the barcode gives A
        // and the code gives A and B, the item is refused; if the code gives nothing, A is
        // accepted.
        for (const QVariantMap* a : po_sifri)
            if (a != po_barkodu.front())
                return {nullptr, u"barkod i šifra odgovaraju različitim proizvodima u Brivu"_s};
        return {po_barkodu.front(), std::nullopt};
    }
    if (po_sifri.size() > 1)
        return {nullptr, u"u Brivu je više proizvoda s ovom šifrom"_s};
    if (po_sifri.isEmpty())
        return {};
    const QVariantMap* a = po_sifri.front();
    const QString pohranjeni = _bk(a->value(u"barkod"_s));
    // Here the barcode was not found in the database. A product with the same code but another
    // stored barcode is taken for a different product. If its stored barcode is empty, it is
    // accepted and the barcode can be filled in later.
    if (s.barkod && !pohranjeni.isEmpty() && pohranjeni != *s.barkod)
        return {nullptr, u"šifra odgovara proizvodu „"_s + tekst_ili_prazno(a->value(u"naziv"_s)) + u"” s drugim barkodom"_s};
    return {a, std::nullopt};
}

// Services are recognised by the folded name alone; their barcode and code play no part.
Prepoznavanje _prepoznaj_uslugu(const StavkaUvoza& s, const Mape& m)
{
    const Artikli usluge = m.usluge_po_nazivu.value(_kljuc_naziva(tekst_v(s.naziv)));
    if (usluge.size() > 1)
        return {nullptr, u"u Brivu je više usluga s ovim nazivom"_s};
    if (usluge.size() == 1)
        return {usluge.front(), std::nullopt};
    return {};
}

// Returns a reason for refusal, or no value when the date is allowed. With the default dates,
// 10.09.2026. and any later day pass for both kinds, 02.05.2025. passes only for a product, and
// 01.01.2026. passes for neither.
std::optional<QString> _provjeri_referentni_datum(const QString& vrsta, QDate referentni, QDate ref_opci,
                                                  QDate ref_raniji)
{
    if (referentni >= ref_opci)
        return std::nullopt;
    if (vrsta == u"proizvod"_s) {
        if (referentni == ref_raniji)
            return std::nullopt;
        return u"referentni datum "_s + _prikaz_datuma(referentni) + u" nije dopušten (opći "_s + _prikaz_datuma(ref_opci)
               + u", "_s + _prikaz_datuma(ref_raniji) + u" ili datum prvog uvrštenja nakon općeg)"_s;
    }
    return u"referentni datum "_s + _prikaz_datuma(referentni) + u" nije dopušten za uslugu (opći "_s
           + _prikaz_datuma(ref_opci) + u" ili datum prvog uvrštenja nakon njega)"_s;
}

// Row number -> reason, for the items whose key another item of the file shares.
QHash<int, QString> _dvostruki_u_datoteci(const std::vector<StavkaUvoza>& stavke)
{
    struct Kljuc {
        QString vrsta;
        QList<int> redovi;
    };
    // The order matters: an item that is a duplicate by several keys gets the reason of the key
    // that appeared first, which keeps the messages the same from run to run. The hash alone has
    // no stable order.
    std::vector<Kljuc> kljucevi;  // in order of first appearance
    QHash<QString, std::size_t> indeks;
    auto dodaj = [&](const QString& vrsta, const QString& vrijednost, int redak) {
        // The key kind and a separator go in front of the value, so a barcode "123" and a code
        // "123" do not count as the same key.
        const QString k = vrsta + QChar(0x1f) + vrijednost;
        auto it = indeks.find(k);
        if (it == indeks.end()) {
            it = indeks.insert(k, kljucevi.size());
            kljucevi.push_back({vrsta, {}});
        }
        kljucevi[*it].redovi << redak;
    };
    for (const StavkaUvoza& s : stavke) {
        // Items already refused by the reader are skipped, so a faulty item does not drag a good
        // one with the same key into refusal.
        if (!s.greske.isEmpty())
            continue;
        if (s.vrsta == u"proizvod"_s) {
            if (s.barkod)
                dodaj(u"barkod"_s, *s.barkod, s.redak);
            if (s.sifra)
                dodaj(u"šifra"_s, *s.sifra, s.redak);
        } else {
            dodaj(u"naziv usluge"_s, _kljuc_naziva(tekst_v(s.naziv)), s.redak);
        }
    }
    QHash<int, QString> razlozi;
    for (const Kljuc& k : kljucevi) {
        // All items sharing a key are refused, the first one too, since nothing in the file says
        // which is right. If items 3 and 7 share a barcode and 7 and 9 a code, item 3 names 7,
        // item 7 names 3 by barcode, and item 9 names 7 by code.
        if (k.redovi.size() < 2)
            continue;
        for (int redak : k.redovi) {
            if (razlozi.contains(redak))
                continue;
            QStringList drugi;
            for (int r : k.redovi)
                if (r != redak)
                    drugi << QString::number(r);
            razlozi.insert(redak, u"isti "_s + k.vrsta + u" u više stavki datoteke (i stavka "_s + drugi.join(u", "_s)
                                      + u")"_s);
        }
    }
    return razlozi;
}

// Builds a fresh plan item, so a refusal carries no article id, additions or price even when it
// comes late in the comparison. `s` must belong to the plan's file because only its address is
// kept.
StavkaPlana odbijena(const StavkaUvoza& s, QStringList razlozi)
{
    StavkaPlana p;
    p.stavka = &s;
    p.status = STATUS_ODBIJENO;
    p.poruke = std::move(razlozi);
    return p;
}

const QString PRETPOSTAVLJENA_BAZNA = u"bazna cijena = današnja MPC (datoteka nema cijenu na referentni dan)"_s;

// Remarks that do not stop the import. Those about a brand concern products only; for services
// they say which given values are left unused.
QStringList _napomene_o_podacima(const StavkaUvoza& s)
{
    QStringList n;
    const bool proizvod = s.vrsta == u"proizvod"_s;
    if (!s.jedinica_mjere)
        n << u"bez jedinice mjere"_s;
    if (proizvod && !s.marka)
        n << u"bez marke (obvezan podatak cjenika proizvoda)"_s;
    if (!proizvod && (s.barkod || s.marka || s.cijena_po_jedinici_mjere))
        n << u"barkod, marka i cijena za jedinicu mjere za usluge se ne koriste"_s;
    return n;
}

// The one place that sets the keys of a price record. The same names are read from the stored
// price in _plan_postojeceg and from the planned one in spremi_pregled_csv. A missing amount keeps
// its key with an invalid value.
QVariantMap nova_cijena(const QString& referentni, const std::optional<Iznos>& bazna, const std::optional<Iznos>& mpc,
                        const std::optional<Iznos>& jedinicna)
{
    return {{u"referentni_datum"_s, referentni},
            {u"sidrena_cijena"_s, iznos_v(bazna)},
            {u"maloprodajna_cijena"_s, iznos_v(mpc)},
            {u"cijena_po_jedinici_mjere"_s, iznos_v(jedinicna)}};
}

QString pohranjeno_ili_crtica(const QVariant& v)
{
    const QString t = tekst_ili_prazno(v);
    return _sazmi(t).isEmpty() ? u"—"_s : t;
}

// Plans an article the database does not have, together with its first price. The caller has
// already checked `referentni`.
StavkaPlana _plan_novog(const StavkaUvoza& s, QDate referentni, const Mape& m)
{
    const bool proizvod = s.vrsta == u"proizvod"_s;
    StavkaPlana p;
    p.stavka = &s;
    p.status = STATUS_NOVI;
    p.poruke = _napomene_o_podacima(s);
    // For a service the code, barcode, brand and net quantity are sent as null even when the file
    // gives them.
    p.novi_artikl = QVariantMap{
        {u"vrsta"_s, tekst_v(s.vrsta)},
        {u"naziv"_s, tekst_v(s.naziv)},
        {u"sifra"_s, proizvod ? tekst_v(s.sifra) : QVariant()},
        {u"barkod"_s, proizvod ? tekst_v(s.barkod) : QVariant()},
        {u"marka"_s, proizvod ? tekst_v(s.marka) : QVariant()},
        {u"jedinica_mjere"_s, tekst_v(s.jedinica_mjere)},
        {u"neto_kolicina"_s, proizvod ? tekst_v(s.neto_kolicina) : QVariant()},
    };
    // Without a price on the reference day, today's MPC stands in for it: an MPC of 12.50 gives a
    // base price of 12.50, and the item is flagged so that the user sees the assumption.
    p.nova_cijena = nova_cijena(iso(referentni), s.cijena_na_referentni_dan ? s.cijena_na_referentni_dan : s.mpc,
                                s.mpc, proizvod ? s.cijena_po_jedinici_mjere : std::nullopt);
    p.bazna_pretpostavljena = !s.cijena_na_referentni_dan;
    if (proizvod) {
        // An equal name alone does not prove it is the same product, so the item stays a new
        // article and the user only gets a warning with the code and barcode of the existing one.
        if (const QVariantMap* isti = m.nazivi_proizvoda.value(_kljuc_naziva(tekst_v(s.naziv)))) {
            p.poruke << u"u Brivu već postoji proizvod istog naziva (šifra "_s
                            + pohranjeno_ili_crtica(isti->value(u"sifra"_s)) + u", barkod "_s
                            + pohranjeno_ili_crtica(isti->value(u"barkod"_s)) + u") — provjerite da nije dvostruko"_s;
        }
    }
    if (p.bazna_pretpostavljena)
        p.poruke << PRETPOSTAVLJENA_BAZNA;
    return p;
}

// Compares an item with the article it matched. `stara` is null when the article has no price
// valid that day at this point of sale. `greska_datuma` is passed in instead of being applied by
// the caller because it matters only when the file's reference date is really used.
StavkaPlana _plan_postojeceg(const StavkaUvoza& s, const QVariantMap& artikl, const QVariantMap* stara,
                             QDate referentni, const std::optional<QString>& greska_datuma)
{
    const bool proizvod = s.vrsta == u"proizvod"_s;
    StavkaPlana p;
    p.stavka = &s;
    p.status = STATUS_PROMJENA;
    p.artikl_id = artikl.value(u"id"_s).toLongLong();
    // The old price is copied, so the finished plan does not depend on the data read from the
    // database.
    if (stara)
        p.stara_cijena = *stara;

    const QString pohranjeni_naziv = tekst_ili_prazno(artikl.value(u"naziv"_s));
    // The stored name is never changed by the import. A product matched by barcode or code may be
    // named differently in the file, and then the user is told which name stays.
    if (!proizvod)
        p.poruke << u"prepoznato po nazivu"_s;
    else if (_kljuc_naziva(pohranjeni_naziv) != _kljuc_naziva(tekst_v(s.naziv)))
        p.poruke << u"naziv u Brivu: „"_s + pohranjeni_naziv + u"” (ne mijenja se)"_s;

    // `vrijednost` is a reference into the item, so the array must not outlive this call.
    struct Kandidat {
        const char16_t* polje;
        const char16_t* prikaz;
        const std::optional<QString>& vrijednost;
    };
    const Kandidat kandidati[] = {
        {u"sifra", u"šifra", s.sifra},
        {u"barkod", u"barkod", s.barkod},
        {u"marka", u"marka", s.marka},
        {u"jedinica_mjere", u"jedinica mjere", s.jedinica_mjere},
        {u"neto_kolicina", u"neto količina", s.neto_kolicina},
    };
    QStringList dopunjeno;
    for (const Kandidat& k : kandidati) {
        const QString polje = QString::fromUtf16(k.polje);
        // Of these fields only the unit of measure applies to services.
        if (!proizvod && polje != u"jedinica_mjere"_s)
            continue;
        // Only a field that is empty in the database is filled in; a stored value is not
        // overwritten, even when the file has a different one.
        if (k.vrijednost && !k.vrijednost->isEmpty() && polje_prazno_za_dopunu(artikl.value(polje))) {
            p.dopune.insert(polje, *k.vrijednost);
            dopunjeno << QString::fromUtf16(k.prikaz);
        }
    }
    if (!dopunjeno.isEmpty())
        p.poruke << u"dopunjuje se: "_s + dopunjeno.join(u", "_s);

    const std::optional<Iznos> jedinicna_iz_datoteke = proizvod ? s.cijena_po_jedinici_mjere : std::nullopt;

    // With no earlier price there is nothing to carry over, so the date and the base price come
    // from the file as for a new article, and a date that is not allowed refuses the item.
    if (!stara) {
        if (greska_datuma)
            return odbijena(s, {*greska_datuma});
        p.nova_cijena = nova_cijena(iso(referentni), s.cijena_na_referentni_dan ? s.cijena_na_referentni_dan : s.mpc,
                                    s.mpc, jedinicna_iz_datoteke);
        p.bazna_pretpostavljena = !s.cijena_na_referentni_dan;
        p.poruke << u"prva cijena na ovom prodajnom mjestu"_s;
        if (p.bazna_pretpostavljena)
            p.poruke << PRETPOSTAVLJENA_BAZNA;
        return p;
    }

    // Keeps only the date part, so a stored "2026-09-10 00:00:00" still equals the "2026-09-10"
    // that iso gives.
    const QString stari_referentni = tekst_ili_prazno(stara->value(u"referentni_datum"_s)).left(10);
    // The stored values are turned into amounts first, so the comparisons below compare amounts
    // and not their spelling.
    const std::optional<Iznos> stara_bazna = iznos_na_dvije(stara->value(u"sidrena_cijena"_s));
    const std::optional<Iznos> stara_mpc = iznos_na_dvije(stara->value(u"maloprodajna_cijena"_s));
    const std::optional<Iznos> stara_jedinicna = iznos_na_dvije(stara->value(u"cijena_po_jedinici_mjere"_s));

    QString novi_referentni;
    std::optional<Iznos> nova_bazna;
    // The reference date and the base price go together. If the file gives the base price, both
    // come from the file and the date must be allowed; otherwise both stay as stored, and the
    // file's date has no effect, not even a wrong one.
    if (s.cijena_na_referentni_dan) {
        if (greska_datuma)
            return odbijena(s, {*greska_datuma});
        novi_referentni = iso(referentni);
        nova_bazna = s.cijena_na_referentni_dan;
    } else {
        novi_referentni = stari_referentni;
        nova_bazna = stara_bazna;
    }

    const bool ista_mpc = stara_mpc == s.mpc;
    // A unit price holds only for the MPC it was worked out from. With a stored MPC of 10.00 and
    // unit price of 20.00, a file with MPC 10.00 and no unit price keeps 20.00, while one with MPC
    // 12.00 drops it and tells the user.
    std::optional<Iznos> nova_jedinicna;
    if (jedinicna_iz_datoteke)
        nova_jedinicna = jedinicna_iz_datoteke;
    else if (ista_mpc)
        nova_jedinicna = stara_jedinicna;
    else if (stara_jedinicna)
        p.poruke << u"cijena za jedinicu mjere se uklanja (datoteka je ne sadrži) — unesite je ručno"_s;

    // Two missing amounts count as equal here, so a price without a unit price on either side is
    // not taken for a change.
    const bool ista = novi_referentni == stari_referentni && nova_bazna == stara_bazna && ista_mpc
                      && nova_jedinicna == stara_jedinicna;
    if (ista) {
        // No price is written, but `dopune` gathered above stays in the item, and an unchanged
        // item with additions still reaches the database.
        p.status = STATUS_BEZ_PROMJENE;
        return p;
    }
    p.nova_cijena = nova_cijena(novi_referentni, nova_bazna, s.mpc, nova_jedinicna);
    // Checked only once a new price is certain: the planned record has no special form of sale, so
    // the user is told that the new price becomes a regular one.
    if (stara->value(u"poseban_oblik_prodaje"_s).toBool()) {
        const QString naziv = tekst_ili_prazno(stara->value(u"naziv_posebnog_oblika"_s));
        p.poruke << u"dosadašnja cijena bila je „"_s + (naziv.isEmpty() ? u"poseban oblik prodaje"_s : naziv)
                        + u"” — nova se upisuje kao redovna"_s;
    }
    return p;
}

}  // namespace

// Builds the plan without touching the database. Each item passes the checks in a fixed order:
// reader's faults, duplicates in the file, recognition, deactivated article, article already
// taken, reference date. The first one that fails gives the reason, and every item of the file
// gets exactly one plan item, in file order.
PlanUvoza pripremi_plan_iz_podataka(const PodaciZaPlan& podaci, std::shared_ptr<const UvoznaDatoteka> datoteka,
                                    qint64 prodajno_mjesto_id, std::optional<QDate> referentni_datum_proizvoda,
                                    QDate dan)
{
    const QDate ref_opci = _datum_iz_konfiguracije(podaci.referentni_datum_novi, ZADANI_REFERENTNI_DATUM_NOVI);
    const QDate ref_raniji = _datum_iz_konfiguracije(podaci.referentni_datum_postojeci, ZADANI_REFERENTNI_DATUM_POSTOJECI);
    // The date chosen by the caller applies to products only; services fall back to the general
    // date.
    const QDate zadani_proizvodi = referentni_datum_proizvoda.value_or(ref_opci);

    Mape m;
    for (const QVariantMap& a : podaci.artikli) {
        if (a.value(u"vrsta"_s).toString() == u"proizvod"_s) {
            const QString bk = _bk(a.value(u"barkod"_s));
            // Empty barcodes and codes are not indexed; otherwise all products without one would
            // share a key.
            if (!bk.isEmpty())
                m.po_barkodu[bk] << &a;
            const QString kod = _kod(a.value(u"sifra"_s));
            if (!kod.isEmpty())
                m.po_sifri[kod] << &a;
            const QString naziv = _kljuc_naziva(a.value(u"naziv"_s));
            // The articles come in name order and the first of an equal name wins, so the warning
            // names the same product each time.
            if (!m.nazivi_proizvoda.contains(naziv))
                m.nazivi_proizvoda.insert(naziv, &a);
        } else {
            m.usluge_po_nazivu[_kljuc_naziva(a.value(u"naziv"_s))] << &a;
        }
    }
    // This must be known before the loop, because the first of two duplicates is refused as well.
    const QHash<int, QString> dvostruki = _dvostruki_u_datoteci(datoteka->stavke);
    // Two items recognising one article would append two prices where the last
    // silently wins; the first item keeps the article.
    QHash<qint64, int> prepoznali;

    PlanUvoza plan;
    // The plan shares ownership of the file because every plan item points into its `stavke`;
    // releasing the file earlier would leave those pointers dangling.
    plan.datoteka = datoteka;
    plan.prodajno_mjesto_id = prodajno_mjesto_id;
    plan.vrijedi_od = dan;
    plan.stavke.reserve(datoteka->stavke.size());
    for (const StavkaUvoza& s : datoteka->stavke) {
        if (!s.greske.isEmpty()) {
            plan.stavke.push_back(odbijena(s, s.greske));
            continue;
        }
        if (const auto it = dvostruki.constFind(s.redak); it != dvostruki.constEnd()) {
            plan.stavke.push_back(odbijena(s, {*it}));
            continue;
        }
        const bool proizvod = s.vrsta == u"proizvod"_s;
        const Prepoznavanje pr = proizvod ? _prepoznaj_proizvod(s, m) : _prepoznaj_uslugu(s, m);
        if (pr.razlog) {
            plan.stavke.push_back(odbijena(s, {*pr.razlog}));
            continue;
        }
        if (pr.artikl) {
            const QVariant aktivan = pr.artikl->value(u"aktivan"_s);
            // Only an explicit 0 means deactivated; a missing or null value counts as active. Such
            // an article is refused rather than treated as unknown, which would create it a second
            // time.
            if (aktivan.isValid() && !aktivan.isNull() && aktivan.toInt() == 0) {
                plan.stavke.push_back(odbijena(
                    s, {u"artikl „"_s + tekst_ili_prazno(pr.artikl->value(u"naziv"_s))
                        + u"” je deaktiviran — aktivirajte ga na stranici „Artikli” pa ponovite uvoz"_s}));
                continue;
            }
            const qint64 id = pr.artikl->value(u"id"_s).toLongLong();
            // Catches what the check inside the file cannot see: item 2 may give only the barcode
            // and item 5 only the code of the same product. Their keys differ, yet both lead to
            // one article id, so item 5 is refused and names item 2.
            if (const auto raniji = prepoznali.constFind(id); raniji != prepoznali.constEnd()) {
                plan.stavke.push_back(odbijena(
                    s, {u"isti artikl u Brivu („"_s + tekst_ili_prazno(pr.artikl->value(u"naziv"_s))
                        + u"”) prepoznat je već u stavci "_s + QString::number(*raniji)}));
                continue;
            }
            prepoznali.insert(id, s.redak);
        }
        // The most specific date wins: the item's own, then the one for the whole file, then the
        // default for its kind.
        const QDate referentni = s.referentni_datum          ? *s.referentni_datum
                                 : datoteka->referentni_datum ? *datoteka->referentni_datum
                                 : proizvod                   ? zadani_proizvodi
                                                              : ref_opci;
        // Worked out for every item but not applied yet: a new article is refused at once, while
        // an existing one may keep its stored date.
        const std::optional<QString> greska_datuma =
            _provjeri_referentni_datum(*s.vrsta, referentni, ref_opci, ref_raniji);
        if (!pr.artikl) {
            if (greska_datuma)
                plan.stavke.push_back(odbijena(s, {*greska_datuma}));
            else
                plan.stavke.push_back(_plan_novog(s, referentni, m));
            continue;
        }
        // An article missing from this map has no price valid on the plan's day, which is passed
        // on as a null pointer.
        const auto cijena = podaci.cijene.constFind(pr.artikl->value(u"id"_s).toLongLong());
        plan.stavke.push_back(_plan_postojeceg(s, *pr.artikl, cijena == podaci.cijene.constEnd() ? nullptr : &*cijena,
                                               referentni, greska_datuma));
    }
    return plan;
}

PlanUvoza pripremi_plan(DatabaseManager& baza, std::shared_ptr<const UvoznaDatoteka> datoteka,
                        qint64 prodajno_mjesto_id, std::optional<QDate> referentni_datum_proizvoda,
                        std::optional<QDate> vrijedi_od)
{
    // The same day picks the prices to compare with and becomes the start of the new ones. Two
    // different days would compare the file with prices that the import does not follow.
    const QDate dan = vrijedi_od.value_or(Sat::danas());
    PodaciZaPlan podaci;
    podaci.referentni_datum_novi = baza.dohvati_konfiguraciju(u"referentni_datum_novi"_s);
    podaci.referentni_datum_postojeci = baza.dohvati_konfiguraciju(u"referentni_datum_postojeci"_s);
    // Inactive articles must be read too, or an item for a deactivated article would be planned as
    // a new one.
    podaci.artikli = baza.dohvati_artikle(std::nullopt, true);
    podaci.cijene = baza.dohvati_cijene_na_dan(prodajno_mjesto_id, dan);
    // The data read here may go away after the call: the plan holds copies of the stored prices
    // and points only into the file.
    return pripremi_plan_iz_podataka(podaci, std::move(datoteka), prodajno_mjesto_id, referentni_datum_proizvoda, dan);
}

// ---- Applying ------------------------------------------------------------------

QVariantMap provedi_plan(DatabaseManager& baza, const PlanUvoza& plan)
{
    // The plan is applied as it was prepared; nothing is compared with the database again here.
    // The change reason carries today's date, while the prices start on the plan's own day, which
    // may differ.
    const std::optional<QString> napomena = _napomena(plan);
    return baza.uvezi_artikle(plan.prodajno_mjesto_id, _redovi_upisa(plan), _razlog_promjene(plan, Sat::danas()),
                              napomena ? QVariant(*napomena) : QVariant(), plan.vrijedi_od);
}

// Turns the plan into rows with four keys: an article id for an existing article or the data of a
// new one, the additions, and the price. What does not apply is null. Refused items and unchanged
// ones without additions give no row.
QList<QVariantMap> _redovi_upisa(const PlanUvoza& plan)
{
    QList<QVariantMap> redovi;
    for (const StavkaPlana& s : plan.stavke) {
        const bool s_cijenom = s.status == STATUS_NOVI || s.status == STATUS_PROMJENA;
        if (!s_cijenom && !(s.status == STATUS_BEZ_PROMJENE && !s.dopune.isEmpty()))
            continue;
        QVariantMap red;
        red.insert(u"artikl_id"_s, s.artikl_id ? QVariant(*s.artikl_id) : QVariant());
        red.insert(u"novi_artikl"_s, s_cijenom && s.novi_artikl ? QVariant(*s.novi_artikl) : QVariant());
        red.insert(u"dopune"_s, s.dopune);
        // An unchanged item gets a null price, so its row only fills in the empty article fields.
        red.insert(u"cijena"_s, s_cijenom && s.nova_cijena ? QVariant(*s.nova_cijena) : QVariant());
        redovi << red;
    }
    return redovi;
}

QString _razlog_promjene(const PlanUvoza& plan, QDate danas)
{
    QString naziv = plan.datoteka ? plan.datoteka->naziv_datoteke : QString();
    // Keeps the file name within 80 characters. Comparing the first 81 with the first 80 shows
    // whether there is more, counted in code points: a name of 90 is cut to 77 plus three dots,
    // while one of exactly 80 stays whole.
    if (naziv.isEmpty())
        naziv = u"datoteka"_s;
    else if (_prvih_znakova(naziv, 81).size() > _prvih_znakova(naziv, 80).size())
        naziv = _prvih_znakova(naziv, 77) + u"..."_s;
    return u"Uvoz "_s + danas.toString(u"dd.MM.yyyy."_s) + u" ("_s + naziv + u")"_s;
}

// No value, rather than an empty note, when the file does not name its source.
std::optional<QString> _napomena(const PlanUvoza& plan)
{
    if (!plan.datoteka || plan.datoteka->izvor.isEmpty())
        return std::nullopt;
    return u"Izvor: "_s + plan.datoteka->izvor;
}

// ---- The review CSV ---------------------------------------------------------------

QString _cijena_za_csv(const QVariant& vrijednost)
{
    // A missing price gives an empty field, not a zero.
    if (!vrijednost.isValid() || vrijednost.isNull())
        return {};
    const auto iznos = iznos_na_dvije(vrijednost);
    // A value that cannot be read as an amount is shown as its text, so the review does not hide
    // it.
    if (!iznos)
        return tekst_vrijednosti(vrijednost);
    // The review uses a decimal comma: 12.50 is written as "12,50". That needs no quotes, since
    // the fields are separated by semicolons.
    QString t = iznos->pozicijski();
    t.replace(u'.', u',');
    return t;
}

namespace {

// Quotes a field only when it holds a semicolon, a quote or a line break, and doubles the quotes
// inside: vijak 5" becomes "vijak 5""". Without this such a value would break the row into wrong
// columns.
QString csv_polje(const QString& t)
{
    if (!t.contains(u';') && !t.contains(u'"') && !t.contains(u'\r') && !t.contains(u'\n'))
        return t;
    QString r = t;
    r.replace(u"\""_s, u"\"\""_s);
    return u'"' + r + u'"';
}

}  // namespace

void spremi_pregled_csv(const PlanUvoza& plan, const QString& putanja)
{
    // The byte-order mark lets spreadsheet programs recognise UTF-8, so that letters such as š and
    // č are read correctly. The whole text is put together in memory before the file is opened.
    QByteArray sadrzaj("\xEF\xBB\xBF");
    auto zapis = [&sadrzaj](const QStringList& polja) {
        QStringList q;
        q.reserve(polja.size());
        for (const QString& p : polja)
            q << csv_polje(p);
        sadrzaj += q.join(u';').toUtf8();
        sadrzaj += "\r\n";
    };
    zapis({u"Stavka"_s, u"Status"_s, u"Vrsta"_s, u"Naziv"_s, u"Šifra"_s, u"Barkod"_s, u"Dosadašnja MPC"_s,
           u"Nova MPC"_s, u"Bazna cijena"_s, u"Referentni datum"_s, u"Napomene"_s});
    for (const StavkaPlana& s : plan.stavke) {
        const StavkaUvoza& st = *s.stavka;
        const QVariantMap nova = s.nova_cijena.value_or(QVariantMap());
        // When no price is planned, the column shows the MPC from the file, so refused and
        // unchanged items still show what was offered. Their base price and reference date stay
        // empty.
        const QVariant nova_mpc = nova.contains(u"maloprodajna_cijena"_s) ? nova.value(u"maloprodajna_cijena"_s)
                                                                         : iznos_v(st.mpc);
        zapis({QString::number(st.redak), naziv_statusa(s.status), st.vrsta.value_or(QString()),
               st.naziv.value_or(QString()), st.sifra.value_or(QString()), st.barkod.value_or(QString()),
               s.stara_cijena ? _cijena_za_csv(s.stara_cijena->value(u"maloprodajna_cijena"_s)) : QString(),
               _cijena_za_csv(nova_mpc), _cijena_za_csv(nova.value(u"sidrena_cijena"_s)),
               tekst_ili_prazno(nova.value(u"referentni_datum"_s)), s.poruke.join(u"; "_s)});
    }

    const QString greska = u"Datoteka „"_s + putanja + u"” ne može se zapisati: "_s;
#ifdef _WIN32
    // The wide call accepts any Unicode path, and binary mode keeps the line ends as written; text
    // mode would turn each "\r\n" into "\r\r\n".
    const int fd = _wopen(putanja.toStdWString().c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY,
                          _S_IREAD | _S_IWRITE);
#else
    const int fd = ::open(QFile::encodeName(putanja).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
#endif
    if (fd < 0)
        throw Greska(greska + _opis_greske_sustava(errno) + u"."_s);
    qsizetype zapisano = 0;
    int kod = 0;
    // One call may write only part of the data, so the loop goes on from where the last one
    // stopped: if 60 of 100 bytes went out, the next call gets the remaining 40.
    while (zapisano < sadrzaj.size()) {
#ifdef _WIN32
        const auto n = _write(fd, sadrzaj.constData() + zapisano, unsigned(sadrzaj.size() - zapisano));
#else
        const auto n = ::write(fd, sadrzaj.constData() + zapisano, std::size_t(sadrzaj.size() - zapisano));
#endif
        if (n < 0) {
            // A call interrupted by a signal before it wrote anything is not an error and is
            // simply repeated.
            if (errno == EINTR)
                continue;
            // The error number is saved at once, because closing the file below can overwrite
            // errno.
            kod = errno;
            break;
        }
        zapisano += n;
    }
#ifdef _WIN32
    // Closing can report a write error that was not seen before, so its result counts too, but it
    // does not replace an earlier and more exact cause.
    if (_close(fd) != 0 && kod == 0)
        kod = errno;
#else
    if (::close(fd) != 0 && kod == 0)
        kod = errno;
#endif
    // Thrown only after the file has been closed, so a failed write does not leave the descriptor
    // open.
    if (kod != 0)
        throw Greska(greska + _opis_greske_sustava(kod) + u"."_s);
}

}  // namespace brivo::core
