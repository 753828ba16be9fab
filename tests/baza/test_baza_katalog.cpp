// Articles, points of sale with their export counters, and the links between them.
#include <gtest/gtest.h>

#include "baza_podrska.h"

using namespace Qt::Literals::StringLiterals;
using namespace brivo;
using test::BazaTest;
using test::SirovaVeza;

namespace {

// A price record written past the gateway: these tests only need a trace.
void upisi_cijenu(const QString& put, qint64 veza)
{
    SirovaVeza v(put);
    // The price and the day are arbitrary; it is the existence of a row for this link that blocks
    // deletion. Unlike in the gateway, date('now') is the UTC day.
    v.izvrsi(u"INSERT INTO povijest_cijena (artikl_poslovnica_id, sidrena_cijena, maloprodajna_cijena, vrijedi_od) "
             "VALUES (%1, 2.0, 2.0, date('now'))"_s.arg(veza));
}

}  // namespace

TEST_F(BazaTest, NewArticleKeepsOnlyTheFieldsOfItsKindAsPassed)
{
    // One map serves both kinds. It mixes an empty text, a null and a padded text with keys that
    // creation must ignore: aktivan, vrsta, id and an unknown one.
    const QVariantMap sve = {{u"sifra"_s, u""_s},         {u"marka"_s, u"M"_s},      {u"barkod"_s, QVariant()},
                             {u"neto_kolicina"_s, u"1 l"_s}, {u"jedinica_mjere"_s, u" kom "_s},
                             {u"aktivan"_s, 0},           {u"vrsta"_s, u"usluga"_s}, {u"id"_s, 77},
                             {u"nepoznato"_s, u"x"_s}};
    const qint64 p = baza->dodaj_artikl(u"proizvod"_s, u"Mlijeko"_s, sve);
    const qint64 u = baza->dodaj_artikl(u"usluga"_s, u"Šišanje"_s, sve);
    // The id in the map must not be used for the new row.
    EXPECT_NE(p, 77);
    const QVariantMap proizvod = *baza->dohvati_artikl(p);
    EXPECT_EQ(proizvod.value(u"vrsta"_s), u"proizvod"_s);
    EXPECT_EQ(proizvod.value(u"sifra"_s), u""_s);  // empty text stays empty text
    EXPECT_TRUE(proizvod.value(u"sifra"_s).isValid());
    // Null stays null while the empty text above stays text; the two are not folded into one.
    EXPECT_FALSE(proizvod.value(u"barkod"_s).isValid());
    EXPECT_EQ(proizvod.value(u"marka"_s), u"M"_s);
    EXPECT_EQ(proizvod.value(u"neto_kolicina"_s), u"1 l"_s);
    EXPECT_EQ(proizvod.value(u"jedinica_mjere"_s), u" kom "_s);
    EXPECT_EQ(proizvod.value(u"aktivan"_s).toLongLong(), 1);
    const QVariantMap usluga = *baza->dohvati_artikl(u);
    EXPECT_EQ(usluga.value(u"jedinica_mjere"_s), u" kom "_s);
    // For a service, the product fields are dropped even though the same map was passed; the unit
    // of measure is the one field kept.
    for (const char* k : {"sifra", "marka", "barkod", "neto_kolicina"})
        EXPECT_FALSE(usluga.value(QString::fromLatin1(k)).isValid()) << k;
}

TEST_F(BazaTest, UnknownArticleKindIsRefusedAndNothingIsWritten)
{
    // The kind is matched exactly, without ignoring case, and the refused text is quoted back in
    // the message.
    for (const QString& vrsta : {u"Proizvod"_s, u""_s, u"roba"_s}) {
        try {
            baza->dodaj_artikl(vrsta, u"X"_s);
            FAIL() << vrsta.toStdString();
        } catch (const core::NeispravnaVrijednost& g) {
            EXPECT_EQ(g.poruka(), u"Nepoznata vrsta artikla: '%1' (očekivano 'proizvod' ili 'usluga')"_s.arg(vrsta));
        }
    }
    EXPECT_EQ(broj(u"artikli"_s), 0);
}

TEST_F(BazaTest, EditingChangesOnlyAcceptedFieldsOfAnyKind)
{
    const qint64 u = baza->dodaj_artikl(u"usluga"_s, u"Šišanje"_s, {{u"jedinica_mjere"_s, u"usluga"_s}});
    // Editing does not filter by kind the way creation does: this service takes a barcode. The
    // kind itself and the active flag cannot be changed this way.
    baza->azuriraj_artikl(u, {{u"barkod"_s, u"385"_s}, {u"naziv"_s, u"Brijanje"_s}, {u"vrsta"_s, u"proizvod"_s},
                              {u"aktivan"_s, 0}});
    const QVariantMap a = *baza->dohvati_artikl(u);
    EXPECT_EQ(a.value(u"barkod"_s), u"385"_s);
    EXPECT_EQ(a.value(u"naziv"_s), u"Brijanje"_s);
    EXPECT_EQ(a.value(u"vrsta"_s), u"usluga"_s);
    EXPECT_EQ(a.value(u"aktivan"_s).toLongLong(), 1);
    // A map with no accepted field is a quiet no-op, and so is an edit or deactivation of an
    // unknown id. The row count below confirms that nothing was inserted instead.
    EXPECT_NO_THROW(baza->azuriraj_artikl(u, {{u"vrsta"_s, u"proizvod"_s}}));
    EXPECT_NO_THROW(baza->azuriraj_artikl(999999, {{u"naziv"_s, u"Nema"_s}}));
    EXPECT_NO_THROW(baza->deaktiviraj_artikl(999999));
    EXPECT_EQ(broj(u"artikli"_s), 1);
}

TEST_F(BazaTest, DeactivatingHidesAnArticleFromTheDefaultListOnly)
{
    const qint64 a = baza->dodaj_artikl(u"proizvod"_s, u"A"_s);
    baza->dodaj_artikl(u"usluga"_s, u"B"_s);
    baza->deaktiviraj_artikl(a);
    // Repeated on purpose: deactivating an inactive article must neither fail nor switch it back.
    baza->deaktiviraj_artikl(a);
    EXPECT_EQ(baza->dohvati_artikl(a)->value(u"aktivan"_s).toLongLong(), 0);
    EXPECT_EQ(baza->dohvati_artikle().size(), 1);
    EXPECT_EQ(baza->dohvati_artikle(u"proizvod"_s).size(), 0);
    EXPECT_EQ(baza->dohvati_artikle(u"proizvod"_s, true).size(), 1);
    // nullopt means no filter by kind, whereas an empty text is a filter that matches no article.
    EXPECT_EQ(baza->dohvati_artikle(std::nullopt, true).size(), 2);
    EXPECT_EQ(baza->dohvati_artikle(u""_s, true).size(), 0);
    baza->aktiviraj_artikl(a);
    EXPECT_EQ(baza->dohvati_artikle(u"proizvod"_s).size(), 1);
}

TEST_F(BazaTest, ArticleIsDeletedWithItsLinksOnlyWhileItWasNeverPriced)
{
    const qint64 pm1 = novo_mjesto();
    const qint64 pm2 = novo_mjesto(u"Trg 2"_s);
    const qint64 a = baza->dodaj_artikl(u"proizvod"_s, u"A"_s);
    const qint64 b = baza->dodaj_artikl(u"proizvod"_s, u"B"_s);
    baza->osiguraj_veze_za_mjesto(pm1);
    // Two articles at two points make four links.
    baza->osiguraj_veze_za_mjesto(pm2);
    // Prices B at the second point alone; one price anywhere is enough to protect the article.
    upisi_cijenu(put, baza->dohvati_artikl_poslovnicu(b, pm2)->value(u"id"_s).toLongLong());
    EXPECT_EQ(baza->artikli_s_cijenama(), QSet<qint64>{b});

    baza->obrisi_artikl(a);
    EXPECT_FALSE(baza->dohvati_artikl(a));
    // Deleting A takes its two links along and leaves the two of B.
    EXPECT_EQ(broj(u"artikl_poslovnica"_s), 2);

    try {
        baza->obrisi_artikl(b);
        FAIL();
    } catch (const core::BrisanjeNijeDopusteno& g) {
        EXPECT_EQ(g.poruka(), u"Artikl ima povijest cijena i ne može se obrisati — može se samo deaktivirati."_s);
    }
    // The refused deletion must not have removed the links before it failed.
    EXPECT_EQ(broj(u"artikl_poslovnica"_s), 2);
    // An unknown id raises a different exception type from a protected article, so callers can
    // tell the two apart.
    try {
        baza->obrisi_artikl(4242);
        FAIL();
    } catch (const core::NeispravnaVrijednost& g) {
        EXPECT_EQ(g.poruka(), u"Artikl id=4242 ne postoji."_s);
    }
    // An inactive priced article still has prices.
    baza->deaktiviraj_artikl(b);
    EXPECT_EQ(baza->artikli_s_cijenama(), QSet<qint64>{b});
}

TEST_F(BazaTest, NewPointOfSaleCountsFromOneAndTheCounterDoesNotStampTheExport)
{
    const qint64 pm = novo_mjesto();
    const QVariantMap m = *baza->dohvati_prodajno_mjesto(pm);
    EXPECT_EQ(m.value(u"aktivan"_s).toLongLong(), 1);
    // The counter holds the last number handed out, so a new point stands at 0 and its first call
    // returns 1.
    EXPECT_EQ(m.value(u"broj_pohrane"_s).toLongLong(), 0);
    EXPECT_FALSE(m.value(u"zadnji_izvoz"_s).isValid());
    EXPECT_EQ(baza->povecaj_i_dohvati_broj_pohrane(pm), 1);
    EXPECT_EQ(baza->povecaj_i_dohvati_broj_pohrane(pm), 2);
    // A number handed out is no export yet: the file may still fail.
    EXPECT_FALSE(baza->dohvati_prodajno_mjesto(pm)->value(u"zadnji_izvoz"_s).isValid());
    EXPECT_EQ(baza->dohvati_zadnji_izvoz(), std::nullopt);

    baza->deaktiviraj_prodajno_mjesto(pm);
    // An inactive point continues its own sequence; it is neither refused nor started again.
    EXPECT_EQ(baza->povecaj_i_dohvati_broj_pohrane(pm), 3);
    try {
        baza->povecaj_i_dohvati_broj_pohrane(42);
        FAIL();
    } catch (const core::NeispravnaVrijednost& g) {
        EXPECT_EQ(g.poruka(), u"Prodajno mjesto id=42 ne postoji."_s);
    }
}

// A stored value of the shared counter, how far each point's own counter is advanced first, and
// the first shared number expected.
struct SlucajZaSva {
    const char* kljuc;  // nullptr: no row
    int brojac_a;
    int brojac_b;
    qint64 ocekivano;
};

// Combines the database fixture with a parameter; WithParamInterface adds no second Test base.
class BrojZaSva : public BazaTest, public ::testing::WithParamInterface<SlucajZaSva> {};

TEST_P(BrojZaSva, SequenceOfAllPointsContinuesFromKeyOrHighestCounter)
{
    const SlucajZaSva s = GetParam();
    const qint64 a = novo_mjesto(u"A"_s);
    const qint64 b = novo_mjesto(u"B"_s);
    for (int i = 0; i < s.brojac_a; ++i)
        baza->povecaj_i_dohvati_broj_pohrane(a);
    for (int i = 0; i < s.brojac_b; ++i)
        baza->povecaj_i_dohvati_broj_pohrane(b);
    if (s.kljuc)
        baza->postavi_konfiguraciju(core::DatabaseManager::_KLJUC_BROJ_POHRANE_ZA_SVA, QString::fromUtf8(s.kljuc));
    EXPECT_EQ(baza->povecaj_i_dohvati_broj_pohrane_za_sva(), s.ocekivano);
    // The key is written out literally here, which pins the stored name: renaming the constant's
    // value would lose the counter in existing databases.
    EXPECT_EQ(baza->dohvati_konfiguraciju(u"broj_pohrane_za_sva_mjesta"_s), QString::number(s.ocekivano));
    // The second call continues from the number just stored, whichever source the first one used.
    EXPECT_EQ(baza->povecaj_i_dohvati_broj_pohrane_za_sva(), s.ocekivano + 1);
    // The shared sequence reads the points' counters but must not advance them, and taking a
    // number does not stamp an export.
    EXPECT_EQ(baza->dohvati_prodajno_mjesto(a)->value(u"broj_pohrane"_s).toLongLong(), s.brojac_a);
    EXPECT_EQ(baza->dohvati_prodajno_mjesto(b)->value(u"broj_pohrane"_s).toLongLong(), s.brojac_b);
    EXPECT_EQ(baza->dohvati_zadnji_izvoz(), std::nullopt);
}

// With no key the highest counter decides: 3 and 7 give 8. The key 0012 is read as 12 and gives
// 13. Empty text and abc are unusable, so 3 and 5 give 6. A leading space also disqualifies the
// key: ' 4' is ignored and counter 1 gives 2, not 5. The same goes for -4, which leads to 1.
INSTANTIATE_TEST_SUITE_P(Tablica, BrojZaSva,
                         ::testing::Values(SlucajZaSva{nullptr, 3, 7, 8}, SlucajZaSva{"0012", 3, 7, 13},
                                           SlucajZaSva{"", 3, 5, 6}, SlucajZaSva{"abc", 3, 5, 6},
                                           SlucajZaSva{" 4", 1, 0, 2}, SlucajZaSva{"-4", 0, 0, 1},
                                           SlucajZaSva{nullptr, 0, 0, 1}));

TEST_F(BazaTest, EditingAPointOfSaleTouchesOnlyItsThreeTexts)
{
    const qint64 pm = novo_mjesto();
    // Holds no editable field at all, so the call must pass without changing anything.
    baza->azuriraj_prodajno_mjesto(pm, {{u"broj_pohrane"_s, 9}, {u"aktivan"_s, 0}});
    // One accepted key among refused ones: the address is written, while the active flag and the
    // export stamp are ignored.
    baza->azuriraj_prodajno_mjesto(pm, {{u"adresa"_s, u"Vukovarska 5"_s}, {u"aktivan"_s, 0},
                                        {u"zadnji_izvoz"_s, u"2030-01-01 00:00:00"_s}});
    const QVariantMap m = *baza->dohvati_prodajno_mjesto(pm);
    EXPECT_EQ(m.value(u"adresa"_s), u"Vukovarska 5"_s);
    EXPECT_EQ(m.value(u"aktivan"_s).toLongLong(), 1);
    EXPECT_EQ(m.value(u"broj_pohrane"_s).toLongLong(), 0);
    EXPECT_FALSE(m.value(u"zadnji_izvoz"_s).isValid());
    EXPECT_NO_THROW(baza->azuriraj_prodajno_mjesto(999, {{u"adresa"_s, u"x"_s}}));
}

// A trace is a price at the point or a number from its own export counter. The four points cover
// neither, a price, a counter, and a stamp from an export of all points.
TEST_F(BazaTest, PointOfSaleWithATraceIsKeptAndOneWithoutGoesWithItsLinks)
{
    const qint64 cisto = novo_mjesto(u"A"_s);
    const qint64 s_cijenom = novo_mjesto(u"B"_s);
    const qint64 s_izvozom = novo_mjesto(u"C"_s);
    const qint64 samo_za_sva = novo_mjesto(u"D"_s);
    const qint64 a = baza->dodaj_artikl(u"proizvod"_s, u"A"_s);
    for (const qint64 pm : {cisto, s_cijenom, s_izvozom, samo_za_sva})
        baza->osiguraj_veze_za_mjesto(pm);
    upisi_cijenu(put, baza->dohvati_artikl_poslovnicu(a, s_cijenom)->value(u"id"_s).toLongLong());
    // The article and the priced point are both made inactive, to show that a price still counts
    // as a trace.
    baza->deaktiviraj_artikl(a);
    baza->deaktiviraj_prodajno_mjesto(s_cijenom);
    baza->povecaj_i_dohvati_broj_pohrane(s_izvozom);
    // Stamps the active points, including the two that are deleted below, so a stamp alone must
    // not count as a trace.
    baza->oznaci_izvoz_svih_mjesta();
    EXPECT_EQ(baza->prodajna_mjesta_s_tragom(), (QSet<qint64>{s_cijenom, s_izvozom}));

    for (const qint64 pm : {s_cijenom, s_izvozom}) {
        try {
            baza->obrisi_prodajno_mjesto(pm);
            FAIL() << pm;
        } catch (const core::BrisanjeNijeDopusteno& g) {
            EXPECT_EQ(g.poruka(),
                      u"Prodajno mjesto ima cijene ili izvoze i ne može se obrisati — može se samo deaktivirati."_s);
        }
    }
    baza->obrisi_prodajno_mjesto(cisto);
    baza->obrisi_prodajno_mjesto(samo_za_sva);  // only stamped by an all-points export
    EXPECT_FALSE(baza->dohvati_prodajno_mjesto(cisto));
    // One article at four points made four links; those of the two deleted points are gone with
    // them.
    EXPECT_EQ(broj(u"artikl_poslovnica"_s), 2);
    try {
        baza->obrisi_prodajno_mjesto(cisto);
        FAIL();
    } catch (const core::NeispravnaVrijednost& g) {
        EXPECT_EQ(g.poruka(), u"Prodajno mjesto id=%1 ne postoji."_s.arg(cisto));
    }
}

TEST_F(BazaTest, AllPointsStampMarksActiveOnesAndTheLatestStampIsTheMaximum)
{
    const qint64 aktivno = novo_mjesto(u"A"_s);
    const qint64 neaktivno = novo_mjesto(u"B"_s);
    {
        SirovaVeza v(put);
        v.izvrsi(u"UPDATE prodajno_mjesto SET zadnji_izvoz = '2020-01-01 10:00:00' WHERE id = %1"_s.arg(neaktivno));
    }
    baza->deaktiviraj_prodajno_mjesto(neaktivno);
    // Inactive points take part in the maximum too, so hiding a point does not make its last
    // export disappear.
    EXPECT_EQ(baza->dohvati_zadnji_izvoz(), u"2020-01-01 10:00:00"_s);
    baza->oznaci_izvoz_svih_mjesta();
    // The stamp skips inactive points, so the old value survives.
    EXPECT_EQ(baza->dohvati_prodajno_mjesto(neaktivno)->value(u"zadnji_izvoz"_s), u"2020-01-01 10:00:00"_s);
    const QString zig = baza->dohvati_prodajno_mjesto(aktivno)->value(u"zadnji_izvoz"_s).toString();
    EXPECT_EQ(zig.size(), 19);
    // Stamps share one yyyy-MM-dd hh:mm:ss form, in which the greatest text is also the latest
    // moment.
    EXPECT_EQ(baza->dohvati_zadnji_izvoz(), zig);
}

TEST_F(BazaTest, LinksAreMadeOnceAndKeepTheirAvailability)
{
    const qint64 pm = novo_mjesto();
    // With no articles there is nothing to link, and the result is empty.
    EXPECT_TRUE(baza->osiguraj_veze_za_mjesto(pm).isEmpty());
    const qint64 a = baza->dodaj_artikl(u"proizvod"_s, u"A"_s);
    const qint64 b = baza->dodaj_artikl(u"proizvod"_s, u"B"_s);
    const qint64 nikad = baza->dodaj_artikl(u"usluga"_s, u"C"_s);
    // Deactivated before any linking, so it never gets a link from the bulk call.
    baza->deaktiviraj_artikl(nikad);

    const auto veze = baza->osiguraj_veze_za_mjesto(pm);
    EXPECT_EQ(veze.keys(), (QList<qint64>{a, b}));
    const qint64 va = veze.value(a).value(u"id"_s).toLongLong();
    EXPECT_EQ(veze.value(a).value(u"dostupno"_s).toLongLong(), 1);

    baza->azuriraj_dostupnost(va, false);
    baza->deaktiviraj_artikl(a);
    // Comparing the file's bytes before and after catches even a write that would leave the rows
    // looking the same.
    const QByteArray prije = test::procitaj(put);
    const auto opet = baza->osiguraj_veze_za_mjesto(pm);
    EXPECT_EQ(test::procitaj(put), prije);  // nothing missing: nothing written
    // An article that was linked earlier stays in the result after its deactivation; being active
    // matters when a link is created.
    EXPECT_EQ(opet.keys(), (QList<qint64>{a, b}));
    EXPECT_EQ(opet.value(a).value(u"dostupno"_s).toLongLong(), 0);

    // Ensuring a link returns the existing one and leaves its availability at 0.
    EXPECT_EQ(baza->osiguraj_vezu_s_poslovnicom(a, pm), va);
    EXPECT_EQ(baza->dohvati_artikl_poslovnicu(a, pm)->value(u"dostupno"_s).toLongLong(), 0);
    // Linking explicitly reuses the same row but sets the availability on each call, to available
    // unless told otherwise.
    EXPECT_EQ(baza->poveži_artikl_s_poslovnicom(a, pm), va);
    EXPECT_EQ(baza->dohvati_artikl_poslovnicu(a, pm)->value(u"dostupno"_s).toLongLong(), 1);
    EXPECT_EQ(baza->poveži_artikl_s_poslovnicom(a, pm, false), va);
    EXPECT_EQ(baza->dohvati_artikl_poslovnicu(a, pm)->value(u"dostupno"_s).toLongLong(), 0);

    EXPECT_FALSE(baza->dohvati_artikl_poslovnicu(nikad, pm));
    EXPECT_EQ(broj(u"artikl_poslovnica"_s), 2);
    EXPECT_FALSE(baza->dohvati_artikl_za_vezu(9999));
    // An unknown link is a quiet no-op here.
    EXPECT_NO_THROW(baza->azuriraj_dostupnost(9999, true));
}

TEST_F(BazaTest, ArticleSeenThroughItsLinkCarriesBothRows)
{
    const qint64 pm = novo_mjesto();
    const qint64 a = baza->dodaj_artikl(u"proizvod"_s, u"Kruh"_s, {{u"sifra"_s, u"K1"_s}});
    baza->deaktiviraj_artikl(a);
    // A single link can be made for an inactive article, which the bulk call for a whole point
    // leaves out.
    const qint64 veza = baza->osiguraj_vezu_s_poslovnicom(a, pm);
    const QVariantMap r = *baza->dohvati_artikl_za_vezu(veza);
    // In the joined row the plain id belongs to the article; the link's own id has the name
    // artikl_poslovnica_id. Confusing the two would attach prices to the wrong link.
    EXPECT_EQ(r.value(u"id"_s).toLongLong(), a);
    EXPECT_EQ(r.value(u"sifra"_s), u"K1"_s);
    EXPECT_EQ(r.value(u"aktivan"_s).toLongLong(), 0);
    EXPECT_EQ(r.value(u"artikl_poslovnica_id"_s).toLongLong(), veza);
    EXPECT_EQ(r.value(u"prodajno_mjesto_id"_s).toLongLong(), pm);
    EXPECT_EQ(r.value(u"dostupno"_s).toLongLong(), 1);
}
