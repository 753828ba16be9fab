// The writers on rows exactly as the database layer delivers them: a real
// SQLite file, a point of sale, a product on special sale and a service.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "brivo/core/db_manager.h"
#include "brivo/core/sat.h"
#include "brivo/export/csv_export.h"
#include "brivo/export/naziv_datoteke.h"
#include "brivo/export/pdf_export.h"
#include "brivo/export/xml_export.h"
#include "pdf_alati.h"
#include "support/test_podrska.h"

using namespace Qt::Literals::StringLiterals;
using namespace brivo::export_;
using brivo::core::Sat;

namespace {

// Pins the clock behind Sat to 09:00 on the given day. It stays pinned until the next call or
// until Sat::vrati.
void na_dan(const QDate& dan)
{
    Sat::postavi([dan] { return QDateTime(dan, QTime(9, 0)); });
}

TEST(SBazom, RedciIzBazeKrozSveFormate)
{
    brivo::test::PrivremeniDom dom;
    brivo::core::DatabaseManager baza(dom.put() + u"/brivo.db"_s);
    const qint64 mjesto = baza.dodaj_prodajno_mjesto(u"prodavaonica"_s, u"Zagrebačka 10"_s, u"1"_s);
    const qint64 kava = baza.dodaj_artikl(u"proizvod"_s, u"Kava; \"Zrno\""_s,
                                          {{u"sifra"_s, u"K-1"_s}, {u"barkod"_s, u"3850102123452"_s},
                                           {u"neto_kolicina"_s, u"250 g"_s}});
    const qint64 sisanje = baza.dodaj_artikl(u"usluga"_s, u"Šišanje"_s);
    const qint64 veza_kava = baza.poveži_artikl_s_poslovnicom(kava, mjesto);
    const qint64 veza_sisanje = baza.poveži_artikl_s_poslovnicom(sisanje, mjesto);

    // The clock is moved before each price entry, so the regular prices are entered on 1 October
    // and the sale on 10 November, each on the day it takes effect.
    na_dan(QDate(2026, 10, 1));
    brivo::core::NovaCijena redovna;
    redovna.referentni_datum = u"2026-09-10"_s;
    redovna.sidrena_cijena = u"10.00"_s;
    redovna.maloprodajna_cijena = u"10.00"_s;
    redovna.vrijedi_od = u"2026-10-01"_s;
    baza.dodaj_cijenu(veza_kava, redovna);
    brivo::core::NovaCijena usluga = redovna;
    usluga.maloprodajna_cijena = u"15.5"_s;
    usluga.sidrena_cijena = u"15.5"_s;
    baza.dodaj_cijenu(veza_sisanje, usluga);

    na_dan(QDate(2026, 11, 10));
    // Copied from the regular price, so the anchor price stays 10.00 while the retail price falls
    // to 7.99.
    brivo::core::NovaCijena akcija = redovna;
    akcija.maloprodajna_cijena = u"7.99"_s;
    akcija.poseban_oblik_prodaje = true;
    akcija.naziv_posebnog_oblika = u"Jesenska akcija"_s;
    akcija.vrijedi_od = u"2026-11-10"_s;
    baza.dodaj_cijenu(veza_kava, akcija);

    na_dan(QDate(2026, 11, 17));
    // The coffee now has two prices, yet the export must deliver one row for it, carrying the sale
    // price.
    const QList<QVariantMap> proizvodi = baza.dohvati_artikle_za_izvoz(u"proizvod"_s, mjesto);
    const QList<QVariantMap> usluge = baza.dohvati_artikle_za_izvoz(u"usluga"_s, mjesto);
    ASSERT_EQ(proizvodi.size(), 1);
    ASSERT_EQ(usluge.size(), 1);

    QTemporaryDir dir;
    // The name is built from the row and the pinned clock: "Zagrebačka 10" loses its accent and
    // blank, the mark 1 is padded to 001, the number 1 to 0001, and 09:00 on 17 November gives
    // 20261117_0900.
    const QString naziv = generiraj_naziv_datoteke(*baza.dohvati_prodajno_mjesto(mjesto), 1, u"csv"_s,
                                                   u"12345678"_s, u"proizvod"_s);
    EXPECT_EQ(naziv, u"12345678_PRODAVAONICA_ZAGREBACKA10_001_ROBA_0001_20261117_0900.csv"_s);
    izvezi_proizvode_csv(proizvodi, dir.filePath(naziv));
    // Splitting at the line feed puts the header at index 0 and the coffee at index 1, with the
    // carriage return still attached. The name holds a semicolon and quotes, so it is quoted as a
    // whole and its inner quotes are doubled.
    EXPECT_EQ(brivo::test::procitaj(dir.filePath(naziv)).split('\n').value(1),
              "\"Kava; \"\"Zrno\"\"\";K-1;;250 g;;7.99;DA;;;3850102123452;10.00\r");

    izvezi_usluge_xml(usluge, {}, u"Salon"_s, dir.filePath(u"u.xml"_s), u"12345678"_s);
    const QByteArray xml = brivo::test::procitaj(dir.filePath(u"u.xml"_s));
    EXPECT_TRUE(xml.contains("<Cjenik maticniBroj=\"12345678\" nazivObrta=\"Salon\" datumIzvoza=\"2026-11-17T09:00:00\">"));
    // The price was entered as 15.5 and must come out with two decimals.
    EXPECT_TRUE(xml.contains("<Naziv>Šišanje</Naziv>\r\n        <MaloprodajnaCijena>15.50</MaloprodajnaCijena>"));

    const QString pdf = dir.filePath(u"p.pdf"_s);
    izvezi_proizvode_pdf(proizvodi, {}, u"Salon"_s, pdf, u"12345678"_s);
    const QString t = brivo::test::formati::pdf_tekst(pdf, true);
    EXPECT_TRUE(t.contains(u"neto 250 g"_s)) << t.toStdString();
    // The lowest-price note is looked up in two halves, so a line break between them in the PDF
    // does no harm.
    for (const QString& dio : {u"7,99 €"_s, u"Jesenska"_s, u"najniža u 30"_s, u"dana: 10,00 €"_s,
                               u"Matični broj: 12345678"_s})
        EXPECT_TRUE(t.contains(dio)) << dio.toStdString() << "\n" << t.toStdString();
    // Without this, later tests in the same process would still read 17 November.
    Sat::vrati();
}

}  // namespace
