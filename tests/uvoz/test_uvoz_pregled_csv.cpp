// The review CSV, byte for byte, and the rows and texts that applying hands
// to the database, over plans built from prepared records.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "brivo/core/uvoz_brivo.h"
#include "ispis_qt.h"

using namespace brivo::core;
using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<const UvoznaDatoteka> datoteka(const QString& stavke, const QString& naziv = u"cjenik.brivo"_s,
                                               const QString& zaglavlje = {})
{
    return std::make_shared<const UvoznaDatoteka>(ucitaj_iz_teksta(
        u"{\"format\": \"brivo-uvoz\", \"verzija\": 1"_s + zaglavlje + u", \"stavke\": ["_s + stavke + u"]}"_s, naziv));
}

QVariantMap artikl(qint64 id, const QString& vrsta, const QString& naziv, const QVariantMap& polja = {})
{
    QVariantMap a = polja;
    a.insert(u"id"_s, id);
    a.insert(u"vrsta"_s, vrsta);
    a.insert(u"naziv"_s, naziv);
    if (!a.contains(u"aktivan"_s))
        a.insert(u"aktivan"_s, 1);
    return a;
}

QVariantMap zapis(qint64 artikl_id, double mpc, double bazna, const QString& ref = u"2026-09-10"_s)
{
    return {{u"artikl_id"_s, artikl_id}, {u"maloprodajna_cijena"_s, mpc}, {u"sidrena_cijena"_s, bazna},
            {u"cijena_po_jedinici_mjere"_s, QVariant()}, {u"referentni_datum"_s, ref},
            {u"poseban_oblik_prodaje"_s, 0}, {u"naziv_posebnog_oblika"_s, QVariant()}};
}

// One item of each kind of outcome: new, changed, unchanged with a fill-in,
// unchanged without, rejected.
PlanUvoza plan_svih_vrsta(std::shared_ptr<const UvoznaDatoteka> d)
{
    PodaciZaPlan p;
    p.artikli = {artikl(1, u"proizvod"_s, u"Mlijeko"_s, {{u"barkod"_s, u"111"_s}, {u"marka"_s, u"Dukat"_s}}),
                 artikl(2, u"proizvod"_s, u"Jogurt"_s, {{u"barkod"_s, u"222"_s}, {u"jedinica_mjere"_s, u"  "_s}}),
                 artikl(3, u"usluga"_s, u"Šišanje"_s, {{u"jedinica_mjere"_s, u"usluga"_s}})};
    p.cijene.insert(1, zapis(1, 1.2, 1.2));
    p.cijene.insert(2, zapis(2, 0.9, 0.9));
    p.cijene.insert(3, zapis(3, 12.5, 12.5));
    return pripremi_plan_iz_podataka(p, std::move(d), 7, std::nullopt, QDate(2026, 10, 16));
}

const QString STAVKE_SVIH_VRSTA =
    u"{\"vrsta\": \"proizvod\", \"naziv\": \"Kruh; \\\"bijeli\\\"\", \"barkod\": \"333\", \"mpc\": \"1250\"},"
    u"{\"vrsta\": \"proizvod\", \"naziv\": \"Mlijeko\", \"barkod\": \"111\", \"mpc\": \"1.5\", \"jedinica_mjere\": \"l\", \"marka\": \"Dukat\"},"
    u"{\"vrsta\": \"proizvod\", \"naziv\": \"Jogurt\", \"barkod\": \"222\", \"mpc\": \"0.90\", \"jedinica_mjere\": \"kom\", \"marka\": \"B\"},"
    u"{\"vrsta\": \"usluga\", \"naziv\": \" šišanje \", \"mpc\": \"12.50\"},"
    u"{\"vrsta\": \"proizvod\", \"naziv\": \"Sok\", \"mpc\": \"2,50\"}"_s;

}  // namespace

TEST(UvozPregledCsv, WholeFileByteForByte)
{
    const PlanUvoza plan = plan_svih_vrsta(datoteka(STAVKE_SVIH_VRSTA));
    QTemporaryDir dir;
    const QString put = dir.filePath(u"pregled.csv"_s);
    spremi_pregled_csv(plan, put);
    QFile f(put);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray ocekivano =
        "\xEF\xBB\xBF"
        "Stavka;Status;Vrsta;Naziv;\xC5\xA0ifra;Barkod;Dosada\xC5\xA1nja MPC;Nova MPC;Bazna cijena;Referentni datum;Napomene\r\n"
        "1;Novi artikl;proizvod;\"Kruh; \"\"bijeli\"\"\";;333;;1250,00;1250,00;2026-09-10;"
        "\"bez jedinice mjere; bez marke (obvezan podatak cjenika proizvoda); bazna cijena = dana\xC5\xA1nja MPC "
        "(datoteka nema cijenu na referentni dan)\"\r\n"
        "2;Nova cijena;proizvod;Mlijeko;;111;1,20;1,50;1,20;2026-09-10;dopunjuje se: jedinica mjere\r\n"
        "3;Bez promjene;proizvod;Jogurt;;222;0,90;0,90;;;dopunjuje se: marka, jedinica mjere\r\n"
        "4;Bez promjene;usluga;\xC5\xA1i\xC5\xA1\x61nje;;;12,50;12,50;;;prepoznato po nazivu\r\n"
        "5;Odbijeno;proizvod;Sok;;;;;;;MPC: \xE2\x80\x9E\x32,50\xE2\x80\x9D ima decimalni zarez \xE2\x80\x94 u .brivo "
        "datoteci pi\xC5\xA1\x65 se to\xC4\x8Dka\r\n";
    EXPECT_EQ(f.readAll(), ocekivano);
}

TEST(UvozPregledCsv, AmountForm)
{
    struct Slucaj {
        QVariant vrijednost;
        QString tekst;
    };
    const Slucaj slucajevi[] = {
        {QVariant(), u""_s},
        {12.5, u"12,50"_s},
        {1234, u"1234,00"_s},
        {0.5, u"0,50"_s},
        {QVariant::fromValue(*Iznos::iz_teksta(u"2.5")), u"2,50"_s},
        {QVariant::fromValue(*Iznos::iz_teksta(u"2.50")), u"2,50"_s},
        {1250000.0, u"1250000,00"_s},
    };
    for (const auto& s : slucajevi)
        EXPECT_EQ(_cijena_za_csv(s.vrijednost), s.tekst) << s.vrijednost.toString().toStdString();
}

TEST(UvozPregledCsv, UnwritablePathRaisesTheSystemsReason)
{
    const PlanUvoza plan = plan_svih_vrsta(datoteka(STAVKE_SVIH_VRSTA));
    QTemporaryDir dir;
    const QString put = dir.filePath(u"nema/mape/pregled.csv"_s);
    try {
        spremi_pregled_csv(plan, put);
        FAIL() << "no error";
    } catch (const Greska& g) {
        EXPECT_EQ(g.poruka(), u"Datoteka „"_s + put + u"” ne može se zapisati: datoteka ne postoji."_s);
    }
}

TEST(UvozPrimjena, RowsFollowTheStatuses)
{
    const PlanUvoza plan = plan_svih_vrsta(datoteka(STAVKE_SVIH_VRSTA));
    const QList<QVariantMap> redovi = _redovi_upisa(plan);
    ASSERT_EQ(redovi.size(), 3);
    // The new article with its price.
    EXPECT_FALSE(redovi[0].value(u"artikl_id"_s).isValid());
    EXPECT_EQ(redovi[0].value(u"novi_artikl"_s).toMap().value(u"naziv"_s), u"Kruh; \"bijeli\""_s);
    EXPECT_EQ(tekst_vrijednosti(redovi[0].value(u"cijena"_s).toMap().value(u"maloprodajna_cijena"_s)), u"1250"_s);
    // The known article with its new price and fill-in.
    EXPECT_EQ(redovi[1].value(u"artikl_id"_s).toLongLong(), 1);
    EXPECT_FALSE(redovi[1].value(u"novi_artikl"_s).isValid());
    EXPECT_EQ(redovi[1].value(u"dopune"_s).toMap(), (QVariantMap{{u"jedinica_mjere"_s, u"l"_s}}));
    EXPECT_TRUE(redovi[1].value(u"cijena"_s).isValid());
    // The unchanged article with its fill-ins and no price.
    EXPECT_EQ(redovi[2].value(u"artikl_id"_s).toLongLong(), 2);
    EXPECT_FALSE(redovi[2].value(u"cijena"_s).isValid());
    EXPECT_EQ(redovi[2].value(u"dopune"_s).toMap().size(), 2);
    for (const QVariantMap& r : redovi)
        EXPECT_EQ(r.size(), 4);
}

TEST(UvozPrimjena, ReasonAndNote)
{
    const QString ime80 = QString(u'a').repeated(74) + u".brivo"_s;
    const QString ime81 = QString(u'b').repeated(75) + u".brivo"_s;
    struct Slucaj {
        QString naziv;
        QString razlog;
    };
    const Slucaj slucajevi[] = {
        {u"cjenik.brivo"_s, u"Uvoz 16.10.2026. (cjenik.brivo)"_s},
        {u""_s, u"Uvoz 16.10.2026. (datoteka)"_s},
        {ime80, u"Uvoz 16.10.2026. ("_s + ime80 + u")"_s},
        {ime81, u"Uvoz 16.10.2026. ("_s + ime81.left(77) + u"...)"_s},
    };
    for (const auto& s : slucajevi) {
        const PlanUvoza plan = plan_svih_vrsta(datoteka(STAVKE_SVIH_VRSTA, s.naziv));
        EXPECT_EQ(_razlog_promjene(plan, QDate(2026, 10, 16)), s.razlog);
        EXPECT_FALSE(_napomena(plan).has_value());
    }
    const PlanUvoza s_izvorom =
        plan_svih_vrsta(datoteka(STAVKE_SVIH_VRSTA, u"x.brivo"_s, u", \"izvor\": \" Blagajna 3 \""_s));
    EXPECT_EQ(_napomena(s_izvorom), u"Izvor: Blagajna 3"_s);
}
