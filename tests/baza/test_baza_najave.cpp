// Announced price changes, price-history queries with the inspection report,
// and the count of prices changed after the last export.
#include <gtest/gtest.h>

#include "baza_podrska.h"
#include "brivo/core/sat.h"
#include "brivo/core/vrijeme.h"

using namespace Qt::Literals::StringLiterals;
using namespace brivo;
using test::BazaTest;
using test::SirovaVeza;

namespace {

QDate dan(int pomak)
{
    return core::Sat::danas().addDays(pomak);
}

class Najave : public BazaTest {
protected:
    void SetUp() override
    {
        BazaTest::SetUp();
        pm = novo_mjesto();
        artikl = baza->dodaj_artikl(u"proizvod"_s, u"A"_s);
        veza = baza->osiguraj_vezu_s_poslovnicom(artikl, pm);
    }
    qint64 cijena(double mpc, int pomak, const QString& razlog = {})
    {
        return baza->dodaj_cijenu(veza, {.referentni_datum = u"2026-09-10"_s,
                                         .sidrena_cijena = 20,
                                         .maloprodajna_cijena = mpc,
                                         .razlog_promjene = razlog.isEmpty() ? QVariant() : QVariant(razlog),
                                         .vrijedi_od = dan(pomak)});
    }
    QStringList dani(const QList<QVariantMap>& zapisi)
    {
        QStringList r;
        for (const QVariantMap& z : zapisi)
            r.append(z.value(u"vrijedi_od"_s).toString());
        return r;
    }
    QString d(int pomak) { return dan(pomak).toString(Qt::ISODate); }

    qint64 pm = 0;
    qint64 artikl = 0;
    qint64 veza = 0;
};

}  // namespace

TEST_F(Najave, WithoutAnnouncementsNothingIsListedOrCancelled)
{
    cijena(10, 0);
    EXPECT_TRUE(baza->dohvati_najavljene_promjene(veza).isEmpty());
    EXPECT_TRUE(baza->dohvati_najave_za_mjesto(pm).isEmpty());
    EXPECT_EQ(baza->ponisti_najavljene_promjene(veza), 0);
    EXPECT_EQ(broj(u"povijest_cijena"_s), 1);
}

TEST_F(Najave, ALaterEntryForTheSameDayReplacesTheAnnouncement)
{
    cijena(10, 0);
    cijena(12, 3);
    EXPECT_EQ(dani(baza->dohvati_najavljene_promjene(veza)), QStringList{d(3)});
    cijena(10, 3, u"predomislio se"_s);
    EXPECT_TRUE(baza->dohvati_najavljene_promjene(veza).isEmpty());
    // A later day only counts when its price differs from the day before.
    cijena(10, 5, u"drugi razlog"_s);
    EXPECT_TRUE(baza->dohvati_najavljene_promjene(veza).isEmpty());
}

struct SlucajNajava {
    std::vector<std::pair<int, double>> najave;  // (days from today, retail price)
    std::vector<int> navedeni;                    // listed days
    int ponisteno;                                // records a cancellation appends
};

class NajaveTablica : public Najave, public ::testing::WithParamInterface<SlucajNajava> {};

TEST_P(NajaveTablica, RealChangesAreListedAndEveryDifferingDayIsCancelled)
{
    cijena(10, 0);
    for (const auto& [pomak, mpc] : GetParam().najave)
        cijena(mpc, pomak);
    QStringList ocekivani;
    for (const int p : GetParam().navedeni)
        ocekivani.append(d(p));
    EXPECT_EQ(dani(baza->dohvati_najavljene_promjene(veza)), ocekivani);
    EXPECT_EQ(dani(baza->dohvati_najave_za_mjesto(pm).value(artikl)), ocekivani);
    EXPECT_EQ(baza->ponisti_najavljene_promjene(veza), GetParam().ponisteno);
    EXPECT_TRUE(baza->dohvati_najavljene_promjene(veza).isEmpty());
    EXPECT_TRUE(baza->dohvati_najave_za_mjesto(pm).isEmpty());
    EXPECT_EQ(baza->ponisti_najavljene_promjene(veza), 0);
    for (const auto& [pomak, mpc] : GetParam().najave)
        EXPECT_EQ(baza->dohvati_trenutnu_cijenu(veza, dan(pomak))->value(u"maloprodajna_cijena"_s).toDouble(), 10.0);
}

INSTANTIATE_TEST_SUITE_P(Tablica, NajaveTablica,
                         ::testing::Values(SlucajNajava{{{2, 12}, {5, 12}}, {2}, 2},
                                           SlucajNajava{{{2, 12}, {5, 10}}, {2, 5}, 1},
                                           SlucajNajava{{{2, 10}}, {}, 0},
                                           SlucajNajava{{{2, 12}, {5, 14}, {7, 12}}, {2, 5, 7}, 3}));

TEST_F(Najave, CancellationRecordCarriesTodaysPriceAndItsOwnReason)
{
    baza->dodaj_cijenu(veza, {.referentni_datum = u"2026-09-10"_s,
                              .sidrena_cijena = 20,
                              .maloprodajna_cijena = 15,
                              .cijena_po_jedinici_mjere = 30,
                              .poseban_oblik_prodaje = true,
                              .naziv_posebnog_oblika = u"Akcija"_s,
                              .napomena = u"stara napomena"_s});
    cijena(12, 4);
    EXPECT_EQ(baza->ponisti_najavljene_promjene(veza), 1);
    const QVariantMap z = *baza->dohvati_trenutnu_cijenu(veza, dan(4));
    EXPECT_EQ(z.value(u"razlog_promjene"_s), u"Poništena najavljena promjena"_s);
    EXPECT_FALSE(z.value(u"napomena"_s).isValid());
    EXPECT_EQ(z.value(u"vrijedi_od"_s), d(4));
    EXPECT_EQ(z.value(u"maloprodajna_cijena"_s).toDouble(), 15.0);
    EXPECT_EQ(z.value(u"cijena_po_jedinici_mjere"_s).toDouble(), 30.0);
    EXPECT_EQ(z.value(u"naziv_posebnog_oblika"_s), u"Akcija"_s);
    EXPECT_EQ(z.value(u"poseban_oblik_prodaje"_s).toLongLong(), 1);
    EXPECT_EQ(z.value(u"valuta"_s), u"EUR"_s);
    EXPECT_EQ(broj(u"povijest_cijena"_s), 3);  // the announcement itself stays in the history
}

TEST_F(Najave, WithoutATodaysPriceEveryDayIsComparedWithTheOneBeforeAndNothingIsCancelled)
{
    cijena(12, 2);
    cijena(12, 4);
    cijena(13, 6);
    EXPECT_EQ(dani(baza->dohvati_najavljene_promjene(veza)), (QStringList{d(2), d(6)}));
    EXPECT_EQ(dani(baza->dohvati_najave_za_mjesto(pm).value(artikl)), (QStringList{d(2), d(6)}));
    try {
        baza->ponisti_najavljene_promjene(veza);
        FAIL();
    } catch (const core::NeispravnaVrijednost& g) {
        EXPECT_EQ(g.poruka(), u"Artikl danas nema važeću cijenu, pa se najava ne može poništiti. Promijenite je novim "
                              "unosom s istim datumom „Vrijedi od”."_s);
    }
    EXPECT_EQ(broj(u"povijest_cijena"_s), 3);
}

TEST_F(Najave, ADayThatHasBegunCannotBeCancelledAndTheWholeCallIsUndone)
{
    {
        SirovaVeza v(put);
        for (const auto& [pomak, mpc] : {std::pair{-10, 10.0}, std::pair{-2, 12.0}})
            v.izvrsi(u"INSERT INTO povijest_cijena (artikl_poslovnica_id, sidrena_cijena, maloprodajna_cijena, "
                     "vrijedi_od, vrijeme_izmjene) VALUES (%1, 20, %2, '%3', '2020-01-01 10:00:00')"_s.arg(veza)
                         .arg(mpc)
                         .arg(d(pomak)));
    }
    cijena(14, 3);
    EXPECT_EQ(dani(baza->dohvati_najavljene_promjene(veza, dan(-5))), (QStringList{d(-2), d(3)}));
    EXPECT_THROW(baza->ponisti_najavljene_promjene(veza, dan(-5)), core::NeispravnaVrijednost);
    EXPECT_EQ(broj(u"povijest_cijena"_s), 3);
}

TEST_F(Najave, PointOfSaleViewGroupsByArticle)
{
    const qint64 drugi = baza->dodaj_artikl(u"proizvod"_s, u"B"_s);
    const qint64 druga_veza = baza->osiguraj_vezu_s_poslovnicom(drugi, pm);
    cijena(10, 0);
    cijena(11, 1);
    baza->dodaj_cijenu(druga_veza, {.sidrena_cijena = 5, .maloprodajna_cijena = 5, .vrijedi_od = dan(2)});
    const auto najave = baza->dohvati_najave_za_mjesto(pm);
    EXPECT_EQ(najave.keys(), (QList<qint64>{artikl, drugi}));
    EXPECT_EQ(dani(najave.value(drugi)), QStringList{d(2)});
    EXPECT_FALSE(najave.value(artikl).first().contains(u"_artikl_id"_s));
    EXPECT_EQ(najave.value(artikl).first().value(u"artikl_poslovnica_id"_s).toLongLong(), veza);
}

// ---------------------------------------------------------------- history and report

namespace {

class Izvjesce : public BazaTest {
protected:
    void SetUp() override
    {
        BazaTest::SetUp();
        pm = novo_mjesto();
    }
    qint64 veza_za(const QString& naziv)
    {
        return baza->osiguraj_vezu_s_poslovnicom(baza->dodaj_artikl(u"proizvod"_s, naziv), pm);
    }
    qint64 zapis(qint64 veza, const QVariant& vrijedi_od, const QString& uneseno, double mpc = 1.0)
    {
        SirovaVeza v(put);
        v.izvrsi(u"INSERT INTO povijest_cijena (artikl_poslovnica_id, sidrena_cijena, maloprodajna_cijena, vrijedi_od, "
                 "vrijeme_izmjene) VALUES (%1, %2, %2, %3, '%4')"_s.arg(veza)
                     .arg(mpc)
                     .arg(vrijedi_od.isValid() ? u"'%1'"_s.arg(vrijedi_od.toString()) : u"NULL"_s, uneseno));
        return v.vrijednost(u"SELECT MAX(id) FROM povijest_cijena"_s).toLongLong();
    }
    // October 2026, bounded as the history page bounds it.
    QList<QVariantMap> listopad()
    {
        return baza->dohvati_povijest_za_izvjesce(pm, core::pocetak_lokalnog_dana_u_utc(QDate(2026, 10, 1)),
                                                  core::pocetak_lokalnog_dana_u_utc(QDate(2026, 11, 1)));
    }
    qint64 pm = 0;
};

QList<std::pair<qint64, bool>> redovi(const QList<QVariantMap>& izvjesce)
{
    QList<std::pair<qint64, bool>> r;
    for (const QVariantMap& z : izvjesce)
        r.append({z.value(u"id"_s).toLongLong(), z.value(u"prije_razdoblja"_s).toBool()});
    return r;
}

}  // namespace

TEST_F(Izvjesce, FirstDayPriceThenEveryChangeThatTookEffectOrWasEnteredInThePeriod)
{
    const qint64 a = veza_za(u"A"_s);
    const qint64 a_rujan = zapis(a, u"2026-09-05"_s, u"2026-09-04 10:00:00"_s);
    const qint64 a_najava = zapis(a, u"2026-10-15"_s, u"2026-09-20 10:00:00"_s);
    const qint64 a_studeni = zapis(a, u"2026-11-01"_s, u"2026-09-21 10:00:00"_s);  // after the period: left out
    const qint64 a_listopad = zapis(a, u"2026-10-10"_s, u"2026-10-10 08:00:00"_s);
    const qint64 a_kasna = zapis(a, u"2026-11-05"_s, u"2026-10-20 08:00:00"_s);    // entered within: shown
    zapis(a, u"2026-11-10"_s, u"2026-11-02 08:00:00"_s);                            // entered after the end bound
    (void)a_studeni;

    const qint64 b = veza_za(u"B"_s);
    zapis(b, u"2026-09-01"_s, u"2026-08-31 10:00:00"_s);
    const qint64 b_prvi = zapis(b, u"2026-10-01"_s, u"2026-09-20 10:00:00"_s);  // supersedes September

    const qint64 c = veza_za(u"C"_s);
    const qint64 c_prvi = zapis(c, u"2026-10-05"_s, u"2026-10-05 09:00:00"_s);  // first record within the period
    veza_za(u"D bez zapisa"_s);
    const qint64 e = veza_za(u"E"_s);
    zapis(e, u"2026-11-03"_s, u"2026-09-01 10:00:00"_s);  // only takes effect after the period: absent

    EXPECT_EQ(redovi(listopad()), (QList<std::pair<qint64, bool>>{{a_rujan, true},
                                                                  {a_najava, false},
                                                                  {a_listopad, false},
                                                                  {a_kasna, false},
                                                                  {b_prvi, true},
                                                                  {c_prvi, false}}));
}

TEST_F(Izvjesce, RowsCarryTheArticleAndTheirValidFromDay)
{
    const qint64 v1 = veza_za(u"Ista"_s);
    const qint64 v2 = veza_za(u"Ista"_s);
    const qint64 prvi = zapis(v2, QVariant(), u"2026-09-30 22:30:00"_s);  // local day 1 October
    const qint64 drugi = zapis(v1, u"2026-10-02"_s, u"2026-10-02 08:00:00"_s);
    baza->deaktiviraj_artikl(baza->dohvati_artikl_za_vezu(v2)->value(u"id"_s).toLongLong());
    const QList<QVariantMap> r = listopad();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r.at(0).value(u"id"_s).toLongLong(), drugi);  // the lower link id first
    EXPECT_EQ(r.at(1).value(u"id"_s).toLongLong(), prvi);
    EXPECT_EQ(r.at(1).value(u"vrijedi_od_dan"_s), u"2026-10-01"_s);
    EXPECT_EQ(r.at(1).value(u"artikl_aktivan"_s).toLongLong(), 0);
    EXPECT_EQ(r.at(1).value(u"prije_razdoblja"_s), false);  // entered within the period
    EXPECT_EQ(r.at(0).value(u"naziv"_s), u"Ista"_s);
    EXPECT_EQ(r.at(0).value(u"vrsta"_s), u"proizvod"_s);
    for (const char* k : {"sifra", "jedinica_mjere", "napomena", "referentni_datum", "valuta", "vrijedi_od"})
        EXPECT_TRUE(r.at(0).contains(QString::fromLatin1(k))) << k;
    EXPECT_TRUE(baza->dohvati_povijest_za_izvjesce(pm, u"2020-01-01 00:00:00"_s, u"2020-02-01 00:00:00"_s).isEmpty());
}

TEST_F(Izvjesce, LinkHistoryIsInEntryOrderAndCanBeBounded)
{
    const qint64 v = veza_za(u"A"_s);
    const qint64 z1 = zapis(v, u"2026-10-02"_s, u"2026-10-02 08:00:00"_s);
    const qint64 z2 = zapis(v, u"2026-10-01"_s, u"2026-10-01 08:00:00"_s);
    const qint64 z3 = zapis(v, u"2026-10-01"_s, u"2026-10-01 08:00:00"_s);
    const auto ids = [&](const QVariant& od, const QVariant& do_) {
        QList<qint64> r;
        for (const QVariantMap& z : baza->dohvati_povijest_cijena(v, od, do_))
            r.append(z.value(u"id"_s).toLongLong());
        return r;
    };
    EXPECT_EQ(ids({}, {}), (QList<qint64>{z2, z3, z1}));
    EXPECT_EQ(ids(QDate(2026, 10, 2), {}), QList<qint64>{z1});
    EXPECT_EQ(ids({}, u"2026-10-01 08:00:00"_s), (QList<qint64>{z2, z3}));
}

// ---------------------------------------------------------------- unpublished changes

namespace {

class Neobjavljene : public Izvjesce {
protected:
    void izvezeno(qint64 mjesto, const QString& trenutak)
    {
        SirovaVeza(put).izvrsi(
            u"UPDATE prodajno_mjesto SET zadnji_izvoz = '%1' WHERE id = %2"_s.arg(trenutak).arg(mjesto));
    }
    std::pair<int, std::optional<QDate>> na(int mjesec, int d)
    {
        const auto r = baza->neobjavljene_promjene(QDate(2026, mjesec, d));
        EXPECT_EQ(baza->broj_artikala_promijenjenih_nakon_izvoza(QDate(2026, mjesec, d)), r.first);
        return r;
    }
};

using Par = std::pair<int, std::optional<QDate>>;

}  // namespace

TEST_F(Neobjavljene, CountsPricesThatBeganToApplyAfterTheLastExport)
{
    const qint64 a = veza_za(u"A"_s);
    zapis(a, u"2026-09-01"_s, u"2026-08-31 10:00:00"_s);
    EXPECT_EQ(na(10, 1), Par(0, std::nullopt));  // never exported
    izvezeno(pm, u"2026-10-01 08:00:00"_s);
    EXPECT_EQ(na(10, 1), Par(0, std::nullopt));

    // Entered after the export, valid the same day: the day of its entry.
    zapis(a, u"2026-10-03"_s, u"2026-10-03 09:00:00"_s);
    EXPECT_EQ(na(10, 3), Par(1, QDate(2026, 10, 3)));
    // Announced after the export for a later day: counts from that day on.
    const qint64 b = veza_za(u"B"_s);
    zapis(b, u"2026-09-01"_s, u"2026-08-31 10:00:00"_s);
    zapis(b, u"2026-10-10"_s, u"2026-10-02 09:00:00"_s);
    EXPECT_EQ(na(10, 9), Par(1, QDate(2026, 10, 3)));
    EXPECT_EQ(na(10, 10), Par(2, QDate(2026, 10, 3)));
    // Announced before the export for a day after it: counts once it applies;
    // one whose day began before the export does not.
    const qint64 c = veza_za(u"C"_s);
    zapis(c, u"2026-10-05"_s, u"2026-09-20 09:00:00"_s);
    const qint64 d = veza_za(u"D"_s);
    zapis(d, u"2026-10-01"_s, u"2026-09-20 09:00:00"_s);
    EXPECT_EQ(na(10, 10), Par(3, QDate(2026, 10, 3)));
    // Entered in the very second of the export: not after it.
    const qint64 e = veza_za(u"E"_s);
    zapis(e, u"2026-10-01"_s, u"2026-10-01 08:00:00"_s);
    // A record without a valid-from day counts by its entry alone.
    const qint64 f = veza_za(u"F"_s);
    zapis(f, QVariant(), u"2026-09-30 22:30:00"_s);
    EXPECT_EQ(na(10, 10), Par(3, QDate(2026, 10, 3)));

    // A new export removes the earlier changes.
    izvezeno(pm, u"2026-10-20 08:00:00"_s);
    EXPECT_EQ(na(10, 20), Par(0, std::nullopt));
}

TEST_F(Neobjavljene, EachExportedActivePointOfSaleAndActiveArticleCountsOnce)
{
    const qint64 drugo = novo_mjesto(u"Drugo"_s);
    const qint64 ugaseno = novo_mjesto(u"Ugašeno"_s);
    const qint64 artikl = baza->dodaj_artikl(u"proizvod"_s, u"A"_s);
    const qint64 ugasen = baza->dodaj_artikl(u"proizvod"_s, u"B"_s);
    for (const qint64 m : {pm, drugo, ugaseno}) {
        izvezeno(m, u"2026-10-01 08:00:00"_s);
        for (const qint64 art : {artikl, ugasen})
            zapis(baza->osiguraj_vezu_s_poslovnicom(art, m), m == drugo ? u"2026-10-04"_s : u"2026-10-06"_s,
                  u"2026-10-02 09:00:00"_s);
    }
    baza->deaktiviraj_prodajno_mjesto(ugaseno);
    baza->deaktiviraj_artikl(ugasen);
    EXPECT_EQ(na(10, 10), Par(2, QDate(2026, 10, 4)));
    baza->oznaci_izvoz_svih_mjesta();  // stamps now, later than every entry above
    EXPECT_EQ(baza->neobjavljene_promjene(QDate(2026, 10, 10)), Par(0, std::nullopt));
}
