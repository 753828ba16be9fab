// Pre-export checks, price differences between points of sale and the upload settings record.
#include <gtest/gtest.h>

#include "baza_podrska.h"
#include "brivo/core/sat.h"

using namespace Qt::Literals::StringLiterals;
using namespace brivo;
using core::PostavkeSinkronizacije;
using test::BazaTest;
using test::SirovaVeza;

namespace {

// Exercises the checks run before a price list export, the count of price differences between
// points of sale, and the stored upload settings with their remembered SFTP server key. Each test
// writes through the database object of its fixture and reads the outcome back as a list of
// problems, a pair of counters or a settings row. Raw SQL connections are used for states the
// tests don't set up through that object, such as a deleted subject record or an empty stored key.
// Announced prices start on a day computed from the program's own clock, so they lie in the future
// whenever the tests run.
QDate sutra()
{
    return core::Sat::danas().addDays(1);
}

// Starts from a state in which no check fires: one point of sale and a subject with an OIB and a
// kind. A test then spoils one thing at a time, so a warning in the result can be traced to the
// article or record that caused it.
class Provjere : public BazaTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the next two lines already use the database.
        BazaTest::SetUp();
        pm = novo_mjesto();
        // With an OIB, a name and the kind "pravna" both identification warnings stay silent.
        // Without this record each expected list in the tests below would gain two entries.
        baza->azuriraj_osnovne_podatke_o_obrtu(u"12345678903"_s, u"Trgovina d.o.o."_s, {}, {}, {}, u"pravna"_s);
    }
    // A product with every field filled and a price at pm.
    qint64 proizvod(const QVariantMap& polja = {}, double sidrena = 5, double mpc = 4, bool akcija = false)
    {
        // Defaults that satisfy the unit, code and brand checks. The loop lays the caller's fields
        // over them, and insert replaces an existing key, so a test names only the field it wants
        // to break.
        QVariantMap p = {{u"jedinica_mjere"_s, u"kom"_s}, {u"sifra"_s, u"S"_s}, {u"marka"_s, u"M"_s}};
        for (auto it = polja.begin(); it != polja.end(); ++it)
            p.insert(it.key(), it.value());
        // The name is a separate argument of dodaj_artikl, so take() removes it from the remaining
        // fields. Asking contains() rather than testing for an empty value lets a test pass a
        // blank name on purpose.
        const QString naziv = p.contains(u"naziv"_s) ? p.take(u"naziv"_s).toString() : u"Proizvod"_s;
        const qint64 a = baza->dodaj_artikl(u"proizvod"_s, naziv, p);
        cijena(a, sidrena, mpc, akcija);
        return a;
    }
    // Prices hang on the link between an article and a point of sale, so the link is ensured first
    // and its id receives the price. A null vrijedi_od gives a price that already counts today.
    // The name of the special form is filled only together with the sale flag.
    void cijena(qint64 a, double sidrena, double mpc, bool akcija = false, const QVariant& vrijedi_od = {})
    {
        baza->dodaj_cijenu(baza->osiguraj_vezu_s_poslovnicom(a, pm),
                           {.sidrena_cijena = sidrena,
                            .maloprodajna_cijena = mpc,
                            .poseban_oblik_prodaje = akcija,
                            .naziv_posebnog_oblika = akcija ? QVariant(u"Akcija"_s) : QVariant(),
                            .vrijedi_od = vrijedi_od});
    }
    // Flattens the problems to "type=count" in the order they were returned. Comparing the whole
    // list therefore checks the order and the counts, and also that no further warning appeared.
    QStringList tipovi()
    {
        QStringList r;
        for (const QVariantMap& p : baza->pronadji_probleme_prije_izvoza(pm))
            r.append(u"%1=%2"_s.arg(p.value(u"tip"_s).toString()).arg(p.value(u"broj_artikala"_s).toLongLong()));
        return r;
    }
    qint64 pm = 0;
};

}  // namespace

TEST_F(Provjere, ACompletePriceListRaisesNoWarning)
{
    proizvod();
    const qint64 u = baza->dodaj_artikl(u"usluga"_s, u"Usluga"_s);
    cijena(u, 10, 10);
    // Its empty name and missing price would raise two warnings if the article were active.
    baza->deaktiviraj_artikl(baza->dodaj_artikl(u"proizvod"_s, u""_s));  // inactive: never counted
    EXPECT_EQ(tipovi(), QStringList{});
}

// One article, or a pair, per check, with near misses beside them that must not count. The single
// comparison at the end fails if a check counts too much, too little or out of turn.
TEST_F(Provjere, EveryCheckCountsItsArticlesInTheFixedOrder)
{
    proizvod({{u"jedinica_mjere"_s, u""_s}});                 // 1
    proizvod({{u"jedinica_mjere"_s, u"   "_s}});              // a unit of blanks is a unit
    // A zero in either of the two prices is enough, so this article and the next one give the
    // expected count of 2.
    proizvod({}, 0, 4);                                       // 2
    proizvod({}, 5, 0);                                       // 2
    proizvod({}, 4, 4, true);                                 // equal to the base price: fine
    // One cent above the base price of 4 triggers the check, while the equal price on the line
    // before doesn't.
    proizvod({}, 4, 4.01, true);                              // 3
    // Blanks count as an empty name, unlike the blank unit above, which counts as filled in.
    proizvod({{u"naziv"_s, u"  "_s}});                        // 4
    baza->dodaj_artikl(u"usluga"_s, u"Nikad"_s);              // 5, not linked at all
    const qint64 sutrasnji = baza->dodaj_artikl(u"usluga"_s, u"Sutra"_s);
    // Today this article is reported only as announced. Asked for tomorrow, its zero price is in
    // force and the zero price count rises from 2 to 3, which the last expectation of this test
    // checks.
    cijena(sutrasnji, 0, 0, false, sutra());                  // 6, and its zero is not yet counted
    proizvod({{u"sifra"_s, u" "_s}});                         // 10
    // The null value replaces the default brand. This article lacks only the brand and the
    // previous one only the code, and each counts once, giving 2.
    proizvod({{u"marka"_s, QVariant()}});                     // 10
    const qint64 usluga = baza->dodaj_artikl(u"usluga"_s, u"Usluga bez svega"_s);
    cijena(usluga, 1, 1);                                     // services need no unit, code or brand
    EXPECT_EQ(tipovi(), (QStringList{u"nedostaje_jedinica_mjere=1"_s, u"nulta_cijena=2"_s,
                                     u"akcija_veca_od_sidrene=1"_s, u"prazan_naziv=1"_s, u"bez_cijene=1"_s,
                                     u"samo_najava=1"_s, u"nedostaje_sifra_ili_marka=2"_s}));
    // The positions used below follow the order asserted just above: 1 is the zero price and 4 the
    // missing price.
    const auto problemi = baza->pronadji_probleme_prije_izvoza(pm);
    EXPECT_EQ(problemi.at(1).value(u"poruka"_s), u"2 artikl(a) ima cijenu 0,00 €."_s);
    EXPECT_EQ(problemi.at(4).value(u"poruka"_s),
              u"1 artikl(a) nema unesenu cijenu za ovo prodajno mjesto — neće se pojaviti u izvozu."_s);
    // Tomorrow the announced zero price is the valid one.
    EXPECT_EQ(baza->pronadji_probleme_prije_izvoza(pm, sutra()).at(1).value(u"broj_artikala"_s).toLongLong(), 3);
}

// One state of the subject record and the exact warnings it must give.
struct SlucajSubjekta {
    // When false, no record is written and the next three fields are ignored.
    bool ima_zapis;
    const char* oib;
    const char* vrsta;  // nullptr: none
    const char* maticni;
    QStringList tipovi;
};

class ProvjereSubjekta : public Provjere, public ::testing::WithParamInterface<SlucajSubjekta> {};

TEST_P(ProvjereSubjekta, IdentificationWarningsFollowTheSubjectRecord)
{
    const SlucajSubjekta s = GetParam();
    // Removes the record made in SetUp, so the case starts from none and nothing of the old values
    // can remain in the new record.
    SirovaVeza(put).izvrsi(u"DELETE FROM poslovni_subjekt"_s);
    if (s.ima_zapis)
        baza->azuriraj_osnovne_podatke_o_obrtu(QString::fromLatin1(s.oib), u"N"_s, {}, {}, {},
                                               s.vrsta ? std::optional<QString>(QString::fromLatin1(s.vrsta)) : std::optional<QString>(),
                                               QString::fromLatin1(s.maticni));
    // A complete product adds no warning of its own, so the expected lists hold only those about
    // the subject.
    proizvod();
    EXPECT_EQ(tipovi(), s.tipovi);
}

// The two warnings are independent. Without a record both appear; an empty OIB with a seven-digit
// number for "fizicka" leaves only the first; an OIB without a kind leaves only the second. For
// "fizicka" the OIB doesn't help: the two-digit number "12" still raises the identifier warning.
// These warnings concern no article, so their count is 0.
INSTANTIATE_TEST_SUITE_P(
    Tablica, ProvjereSubjekta,
    ::testing::Values(
        SlucajSubjekta{false, "", nullptr, "", {u"nedostaju_podaci_o_obrtu=0"_s, u"nedostaje_identifikator=0"_s}},
        SlucajSubjekta{true, "", "fizicka", "0123456", {u"nedostaju_podaci_o_obrtu=0"_s}},
        SlucajSubjekta{true, "12345678903", nullptr, "", {u"nedostaje_identifikator=0"_s}},
        SlucajSubjekta{true, "12345678903", "fizicka", "12", {u"nedostaje_identifikator=0"_s}}));

TEST_F(Provjere, MissingSubjectMessagesAreTheRuleOwnSentences)
{
    SirovaVeza(put).izvrsi(u"DELETE FROM poslovni_subjekt"_s);
    const auto p = baza->pronadji_probleme_prije_izvoza(pm);
    // No article exists here, so the two subject warnings are the whole list. ASSERT stops the
    // test before at() could go out of range.
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p.at(0).value(u"poruka"_s),
              u"Podaci o subjektu (OIB, naziv) nisu uneseni — XML izvoz će imati prazne oib/nazivObrta atribute."_s);
    EXPECT_EQ(p.at(1).value(u"poruka"_s),
              u"U Postavke → Podaci o poslovnom subjektu odaberite je li subjekt pravna ili fizička osoba: o tome ovisi "
              "naziv datoteke cjenika (OIB ili matični broj)."_s);
}

TEST_F(Provjere, OldAbbreviationAsFormIsQuotedAsStored)
{
    proizvod();
    // The surrounding blanks don't hide the abbreviation from the check, and the message must show
    // them unchanged.
    baza->azuriraj_prodajno_mjesto(pm, {{u"oblik_objekta"_s, u" sal "_s}});
    const auto p = baza->pronadji_probleme_prije_izvoza(pm);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p.at(0).value(u"tip"_s), u"oblik_kratica"_s);
    EXPECT_EQ(p.at(0).value(u"poruka"_s),
              u"Oblik prodajnog mjesta je kratica „ sal ”. Pravilnik traži oblik prema propisu o razvrstavanju (npr. "
              "prodavaonica, kiosk, štand) — promijenite ga u Postavke → Prodajna mjesta → Uredi."_s);
    baza->azuriraj_prodajno_mjesto(pm, {{u"oblik_objekta"_s, u"prodavaonica"_s}});
    EXPECT_TRUE(baza->pronadji_probleme_prije_izvoza(pm).isEmpty());
    // A point of sale that does not exist: every active article lacks a price there.
    EXPECT_EQ(baza->pronadji_probleme_prije_izvoza(999).size(), 1);
    EXPECT_EQ(baza->pronadji_probleme_prije_izvoza(999).at(0).value(u"tip"_s), u"bez_cijene"_s);
}

// ---------------------------------------------------------------- differences between points of sale

TEST_F(BazaTest, PriceDifferencesCompareWhatEachActivePointOfSaleWouldExport)
{
    const qint64 a = novo_mjesto(u"A"_s);
    // Returns the articles whose prices differ first and those not priced at every active place
    // second. Without a date the comparison is made for today.
    const auto razlike = [&](const std::optional<QDate>& d = std::nullopt) {
        const QVariantMap r = baza->razlike_cijena_medu_mjestima(d);
        return std::pair{r.value(u"razlicita_cijena"_s).toLongLong(), r.value(u"nije_na_svim_mjestima"_s).toLongLong()};
    };
    const auto cijena = [&](qint64 artikl, qint64 mjesto, core::NovaCijena c) {
        baza->dodaj_cijenu(baza->osiguraj_vezu_s_poslovnicom(artikl, mjesto), c);
    };
    const qint64 x = baza->dodaj_artikl(u"proizvod"_s, u"X"_s);
    cijena(x, a, {.sidrena_cijena = 5, .maloprodajna_cijena = 4});
    EXPECT_EQ(razlike(), std::pair(0LL, 0LL));  // a single point of sale

    const qint64 b = novo_mjesto(u"B"_s);
    const qint64 c = novo_mjesto(u"C"_s);
    // The base price is given here as the text "5.00" and at the first place as the number 5. They
    // must compare as the same price.
    for (const qint64 m : {b, c})
        cijena(x, m, {.sidrena_cijena = u"5.00"_s, .maloprodajna_cijena = 4});
    EXPECT_EQ(razlike(), std::pair(0LL, 0LL));

    // X is priced at all three places, so only this article raises the second counter. A missing
    // price isn't also counted as a different one.
    const qint64 dva_mjesta = baza->dodaj_artikl(u"proizvod"_s, u"Y"_s);  // priced equally at two of three
    cijena(dva_mjesta, a, {.sidrena_cijena = 2, .maloprodajna_cijena = 2});
    cijena(dva_mjesta, b, {.sidrena_cijena = 2, .maloprodajna_cijena = 2});
    EXPECT_EQ(razlike(), std::pair(0LL, 1LL));

    // The base and retail prices agree at all three places, so the unit price alone moves the
    // first counter from 0 to 1.
    const qint64 usluga = baza->dodaj_artikl(u"usluga"_s, u"Z"_s);  // a unit price at one place only
    cijena(usluga, a, {.sidrena_cijena = 2, .maloprodajna_cijena = 2, .cijena_po_jedinici_mjere = 2});
    cijena(usluga, b, {.sidrena_cijena = 2, .maloprodajna_cijena = 2});
    cijena(usluga, c, {.sidrena_cijena = 2, .maloprodajna_cijena = 2});
    EXPECT_EQ(razlike(), std::pair(1LL, 1LL));

    const qint64 akcije = baza->dodaj_artikl(u"proizvod"_s, u"W"_s);  // sale names are not compared
    for (const auto& [m, naziv] : {std::pair{a, u"Akcija"_s}, std::pair{b, u"Popust"_s}, std::pair{c, u"Akcija"_s}})
        cijena(akcije, m, {.sidrena_cijena = 3, .maloprodajna_cijena = 2, .poseban_oblik_prodaje = true,
                           .naziv_posebnog_oblika = naziv});
    EXPECT_EQ(razlike(), std::pair(1LL, 1LL));

    // The amounts are equal everywhere, yet the sale flag at one place makes this the second
    // differing article.
    const qint64 zastavica = baza->dodaj_artikl(u"proizvod"_s, u"V"_s);  // a sale against a regular price
    cijena(zastavica, a, {.sidrena_cijena = 3, .maloprodajna_cijena = 2});
    cijena(zastavica, b, {.sidrena_cijena = 3, .maloprodajna_cijena = 2});
    cijena(zastavica, c, {.sidrena_cijena = 3, .maloprodajna_cijena = 2, .poseban_oblik_prodaje = true,
                          .naziv_posebnog_oblika = u"Akcija"_s});
    EXPECT_EQ(razlike(), std::pair(2LL, 1LL));

    // An announced price is missing at its place until its day.
    cijena(dva_mjesta, c, {.sidrena_cijena = 2, .maloprodajna_cijena = 2, .vrijedi_od = sutra()});
    EXPECT_EQ(razlike(), std::pair(2LL, 1LL));
    // Tomorrow Y has the same price at all three places, so the second counter falls to 0 while
    // the two differing articles stay.
    EXPECT_EQ(razlike(sutra()), std::pair(2LL, 0LL));

    // A deactivated point of sale takes no part.
    baza->deaktiviraj_prodajno_mjesto(c);
    // Without C the sale flag of V has nothing to differ from, and Y is priced at both remaining
    // places. Only Z still differs, between A and B, which gives 1 and 0.
    EXPECT_EQ(razlike(), std::pair(1LL, 0LL));
    baza->deaktiviraj_prodajno_mjesto(b);
    // With one active place left there is nothing to compare.
    EXPECT_EQ(razlike(), std::pair(0LL, 0LL));
}

// ---------------------------------------------------------------- upload settings

namespace {

// Base settings for the tests below. Fields not named here keep the defaults of the struct.
PostavkeSinkronizacije sftp()
{
    return {.protokol = u"sftp"_s, .host = u"web.hr"_s, .port = 22, .korisnicko_ime = u"ja"_s,
            .udaljena_putanja = u"/www"_s};
}

}  // namespace

// Follows the settings row from absence through a save and two recorded outcomes to a second save,
// so the steps depend on their order.
TEST_F(BazaTest, UploadSettingsAreOneRowSavedInPlace)
{
    EXPECT_FALSE(baza->dohvati_postavke_sinkronizacije());
    // Without a settings row, remembering a key does nothing, while recording an outcome throws.
    // The row count below proves that neither creates a row.
    EXPECT_NO_THROW(baza->zapamti_kljuc_sftp_posluzitelja(u"ssh-ed25519 AAAA"_s));
    try {
        baza->zabiljezi_rezultat_sinkronizacije(true);
        FAIL();
    } catch (const core::NeispravnaVrijednost& g) {
        EXPECT_EQ(g.poruka(), u"Ne postoje postavke sinkronizacije — spremite ih prije bilježenja rezultata."_s);
    }
    EXPECT_EQ(broj(u"postavke_sinkronizacije"_s), 0);

    PostavkeSinkronizacije p = sftp();
    p.ne_provjeravaj_certifikat = true;
    baza->spremi_postavke_sinkronizacije(p);
    QVariantMap r = *baza->dohvati_postavke_sinkronizacije();
    EXPECT_EQ(r.value(u"protokol"_s), u"sftp"_s);
    EXPECT_EQ(r.value(u"port"_s).toLongLong(), 22);
    EXPECT_EQ(r.value(u"koristi_bearer_token"_s).toLongLong(), 0);
    EXPECT_EQ(r.value(u"ne_provjeravaj_certifikat"_s).toLongLong(), 1);
    // A fresh row has nulls here, meaning that no key is known and no upload was recorded.
    for (const char* k : {"sftp_kljuc_posluzitelja", "zadnja_sinkronizacija", "zadnja_sinkronizacija_uspjesna",
                          "zadnja_greska"})
        EXPECT_FALSE(r.value(QString::fromLatin1(k)).isValid()) << k;

    baza->zabiljezi_rezultat_sinkronizacije(true);
    r = *baza->dohvati_postavke_sinkronizacije();
    // After a success the error is an empty text and not null, so it can be told apart from a row
    // with no recorded outcome.
    EXPECT_EQ(r.value(u"zadnja_greska"_s), u""_s);
    EXPECT_TRUE(r.value(u"zadnja_greska"_s).isValid());
    EXPECT_EQ(r.value(u"zadnja_sinkronizacija_uspjesna"_s).toLongLong(), 1);
    EXPECT_EQ(r.value(u"zadnja_sinkronizacija"_s).toString().size(), 19);
    baza->zabiljezi_rezultat_sinkronizacije(false, u"Poslužitelj ne odgovara."_s);

    // Kept to show that the next save updates the same row; a delete followed by an insert could
    // change the id.
    const QVariant id = r.value(u"id"_s);
    baza->spremi_postavke_sinkronizacije({.protokol = std::nullopt, .host = std::nullopt});
    r = *baza->dohvati_postavke_sinkronizacije();
    EXPECT_EQ(r.value(u"id"_s), id);
    EXPECT_EQ(broj(u"postavke_sinkronizacije"_s), 1);
    // Missing optional values are stored as null, while the user name left at its default comes
    // back as an empty text.
    EXPECT_FALSE(r.value(u"protokol"_s).isValid());
    EXPECT_FALSE(r.value(u"host"_s).isValid());
    EXPECT_EQ(r.value(u"korisnicko_ime"_s), u""_s);
    EXPECT_EQ(r.value(u"zadnja_greska"_s), u"Poslužitelj ne odgovara."_s);  // a save keeps the last outcome
    EXPECT_EQ(r.value(u"zadnja_sinkronizacija_uspjesna"_s).toLongLong(), 0);
}

// New settings to save over the base ones, and whether the remembered key must survive that.
struct SlucajKljuca {
    PostavkeSinkronizacije nove;
    bool zadrzan;
};

class KljucPosluzitelja : public BazaTest, public ::testing::WithParamInterface<SlucajKljuca> {};

TEST_P(KljucPosluzitelja, ARememberedKeySurvivesOnlyWhileTheServerStaysTheSame)
{
    baza->spremi_postavke_sinkronizacije(sftp());
    baza->zapamti_kljuc_sftp_posluzitelja(u"ssh-ed25519 PRVI"_s);
    // The first key wins, so a different key offered later can't silently take its place.
    baza->zapamti_kljuc_sftp_posluzitelja(u"ssh-ed25519 DRUGI"_s);  // never replaces a remembered key
    baza->spremi_postavke_sinkronizacije(GetParam().nove);
    const QVariant kljuc = baza->dohvati_postavke_sinkronizacije()->value(u"sftp_kljuc_posluzitelja"_s);
    if (GetParam().zadrzan) {
        EXPECT_EQ(kljuc, u"ssh-ed25519 PRVI"_s);
    } else {
        EXPECT_FALSE(kljuc.isValid());
    }
}

namespace {

// Starts from the base settings and applies one change, so each table row differs from them in a
// single field and shows the effect of that field alone.
PostavkeSinkronizacije s_promjenom(const std::function<void(PostavkeSinkronizacije&)>& f)
{
    PostavkeSinkronizacije p = sftp();
    f(p);
    return p;
}

}  // namespace

// User, path and certificate setting don't identify the server, so changing them keeps the key.
// Protocol, host and port do. The host is compared exactly: another letter case or a leading blank
// makes it another server. A missing port isn't treated as equal to 22.
INSTANTIATE_TEST_SUITE_P(
    Tablica, KljucPosluzitelja,
    ::testing::Values(
        SlucajKljuca{sftp(), true},
        SlucajKljuca{s_promjenom([](auto& p) { p.korisnicko_ime = u"drugi"_s; }), true},
        SlucajKljuca{s_promjenom([](auto& p) { p.udaljena_putanja = u"/tmp"_s; }), true},
        SlucajKljuca{s_promjenom([](auto& p) { p.ne_provjeravaj_certifikat = true; }), true},
        SlucajKljuca{s_promjenom([](auto& p) { p.protokol = u"ftps"_s; }), false},
        SlucajKljuca{s_promjenom([](auto& p) { p.host = u"Web.hr"_s; }), false},
        SlucajKljuca{s_promjenom([](auto& p) { p.host = u" web.hr"_s; }), false},
        SlucajKljuca{s_promjenom([](auto& p) { p.port = 2222; }), false},
        SlucajKljuca{s_promjenom([](auto& p) { p.port = std::nullopt; }), false}));

TEST_F(BazaTest, EmptyAndMissingHostOrPortAreTheSameServer)
{
    baza->spremi_postavke_sinkronizacije({.protokol = u"sftp"_s, .host = u""_s});
    baza->zapamti_kljuc_sftp_posluzitelja(u"k1"_s);
    // Going from an empty host to a missing one keeps the key, with the port missing both times.
    baza->spremi_postavke_sinkronizacije({.protokol = u"sftp"_s, .host = std::nullopt});
    EXPECT_EQ(baza->dohvati_postavke_sinkronizacije()->value(u"sftp_kljuc_posluzitelja"_s), u"k1"_s);
    // The port goes from missing to 22, which counts as a change of server and drops the key.
    baza->spremi_postavke_sinkronizacije({.protokol = u"sftp"_s, .host = u""_s, .port = 22});
    EXPECT_FALSE(baza->dohvati_postavke_sinkronizacije()->value(u"sftp_kljuc_posluzitelja"_s).isValid());
    // An empty stored key counts as none.
    SirovaVeza(put).izvrsi(u"UPDATE postavke_sinkronizacije SET sftp_kljuc_posluzitelja = ''"_s);
    // A remembered key would block this one, so k2 can be stored only because the empty text
    // doesn't count as a key.
    baza->zapamti_kljuc_sftp_posluzitelja(u"k2"_s);
    EXPECT_EQ(baza->dohvati_postavke_sinkronizacije()->value(u"sftp_kljuc_posluzitelja"_s), u"k2"_s);
    baza->zaboravi_kljuc_sftp_posluzitelja();
    EXPECT_FALSE(baza->dohvati_postavke_sinkronizacije()->value(u"sftp_kljuc_posluzitelja"_s).isValid());
}
