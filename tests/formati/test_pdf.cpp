// Price-list and price-history PDFs, read back with poppler's tools.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "brivo/core/najniza_cijena.h"
#include "brivo/core/sat.h"
#include "brivo/export/datoteka_izvoza.h"
#include "brivo/export/pdf_export.h"
#include "pdf_alati.h"
#include "uzorci.h"

using namespace Qt::Literals::StringLiterals;
using namespace brivo::export_;
namespace uz = brivo::test::formati;
using uz::broj_pojava;

namespace {

// Tests the PDF output on two levels. The PdfStil tests call the cell and text helpers directly
// and compare their markup, without writing a file. The Pdf tests export price lists and history
// reports into a folder, then read back text, pages, fonts and document properties. They run under
// a fixed clock, because the export time is printed in the document. Layout is checked through the
// order of texts, patterns across a row and the right edge of the footer.
const QChar NBSP(0x00A0);

// Fixes the clock and supplies output paths for the tests that write files. With BRIVO_PDF_IZLAZ
// set these tests share one folder, so each file name must stay unique among them or one test
// overwrites the file of another.
class Pdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The 30 seconds must not show: the documents are expected to print 07:55.
        brivo::core::Sat::postavi([] { return QDateTime(QDate(2026, 11, 17), QTime(7, 55, 30)); });
    }
    // The clock is set through a static function and outlives the fixture, so without this call
    // later tests in the same process would still see the fixed time.
    void TearDown() override { brivo::core::Sat::vrati(); }

    // BRIVO_PDF_IZLAZ keeps the files in that folder, to look at them.
    QString put(const QString& ime) const
    {
        const QString izlaz = qEnvironmentVariable("BRIVO_PDF_IZLAZ");
        if (!izlaz.isEmpty()) {
            // Creates just the output folder itself. A subfolder inside the requested name is not
            // made, and the write error test depends on that.
            QDir().mkpath(izlaz);
            return izlaz + u'/' + ime;
        }
        return _dir.filePath(ime);
    }

    // Googletest builds a new fixture for each test, so each gets its own folder, which is removed
    // with the fixture.
    QTemporaryDir _dir;
};

// Numbers the names from 1 with four digits, so Artikl 0001 costs 0.1 and Artikl 0120 costs 12.
// The fixed width lets the paging test pick the numbers out of the text and check that they run on
// without a gap.
QList<QVariantMap> mnogo_proizvoda(int n)
{
    QList<QVariantMap> r;
    for (int i = 1; i <= n; ++i)
        r.append(uz::proizvod(u"Artikl %1"_s.arg(i, 4, 10, QChar(u'0')), i / 10.0));
    return r;
}

TEST(PdfStil, TekstoviCijenaIDatuma)
{
    struct Slucaj {
        QVariant ulaz;
        QString cjenik;
    };
    // An empty price gets no euro sign, while zero does. The tie in 4.295 goes to the even digit
    // and gives 4,30. Text that is not a number passes through but still gets the sign.
    const Slucaj slucajevi[] = {
        {QVariant(), u""_s},
        {u""_s, u""_s},
        {0, u"0,00"_s + NBSP + u"€"_s},
        {1250.5, u"1250,50"_s + NBSP + u"€"_s},
        {u"4.295"_s, u"4,30"_s + NBSP + u"€"_s},
        {u"abc"_s, u"abc"_s + NBSP + u"€"_s},
    };
    for (const Slucaj& s : slucajevi)
        EXPECT_EQ(pdf::cijena_cjenik(s.ulaz), s.cjenik) << s.ulaz.toString().toStdString();
    EXPECT_EQ(pdf::cijena_tekst(23.5), u"23,50"_s);
    EXPECT_EQ(pdf::cijena_tekst(QVariant()), u""_s);

    // Only a valid ISO date is rewritten, without leading zeros and without its time. Text in
    // another form, or a day that does not exist such as 30 February, comes back unchanged.
    const std::pair<QString, QString> datumi[] = {
        {u"2025-05-02"_s, u"2.5.2025."_s},
        {u"2026-09-10 08:00:00"_s, u"10.9.2026."_s},
        {u""_s, u""_s},
        {u"02.05.2025."_s, u"02.05.2025."_s},
        {u"2026-02-30"_s, u"2026-02-30"_s},
    };
    for (const auto& [ulaz, izlaz] : datumi)
        EXPECT_EQ(pdf::datum_kao_u_naslovu(ulaz), izlaz) << ulaz.toStdString();

    for (const QVariant& v : {QVariant(0), QVariant(), QVariant(u""_s)})
        EXPECT_EQ(pdf::da_ne(v), u"NE"_s);
    EXPECT_EQ(pdf::da_ne(1), u"DA"_s);
}

TEST(PdfStil, OznakeCelija)
{
    // Cell texts are markup, so characters from the data must be escaped, while the br tags added
    // by the helpers stay as tags. Here a numeric 0 is printed, unlike in celija below, where 0
    // and false give a blank.
    EXPECT_EQ(pdf::ok(QVariant()).oznake, u""_s);
    EXPECT_EQ(pdf::ok(0).oznake, u"0"_s);
    EXPECT_EQ(pdf::ok(u"A & <B>"_s).oznake, u"A &amp; &lt;B&gt;"_s);

    EXPECT_EQ(pdf::ok_naziv_proizvoda(u"Sol"_s, u"   "_s).oznake, u"Sol"_s);
    EXPECT_EQ(pdf::ok_naziv_proizvoda(u"Sol"_s, QVariant()).oznake, u"Sol"_s);
    EXPECT_EQ(pdf::ok_naziv_proizvoda(u"Sol"_s, u"  1 kg "_s).oznake, u"Sol<br/>neto 1 kg"_s);

    // One record is changed step by step, and each check builds on the fields set before it.
    QVariantMap a = uz::proizvod(u"x"_s, 3.5);
    a[u"poseban_oblik_prodaje"_s] = 1;
    const QString cijena = u"3,50"_s + NBSP + u"€"_s;
    EXPECT_EQ(pdf::ok_maloprodajna(a).oznake, cijena);  // a sale without the lowest price
    a[u"najniza_cijena_30"_s] = QVariant();
    EXPECT_EQ(pdf::ok_maloprodajna(a).oznake, cijena);
    a[u"najniza_cijena_30"_s] = QVariantMap{{u"cijena"_s, 3.99}};
    EXPECT_EQ(pdf::ok_maloprodajna(a).oznake,
              cijena + u"<br/>najniža u 30 dana: 3,99"_s + NBSP + u"€"_s);
    // The lowest price may come as a map or as this type. The value differs from the map's 3.99 so
    // that a stale result would show.
    brivo::core::NajnizaCijena n;
    n.cijena = brivo::core::Iznos::iz_realnog(3.98);
    a[u"najniza_cijena_30"_s] = QVariant::fromValue(n);
    EXPECT_EQ(pdf::ok_maloprodajna(a).oznake,
              cijena + u"<br/>najniža u 30 dana: 3,98"_s + NBSP + u"€"_s);
    // The lowest price is still in the record here, so it is the flag alone that hides it.
    a[u"poseban_oblik_prodaje"_s] = 0;
    EXPECT_EQ(pdf::ok_maloprodajna(a).oznake, cijena);  // no sale: the price alone

    // The day is printed just when it differs from 2026-09-10; an empty or null day adds nothing.
    // The day does not depend on the price: with a null price the cell holds a line break and the
    // day.
    const QString baza = u"4,00"_s + NBSP + u"€"_s;
    EXPECT_EQ(pdf::ok_sidrena(4, u"2026-09-10"_s).oznake, baza);
    EXPECT_EQ(pdf::ok_sidrena(4, u""_s).oznake, baza);
    EXPECT_EQ(pdf::ok_sidrena(4, QVariant()).oznake, baza);
    EXPECT_EQ(pdf::ok_sidrena(4, u"2025-05-02"_s).oznake, baza + u"<br/>na dan 2.5.2025."_s);
    EXPECT_EQ(pdf::ok_sidrena(QVariant(), u"2025-05-02"_s).oznake, u"<br/>na dan 2.5.2025."_s);

    struct Celija {
        QVariant ulaz;
        QString oznake;
    };
    const Celija celije[] = {
        {QVariant(), u""_s}, {u""_s, u""_s}, {0, u""_s}, {false, u""_s},
        {u"a\nb"_s, u"a<br/>b"_s}, {u"a\n"_s, u"a<br/>"_s}, {u"<&>"_s, u"&lt;&amp;&gt;"_s},
    };
    for (const Celija& c : celije)
        EXPECT_EQ(pdf::celija(c.ulaz).oznake, c.oznake) << c.ulaz.toString().toStdString();

    // The registration number takes the place of the OIB when both are given. With neither, a dash
    // stands in for the OIB.
    EXPECT_EQ(pdf::identifikacija(u""_s, u""_s), u"OIB: —"_s);
    EXPECT_EQ(pdf::identifikacija(u"12345678903"_s, u""_s), u"OIB: 12345678903"_s);
    EXPECT_EQ(pdf::identifikacija(u"12345678903"_s, u"0123"_s), u"Matični broj: 0123"_s);
}

TEST(PdfStil, NapomenaBazneCijene)
{
    // Builds a service that differs from the others only in its base price day.
    auto s_danom = [](const QVariant& dan) {
        QVariantMap a = uz::usluga(u"x"_s, 1);
        a[u"referentni_datum"_s] = dan;
        return a;
    };
    EXPECT_TRUE(pdf::napomena_bazne_cijene({}).isEmpty());
    EXPECT_TRUE(pdf::napomena_bazne_cijene({s_danom(u"2025-05-02"_s)}).isEmpty());
    // One row without a day, or with the common day, is enough for the note, even next to a row
    // with another day. A time after the date makes no difference.
    for (const QVariant& dan : {QVariant(u""_s), QVariant(), QVariant(u"2026-09-10"_s),
                                QVariant(u"2026-09-10T00:00:00"_s)}) {
        const auto b = pdf::napomena_bazne_cijene({s_danom(u"2025-05-02"_s), s_danom(dan)});
        // Must stop the test on another size, since the next line reads the second element.
        ASSERT_EQ(b.size(), 2);
        EXPECT_EQ(std::get<pdf::Odlomak>(b[1]).oznake,
                  u"Bazna cijena bez navedenog dana odnosi se na 10.9.2026."_s);
    }
    // A missing key counts the same as an empty day, so this single row also brings the note.
    QVariantMap bez_kljuca = uz::usluga(u"x"_s, 1);
    bez_kljuca.remove(u"referentni_datum"_s);
    EXPECT_EQ(pdf::napomena_bazne_cijene({bez_kljuca}).size(), 2);
}

TEST_F(Pdf, CjenikUslugaTekstRedoslijedIMetapodaci)
{
    const QString p = put(u"usluge.pdf"_s);
    izvezi_usluge_pdf(uz::usluge(), u"12345678903"_s, u"Salon Ćiro & kći"_s, p);

    const QString tekst = uz::pdf_tekst(p, true);
    const QStringList redoslijed = {
        u"Cjenik usluga"_s, u"Salon Ćiro & kći"_s, u"OIB: 12345678903"_s,
        u"Datum i vrijeme izvoza: 17.11.2026. 07:55"_s, u"Naziv usluge"_s, u"Šišanje"_s,
        u"Brijanje & <oblikovanje>"_s, u"Akcija"_s,
        u"Bazna cijena bez navedenog dana odnosi se na 10.9.2026."_s,
        u"Izrađeno aplikacijom Brivo (Dravonest) — stranica 1"_s,
    };
    // Each search starts after the previous hit, so a text that is present but too early fails
    // too. After a miss the position stays put, and the remaining texts are still checked.
    qsizetype od = 0;
    for (const QString& dio : redoslijed) {
        const qsizetype i = tekst.indexOf(dio, od);
        EXPECT_GE(i, 0) << "nema ili nije po redu: " << dio.toStdString() << "\n" << tekst.toStdString();
        if (i >= 0)
            od = i + dio.size();
    }
    const QString raspored = uz::pdf_tekst(p, true);
    // The columns are separated by a varying number of blanks, hence the patterns. They tie the
    // prices and the DA/NE mark to one row, which a search for the single texts would not.
    EXPECT_TRUE(raspored.contains(QRegularExpression(u"Šišanje\\s+12,00 €\\s+NE\\s+12,00 €"_s)))
        << raspored.toStdString();
    EXPECT_TRUE(raspored.contains(QRegularExpression(u"8,50 €\\s+DA\\s+Akcija\\s+9,00 €"_s)));

    EXPECT_EQ(uz::pdf_polje(p, u"Title"_s), u"Cjenik usluga"_s);
    EXPECT_EQ(uz::pdf_polje(p, u"Author"_s), u"Salon Ćiro & kći"_s);
    // A4 upright in points. Only the start is compared, because more text may follow the size.
    EXPECT_TRUE(uz::pdf_polje(p, u"Page size"_s).startsWith(u"595 x 842"_s));
    EXPECT_EQ(uz::pdf_polje(p, u"Pages"_s), u"1"_s);

    const QString fontovi = uz::pdf_fontovi(p);
    // The blank after each name keeps DejaVuSans from matching the DejaVuSans-Bold row. The
    // closing yes is the column that says the font is embedded.
    for (const QString& ime : {u"DejaVuSans "_s, u"DejaVuSans-Bold "_s}) {
        const QRegularExpression red(QRegularExpression::escape(ime) + u".*TrueType.*Identity-H\\s+yes"_s);
        EXPECT_TRUE(fontovi.contains(red)) << fontovi.toStdString();
    }
    // Two heading lines and one line per font make four, so a third font would be noticed.
    EXPECT_EQ(fontovi.count(u'\n'), 4) << "only the two DejaVu faces: " << fontovi.toStdString();
}

TEST_F(Pdf, CjenikProizvodaNaViseStranicaPonavljaZaglavlje)
{
    const QString p = put(u"proizvodi.pdf"_s);
    // The mixed samples come first so that they land on page one, where their cells are checked
    // below.
    QList<QVariantMap> retci = uz::proizvodi();
    retci.append(mnogo_proizvoda(120));
    izvezi_proizvode_pdf(retci, u"12345678903"_s, u"Obrt"_s, p);

    EXPECT_TRUE(uz::pdf_polje(p, u"Page size"_s).startsWith(u"842 x 595"_s))
        << uz::pdf_polje(p, u"Page size"_s).toStdString();
    const QStringList stranice = uz::pdf_stranice(p);
    ASSERT_GE(stranice.size(), 3);
    EXPECT_EQ(uz::pdf_polje(p, u"Pages"_s).toInt(), stranice.size());
    // Kept outside the page loop so that numbering carries on over page breaks; -1 means no
    // numbered row was seen yet. A row lost or repeated at a break gives a number other than the
    // last plus one.
    qsizetype zadnji = -1;
    for (int i = 0; i < stranice.size(); ++i) {
        const QString& s = stranice[i];
        EXPECT_EQ(broj_pojava(s, u"Naziv proizvoda"_s), 1) << "stranica " << i + 1;
        EXPECT_EQ(broj_pojava(s, u"Barkod"_s), 1) << "stranica " << i + 1;
        EXPECT_TRUE(s.contains(u"Izrađeno aplikacijom Brivo (Dravonest) — stranica %1"_s.arg(i + 1)));
        // Rows keep their order across pages.
        static const QRegularExpression artikl(u"Artikl (\\d{4})"_s);
        for (auto it = artikl.globalMatch(s); it.hasNext();) {
            const qsizetype broj = it.next().captured(1).toInt();
            EXPECT_EQ(broj, zadnji < 0 ? 1 : zadnji + 1);
            zadnji = broj;
        }
    }
    // Without this, rows missing at the very end would go unnoticed, as the loop checks only the
    // numbers it finds.
    EXPECT_EQ(zadnji, 120);
    // The footer ends at the landscape width less the right margin.
    EXPECT_NEAR(uz::desni_rub_rijeci_nakon(p, 2, u"stranica"_s), 841.89 - 1.5 * 72 / 2.54, 0.6);
    // The column heading repeats on each page, but the title belongs to the first one.
    EXPECT_EQ(broj_pojava(stranice.front(), u"Cjenik proizvoda"_s), 1);
    EXPECT_EQ(broj_pojava(stranice.back(), u"Cjenik proizvoda"_s), 0);

    // The text tool ends a page with a form feed, so the first piece is page one.
    const QString prva = uz::pdf_tekst(p, true).split(u'\f').front();
    // Net quantity under the name, lowest price under a sale price, the day of
    // a base price that is not the column's day, the barcode as stored.
    EXPECT_TRUE(prva.contains(u"neto 100 g"_s));
    EXPECT_TRUE(prva.contains(u"najniža u 30"_s));
    EXPECT_TRUE(prva.contains(u"3850102123452"_s));
    EXPECT_TRUE(prva.contains(u"INT-0042"_s));
    // The words and the date are looked up apart, so the cell may wrap between them.
    EXPECT_TRUE(prva.contains(u"na dan"_s) && prva.contains(u"2.5.2025."_s));
    EXPECT_TRUE(prva.contains(QRegularExpression(u"Kava \"Jutro\"; mljevena\\s+42"_s))) << prva.toStdString();
    EXPECT_TRUE(prva.contains(QRegularExpression(u"24,90 €\\s+2,49 €\\s+NE"_s)));
}

TEST_F(Pdf, PrazanCjenikISubjektBezPodataka)
{
    // No rows, no name and no identifier is valid input: the column heading and footer are still
    // drawn, dashes replace the missing data, and the author falls back to Brivo. With no rows the
    // note on the base price is left out.
    const QString p = put(u"prazno.pdf"_s);
    izvezi_usluge_pdf({}, {}, {}, p);
    const QString tekst = uz::pdf_tekst(p);
    EXPECT_TRUE(tekst.contains(u"— · OIB: —"_s)) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(u"Naziv usluge"_s));
    EXPECT_FALSE(tekst.contains(u"Bazna cijena bez navedenog dana"_s));
    EXPECT_TRUE(tekst.contains(u"— stranica 1"_s));
    EXPECT_EQ(uz::pdf_polje(p, u"Author"_s), u"Brivo"_s);
}

TEST_F(Pdf, FizickaOsobaNeObjavljujeOib)
{
    const QString cjenik = put(u"mb.pdf"_s);
    const QString izvjesce = put(u"mb-izvjesce.pdf"_s);
    // The price list takes the registration number as a last argument, the report as a field of
    // its parameters. In both the OIB is passed too, so its absence from the text shows that it
    // was held back.
    izvezi_proizvode_pdf(uz::proizvodi(), u"98765432106"_s, u"OPG Ana"_s, cjenik, u"01234567"_s);
    IzvjesceParametri par;
    par.oib = u"98765432106"_s;
    par.maticni_broj = u"01234567"_s;
    par.putanja = izvjesce;
    izvezi_izvjesce_povijesti_pdf({}, par);
    for (const QString& p : {cjenik, izvjesce}) {
        const QString tekst = uz::pdf_tekst(p);
        EXPECT_TRUE(tekst.contains(u"Matični broj: 01234567"_s)) << tekst.toStdString();
        EXPECT_FALSE(tekst.contains(u"98765432106"_s));
        // The label must be gone as well, not just the number.
        EXPECT_FALSE(tekst.contains(u"OIB"_s));
    }
}

TEST_F(Pdf, NazivOblikaBezPosebnogOblikaIPodnozjeUsprava)
{
    QVariantMap stara = uz::usluga(u"Pranje"_s, 3);
    // The price list prints the name of the sale form even when the row says NE. The history
    // report differs: there the name is left out without the flag.
    stara[u"naziv_posebnog_oblika"_s] = u"Stara akcija"_s;
    const QString p = put(u"oblik.pdf"_s);
    izvezi_usluge_pdf({stara}, {}, {}, p);
    const QString t = uz::pdf_tekst(p, true);
    EXPECT_TRUE(t.contains(QRegularExpression(u"Pranje\\s+3,00 €\\s+NE\\s+Stara akcija\\s+3,00 €"_s)))
        << t.toStdString();
    // The page is 595.276 points wide and the margin of 1.5 cm is about 42.52 points, so the
    // footer must end near 552.76.
    EXPECT_NEAR(uz::desni_rub_rijeci_nakon(p, 1, u"stranica"_s), 595.276 - 1.5 * 72 / 2.54, 0.6);
}

TEST_F(Pdf, RedakVisiOdStraniceNeSkrivaCijenu)
{
    const QString p = put(u"dugi-naziv.pdf"_s);
    // A name of 1500 words makes one row taller than a page, so the row itself has to be split.
    // The short row before it means that it does not start at the top.
    izvezi_usluge_pdf({uz::usluga(u"Usluga"_s, 1), uz::usluga(QString(u"riječ "_s).repeated(1500), 7.25)},
                      {}, {}, p);
    const QStringList stranice = uz::pdf_stranice(p);
    ASSERT_GE(stranice.size(), 3);
    EXPECT_TRUE(stranice[0].contains(u"7,25 €"_s));  // the row starts where room is left
    // Summed over the pages: a line dropped at a break would lower the count, and one drawn twice
    // would raise it.
    int rijeci = 0;
    for (int i = 0; i < stranice.size(); ++i) {
        rijeci += broj_pojava(stranice[i], u"riječ"_s);
        EXPECT_EQ(broj_pojava(stranice[i], u"Naziv usluge"_s), 1) << i + 1;
        EXPECT_TRUE(stranice[i].contains(u"— stranica %1"_s.arg(i + 1)));
    }
    EXPECT_EQ(rijeci, 1500);  // every word of the name is on some page
}

TEST_F(Pdf, ZnakKojegFontNemaNeKvariRedak)
{
    // DejaVu Sans has no CJK glyphs: that text goes through the painter's font
    // fallback, the rest of the row is drawn as usual.
    const QString p = put(u"znakovi.pdf"_s);
    izvezi_usluge_pdf({uz::usluga(u"Čaj 中文 đ"_s, 2.5), uz::usluga(u"Kava"_s, 1.2)}, {}, {}, p);
    const QString t = uz::pdf_tekst(p, true);
    // What stands for the two characters is left open. The pattern wants the text around them, and
    // the price, on the same line.
    EXPECT_TRUE(t.contains(QRegularExpression(u"Čaj .* đ\\s+2,50 €"_s))) << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression(u"Kava\\s+1,20 €"_s)));
}

TEST_F(Pdf, GreskaPisanjaNeOstavljaDatoteku)
{
    // The subfolder does not exist, so the file cannot be opened for writing.
    const QString p = put(u"nema-mape/x.pdf"_s);
    EXPECT_THROW(izvezi_usluge_pdf(uz::usluge(), {}, {}, p), IzvozGreska);
    EXPECT_FALSE(QFile::exists(p));
    // A row without a field the list prints writes nothing; the optional ones may be missing.
    QVariantMap bez = uz::usluga(u"Bez cijene"_s, 1);
    bez.remove(u"maloprodajna_cijena"_s);
    const QString d = put(u"bez.pdf"_s);
    // Caught by hand rather than with EXPECT_THROW, because the message is checked too. It counts
    // rows from 1, so the faulty second entry is row 2, and it names the missing field.
    try {
        izvezi_usluge_pdf({uz::usluga(u"Dobra"_s, 1), bez}, {}, {}, d);
        ADD_FAILURE() << "nema greške";
    } catch (const IzvozGreska& g) {
        EXPECT_EQ(g.poruka(), u"Redak 2 cjenika nema podatak „maloprodajna_cijena”."_s);
    }
    // The first row was fine, yet nothing may be left on disk.
    EXPECT_FALSE(QFile::exists(d));
    // These three fields are optional for services. The same record is then refused by the product
    // export, so the required fields depend on the kind of list.
    QVariantMap usluga_bez_sifre = uz::usluga(u"Usluga"_s, 1);
    usluga_bez_sifre.remove(u"sifra"_s);
    usluga_bez_sifre.remove(u"referentni_datum"_s);
    usluga_bez_sifre.remove(u"neto_kolicina"_s);
    izvezi_usluge_pdf({usluga_bez_sifre}, {}, {}, d);
    EXPECT_THROW(izvezi_proizvode_pdf({usluga_bez_sifre}, {}, {}, d), IzvozGreska);
}

// A history record with plain defaults: no sale, no reason, no note, a base price of 4 and a
// retail price of 4.5. Tests change single fields of the returned map.
QVariantMap zapis(const QString& naziv, bool prije, const QString& vrijeme)
{
    return {
        {u"id"_s, 1}, {u"artikl_poslovnica_id"_s, 1}, {u"referentni_datum"_s, u"2026-09-10"_s},
        {u"sidrena_cijena"_s, 4.0}, {u"maloprodajna_cijena"_s, 4.5},
        {u"cijena_po_jedinici_mjere"_s, QVariant()}, {u"poseban_oblik_prodaje"_s, 0},
        {u"naziv_posebnog_oblika"_s, QVariant()}, {u"valuta"_s, u"EUR"_s},
        {u"vrijeme_izmjene"_s, vrijeme}, {u"razlog_promjene"_s, QVariant()},
        {u"napomena"_s, QVariant()}, {u"vrijedi_od"_s, QVariant()}, {u"naziv"_s, naziv},
        {u"vrsta"_s, u"proizvod"_s}, {u"sifra"_s, QVariant()}, {u"jedinica_mjere"_s, u"kom"_s},
        {u"artikl_aktivan"_s, 1}, {u"vrijedi_od_dan"_s, u"2026-10-01"_s}, {u"prije_razdoblja"_s, prije},
    };
}

// Describes one price list file and its sending. The two halves of the checksum differ in content
// and letter case, so the report test can look for them separately and would notice a change of
// case.
QVariantMap datoteka(const QString& naziv, const QVariant& slanje, int uspjeh, int uspjesnih,
                     const QVariant& odrediste)
{
    return {
        {u"naziv_datoteke"_s, naziv}, {u"broj_stavki"_s, 3},
        {u"sha256"_s, u"0123456789abcdef0123456789abcdefFEDCBA9876543210fedcba9876543210"_s},
        {u"vrijeme_izrade"_s, u"2026-10-02 06:30:00"_s}, {u"zadnje_slanje_vrijeme"_s, slanje},
        {u"zadnje_slanje_uspjeh"_s, uspjeh}, {u"zadnje_slanje_odrediste"_s, odrediste},
        {u"broj_uspjesnih_slanja"_s, uspjesnih},
    };
}

TEST_F(Pdf, IzvjesceSaZapisimaIDatotekama)
{
    // In force before the period, so it must carry the mark for the start of the period. Stored
    // times are printed two hours later: 06:30 appears as 08:30.
    QVariantMap pocetni = zapis(u"Kruh"_s, true, u"2026-09-28 06:30:00"_s);
    pocetni[u"sifra"_s] = u"K1"_s;
    QVariantMap promjena = zapis(u"Kruh"_s, false, u"2026-10-05 10:00:00"_s);
    promjena[u"poseban_oblik_prodaje"_s] = 1;
    promjena[u"naziv_posebnog_oblika"_s] = u"Akcija"_s;
    promjena[u"razlog_promjene"_s] = u"Sniženje"_s;
    promjena[u"napomena"_s] = u"Do isteka zaliha"_s;
    promjena[u"referentni_datum"_s] = u"2025-05-02"_s;
    // No longer on offer, with an unknown kind and a sale name without the flag. The report is
    // expected to mark it as withdrawn, print its kind as usluga and leave the sale name out.
    QVariantMap stari = zapis(u"Šalica"_s, false, u"2026-10-06 10:00:00"_s);
    stari[u"artikl_aktivan"_s] = 0;
    stari[u"vrsta"_s] = u"nešto"_s;
    stari[u"naziv_posebnog_oblika"_s] = u"Ne ispisuje se"_s;
    QVariantMap prazan;  // every field is optional

    IzvjesceParametri par;
    par.oib = u"12345678903"_s;
    par.naziv_subjekta = u"Pekara"_s;
    par.opis_prodajnog_mjesta = u"prodavaonica · Ilica 1 (001)"_s;
    par.od_datuma = QDate(2026, 10, 1);
    par.do_datuma = QDate(2026, 10, 31);
    par.putanja = put(u"izvjesce.pdf"_s);
    // Newest first, as the register delivers them.
    par.datoteke = QList<QVariantMap>{
        datoteka(u"C_NOVA.xml"_s, u"2026-10-03 08:00:00"_s, 0, 2, QVariant()),
        datoteka(u"B_SREDNJA.csv"_s, u"2026-10-02 08:00:00"_s, 1, 1, QVariant()),
        datoteka(u"A_STARA.csv"_s, QVariant(), 0, 0, QVariant()),
    };
    izvezi_izvjesce_povijesti_pdf({pocetni, promjena, stari, prazan}, par);

    const QString t = uz::pdf_tekst(par.putanja, true);
    // Kruh stands twice on purpose: the search moves past each hit, so two separate rows are
    // needed. The total of 4 includes the record without any fields.
    const QStringList redoslijed = {
        u"Izvješće o povijesti cijena"_s, u"Pekara"_s, u"OIB: 12345678903"_s,
        u"Datum i vrijeme izrade: 17.11.2026. 07:55"_s,
        u"Prodajno mjesto: prodavaonica · Ilica 1 (001)"_s, u"Razdoblje: 01.10.2026. – 31.10.2026."_s,
        u"Artikl"_s, u"Kruh"_s, u"Kruh"_s, u"Šalica"_s,
        u"Ukupno zapisa: 4"_s, u"Datoteke cjenika (CSV, XML) izrađene u razdoblju"_s,
        u"A_STARA.csv"_s, u"B_SREDNJA.csv"_s, u"C_NOVA.xml"_s, u"Ukupno datoteka: 3"_s,
    };
    qsizetype od = 0;
    for (const QString& dio : redoslijed) {
        const qsizetype i = t.indexOf(dio, od);
        EXPECT_GE(i, 0) << "nema ili nije po redu: " << dio.toStdString() << "\n" << t.toStdString();
        if (i >= 0)
            od = i + dio.size();
    }
    const QString r = uz::pdf_tekst(par.putanja, true);
    // Line breaks are folded into single blanks first, so the sentence is found however it wraps.
    EXPECT_TRUE(uz::pdf_tekst(par.putanja).simplified().contains(
        u"Redak označen „važeća na početku razdoblja” je cijena koja je vrijedila prvog dana razdoblja;"_s));
    for (const QString& dio : {u"šifra: K1"_s, u"28.09.2026. 08:30"_s, u"važeća na početku"_s,
                               u"(više nije u ponudi)"_s, u"1.10.2026."_s, u"2.5.2025."_s})
        EXPECT_TRUE(r.contains(dio)) << dio.toStdString();
    // The dot must match line breaks here, since the cells of this row may wrap over several
    // lines.
    EXPECT_TRUE(r.contains(QRegularExpression(u"Sniženje\\s+Kruh.*DA — Akcija\\s+Do isteka zaliha"_s,
                                              QRegularExpression::DotMatchesEverythingOption)))
        << r.toStdString();
    EXPECT_FALSE(r.contains(u"Ne ispisuje se"_s));
    EXPECT_TRUE(r.contains(QRegularExpression(u"Šalica\\s+usluga"_s)));
    EXPECT_TRUE(r.contains(QRegularExpression(u"4,00\\s+4,50"_s)));
    EXPECT_TRUE(r.contains(u"nije slano iz Briva"_s));
    EXPECT_TRUE(r.contains(u"poslano 02.10.2026. 10:00"_s));
    EXPECT_TRUE(r.contains(u"neuspjelo 03.10.2026. 10:00 (ranije poslano)"_s));
    // Once for each of the three files. Together with the check that the halves are not joined,
    // this pins a line break after 32 characters.
    EXPECT_EQ(broj_pojava(r, u"0123456789abcdef0123456789abcdef"_s), 3);
    EXPECT_EQ(broj_pojava(r, u"FEDCBA9876543210fedcba9876543210"_s), 3);
    EXPECT_FALSE(r.contains(u"0123456789abcdef0123456789abcdefFEDC"_s));
    EXPECT_EQ(uz::pdf_polje(par.putanja, u"Title"_s), u"Izvješće o povijesti cijena"_s);
    EXPECT_EQ(uz::pdf_polje(par.putanja, u"Author"_s), u"Pekara"_s);
    EXPECT_TRUE(uz::pdf_polje(par.putanja, u"Page size"_s).startsWith(u"842 x 595"_s));
}

TEST_F(Pdf, IzvjesceBezZapisa)
{
    IzvjesceParametri par;
    // The ends of the period may be free text instead of dates, and are then printed as given.
    par.od_datuma = u"1.10."_s;
    par.do_datuma = u"kraj"_s;
    par.putanja = put(u"bez-zapisa.pdf"_s);
    izvezi_izvjesce_povijesti_pdf({}, par);
    QString t = uz::pdf_tekst(par.putanja).simplified();
    EXPECT_TRUE(t.contains(u"Razdoblje: 1.10. – kraj"_s));
    EXPECT_TRUE(t.contains(u"U odabranom razdoblju nema zapisa o cijenama."_s));
    EXPECT_TRUE(t.contains(u"Redci su promjene unesene tijekom razdoblja"_s));
    EXPECT_FALSE(t.contains(u"Ukupno zapisa"_s));
    EXPECT_FALSE(t.contains(u"Datoteke cjenika"_s));
    EXPECT_EQ(uz::pdf_polje(par.putanja, u"Author"_s), u"Brivo"_s);

    // An unset list leaves the section on files out, as checked above. An empty list means that
    // none were made: the heading appears with a sentence saying so, but without a total. The
    // second export replaces the first file, so the text is read again.
    par.datoteke = QList<QVariantMap>{};
    izvezi_izvjesce_povijesti_pdf({}, par);
    t = uz::pdf_tekst(par.putanja).simplified();
    EXPECT_TRUE(t.contains(u"Datoteke cjenika (CSV, XML) izrađene u razdoblju"_s));
    EXPECT_TRUE(t.contains(u"U odabranom razdoblju nije izrađena nijedna datoteka cjenika."_s));
    EXPECT_FALSE(t.contains(u"Ukupno datoteka"_s));
}

TEST_F(Pdf, DugoIzvjesceImaZaglavljeNaSvakojStranici)
{
    QList<QVariantMap> zapisi;
    // Numbers run from 0000 to 0149, so each name starts with "Artikl 0", the text used below to
    // tell whether a page holds rows. Every tenth record is marked as older than the period.
    for (int i = 0; i < 150; ++i)
        zapisi.append(zapis(u"Artikl %1"_s.arg(i, 4, 10, QChar(u'0')), i % 10 == 0, u"2026-10-05 10:00:00"_s));
    IzvjesceParametri par;
    par.putanja = put(u"dugo.pdf"_s);
    izvezi_izvjesce_povijesti_pdf(zapisi, par);
    const QStringList stranice = uz::pdf_stranice(par.putanja);
    ASSERT_GE(stranice.size(), 2);
    for (int i = 0; i < stranice.size(); ++i) {
        // The total line may stand alone on the last page.
        if (stranice[i].contains(u"Artikl 0"_s)) {
            EXPECT_EQ(broj_pojava(stranice[i], u"Razlog promjene"_s), 1) << i + 1;
        }
        // Checked outside the condition: a page with the total line alone still needs its footer
        // and number.
        EXPECT_TRUE(stranice[i].contains(u"— stranica %1"_s.arg(i + 1)));
    }
}

}  // namespace
