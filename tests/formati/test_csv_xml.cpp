// The CSV and XML price lists, byte for byte, from small row tables.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "brivo/export/csv_export.h"
#include "brivo/export/datoteka_izvoza.h"
#include "brivo/export/format_cjenika.h"
#include "brivo/export/xml_export.h"
#include "support/test_podrska.h"
#include "uzorci.h"

using namespace Qt::Literals::StringLiterals;
using namespace brivo::export_;
namespace uz = brivo::test::formati;

namespace {

QByteArray zlatni(const char* ime)
{
    const QByteArray b = brivo::test::procitaj(QStringLiteral(BRIVO_FORMATI_ZLATNI) + u'/'
                                               + QString::fromLatin1(ime));
    // Without this check an empty export would match an empty reference file.
    EXPECT_FALSE(b.isEmpty()) << ime;
    return b;
}

// datumIzvoza is the clock's: check its form and that it is now, then pin it
// so the rest can be compared byte for byte.
QByteArray prikvaci_datum(QByteArray xml)
{
    static const QRegularExpression re(u"datumIzvoza=\"(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)\""_s);
    const QString t = QString::fromUtf8(xml);
    const auto m = re.match(t);
    EXPECT_TRUE(m.hasMatch());
    // EXPECT_TRUE does not stop the function, so a missing date returns the text unchanged and the
    // byte comparison then fails as well.
    if (!m.hasMatch())
        return xml;
    const QDateTime d = QDateTime::fromString(m.captured(1), u"yyyy-MM-dd'T'HH:mm:ss"_s);
    // Allows five seconds between the export and this check, in either direction.
    EXPECT_LE(qAbs(d.secsTo(QDateTime::currentDateTime())), 5);
    return xml.replace(m.captured(1).toLatin1(), "2026-11-17T07:55:00");
}

bool dobro_oblikovan(const QByteArray& xml)
{
    QXmlStreamReader r(xml);
    // atEnd is also true after a parse error, so malformed input ends the loop and is then seen by
    // hasError.
    while (!r.atEnd())
        r.readNext();
    return !r.hasError();
}

// Each test gets its own fixture and so its own empty folder, which QTemporaryDir removes
// afterwards.
class CsvXml : public ::testing::Test {
protected:
    QString put(const QString& ime) const { return _dir.filePath(ime); }
    QTemporaryDir _dir;
};

TEST_F(CsvXml, CsvProizvodaIUslugaBajtZaBajt)
{
    izvezi_proizvode_csv(uz::proizvodi(), put(u"p.csv"_s));
    izvezi_usluge_csv(uz::usluge(), put(u"u.csv"_s));
    EXPECT_EQ(brivo::test::procitaj(put(u"p.csv"_s)), zlatni("proizvodi.csv"));
    EXPECT_EQ(brivo::test::procitaj(put(u"u.csv"_s)), zlatni("usluge.csv"));
}

TEST_F(CsvXml, CsvNavodniciSamoKadTreba)
{
    struct Slucaj {
        QString naziv;
        QString polje;
    };
    // A cell is quoted for a semicolon, a quote, a line feed or a carriage return, and quotes
    // inside it are doubled. A comma, outer spaces and a tab need no quoting, because the
    // separator here is the semicolon.
    const Slucaj slucajevi[] = {
        {u"a;b"_s, u"\"a;b\""_s},
        {u"Kava \"Jutro\""_s, u"\"Kava \"\"Jutro\"\"\""_s},
        {u"dva\nretka"_s, u"\"dva\nretka\""_s},  // the line feed is kept, not turned into CR LF
        {u"cr\rx"_s, u"\"cr\rx\""_s},
        {u"a, b"_s, u"a, b"_s},
        {u"  rubovi  "_s, u"  rubovi  "_s},
        {u"tab\tx"_s, u"tab\tx"_s},
    };
    for (const Slucaj& s : slucajevi) {
        const QByteArray b = csv_sadrzaj(u"usluga"_s, {uz::usluga(s.naziv, 1.0)});
        const QByteArray ocekivano =
            "Naziv usluge;Maloprodajna cijena;Poseban oblik prodaje (DA/NE);Bazna cijena\r\n"
            + s.polje.toUtf8() + ";1.00;NE;1.00\r\n";
        EXPECT_EQ(b, ocekivano) << s.naziv.toStdString();
    }
}

TEST_F(CsvXml, CsvPrazanPopisISveCelije)
{
    izvezi_usluge_csv({}, put(u"prazno.csv"_s));
    EXPECT_EQ(brivo::test::procitaj(put(u"prazno.csv"_s)),
              "Naziv usluge;Maloprodajna cijena;Poseban oblik prodaje (DA/NE);Bazna cijena\r\n");

    // A product with no optional field still has all eleven cells in its row.
    const QByteArray b = csv_sadrzaj(u"proizvod"_s, {uz::proizvod(u"Sol"_s, 0.0)});
    // Splitting at the line feed leaves the carriage return on the row, which is why the expected
    // text ends with it. Eleven cells mean ten semicolons.
    const QList<QByteArray> retci = b.split('\n');
    ASSERT_GE(retci.size(), 2);
    EXPECT_EQ(retci[1], "Sol;;;;;0.00;NE;;;;0.00\r");
    EXPECT_FALSE(b.startsWith("\xEF\xBB\xBF"));
}

TEST_F(CsvXml, PisanjeZamjenjujeDatotekuIJavljaGresku)
{
    const QString p = put(u"x.csv"_s);
    izvezi_proizvode_csv(uz::proizvodi(), p);
    // The second export is much shorter than the first, so bytes left over from the old file would
    // add line feeds; just the header's one may remain.
    izvezi_usluge_csv({}, p);
    EXPECT_EQ(brivo::test::procitaj(p).count('\n'), 1);

    const QString bez_mape = put(u"nema/x.csv"_s);
    try {
        izvezi_usluge_csv({}, bez_mape);
        FAIL() << "nema greške";
    } catch (const IzvozGreska& g) {
        EXPECT_TRUE(g.poruka().contains(u"x.csv"_s)) << g.what();
    }
    // A failed export must not leave a partial file or create the folder.
    EXPECT_FALSE(QFile::exists(bez_mape));
    EXPECT_THROW(izvezi_proizvode_xml({}, {}, {}, bez_mape), IzvozGreska);

    // A writer onto a device gives the same bytes as onto a file.
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    izvezi_csv(u"usluga"_s, uz::usluge(), &buf);
    EXPECT_EQ(buf.data(), zlatni("usluge.csv"));
    EXPECT_THROW(izvezi_csv(u"roba"_s, {}, &buf), NepoznataVrstaCjenika);
}

TEST_F(CsvXml, XmlProizvodaIUslugaBajtZaBajt)
{
    // The products are exported with a maticni broj and the services without one, so the two
    // reference files cover both forms of the root element. The name brings quotes, an ampersand
    // and Croatian letters into an attribute.
    izvezi_proizvode_xml(uz::proizvodi(), u"12345678903"_s, u"Obrt \"Dva & Tri\" Đurđa"_s,
                         put(u"p.xml"_s), u"12345678"_s);
    izvezi_usluge_xml(uz::usluge(), u"12345678903"_s, u"Salon Ćiro"_s, put(u"u.xml"_s));
    const QByteArray p = prikvaci_datum(brivo::test::procitaj(put(u"p.xml"_s)));
    const QByteArray u = prikvaci_datum(brivo::test::procitaj(put(u"u.xml"_s)));
    EXPECT_EQ(p, zlatni("proizvodi.xml"));
    EXPECT_EQ(u, zlatni("usluge.xml"));
    EXPECT_TRUE(dobro_oblikovan(p));
    EXPECT_TRUE(dobro_oblikovan(u));
}

TEST_F(CsvXml, XmlPrazanIIdentifikacija)
{
    izvezi_usluge_xml({}, {}, {}, put(u"e.xml"_s));
    EXPECT_EQ(prikvaci_datum(brivo::test::procitaj(put(u"e.xml"_s))), zlatni("prazno.xml"));

    struct Slucaj {
        QString oib;
        QString mb;
        QString pocetak;
    };
    // The maticni broj wins whenever it is given, even next to an oib. With neither of them the
    // oib attribute is still written, but empty.
    const Slucaj slucajevi[] = {
        {u"12345678903"_s, u""_s, u"<Cjenik oib=\"12345678903\" nazivObrta"_s},
        {u"12345678903"_s, u"12345678"_s, u"<Cjenik maticniBroj=\"12345678\" nazivObrta"_s},
        {u""_s, u"12345678"_s, u"<Cjenik maticniBroj=\"12345678\" nazivObrta"_s},
        {u""_s, u""_s, u"<Cjenik oib=\"\" nazivObrta"_s},
    };
    for (const Slucaj& s : slucajevi) {
        const QString xml = QString::fromUtf8(xml_sadrzaj(u"proizvod"_s, {}, s.oib, {}, s.mb));
        EXPECT_TRUE(xml.contains(s.pocetak)) << xml.toStdString();
        if (!s.mb.isEmpty()) {
            EXPECT_FALSE(xml.contains(u"oib="_s));
        }
    }
    EXPECT_THROW(xml_sadrzaj(u"roba"_s, {}, {}, {}, {}), NepoznataVrstaCjenika);
}

TEST_F(CsvXml, XmlBijegIZnakoviKojeXmlNeDopusta)
{
    // The lone surrogate 0xD800 is appended separately and followed by J, so it forms no pair and
    // must vanish, while the emoji is a valid pair and must stay. The tab is the one control
    // character here that XML allows.
    const QString naziv = u"A\u0001B\u0008C\u000bD\u001fE\tF'G\"H\uFFFEI"_s + QChar(0xD800) + u"J😀"_s;
    // The time is passed in, so the date can be checked without the clock. Its 999 ms would show
    // rounding, as the seconds would then be 01.
    const QByteArray xml = xml_sadrzaj(u"usluga"_s, {uz::usluga(naziv, 1.0)}, u"1"_s,
                                       u"Ime\u0002\r\n\t\"<&>"_s, {},
                                       QDateTime(QDate(2026, 11, 17), QTime(7, 55, 0, 999)));
    EXPECT_TRUE(dobro_oblikovan(xml)) << xml.constData();
    const QString t = QString::fromUtf8(xml);
    EXPECT_TRUE(t.contains(u"<Naziv>ABCDE\tF'G\"HIJ😀</Naziv>"_s)) << xml.constData();
    // In an attribute a parser turns a raw tab or line break into a space, so these are written as
    // character references. Element text has no such rule, which is why the tab above stays raw.
    EXPECT_TRUE(t.contains(u"nazivObrta=\"Ime&#13;&#10;&#09;&quot;&lt;&amp;&gt;\""_s)) << xml.constData();
    EXPECT_TRUE(t.contains(u"datumIzvoza=\"2026-11-17T07:55:00\""_s));  // fraction dropped

    // A value made only of disallowed characters is an empty element.
    const QByteArray samo = xml_sadrzaj(u"usluga"_s, {uz::usluga(u"\u0001\u0002"_s, 1.0)}, {}, {}, {});
    EXPECT_TRUE(dobro_oblikovan(samo));
    EXPECT_TRUE(samo.contains("        <Naziv />\r\n"));

    // The text survives a round trip through a strict reader.
    QXmlStreamReader r(xml);
    // The continue steps descend into Cjenik and Usluga; the other branches consume their element
    // up to its end tag, so the next call finds the sibling. The loop ends at the close of the
    // single Usluga.
    while (r.readNextStartElement()) {
        if (r.name() == u"Cjenik"_s) {
            EXPECT_EQ(r.attributes().value(u"nazivObrta"_s).toString(), u"Ime\r\n\t\"<&>"_s);
            continue;
        }
        if (r.name() == u"Usluga"_s)
            continue;
        if (r.name() == u"Naziv"_s)
            EXPECT_EQ(r.readElementText(), u"ABCDE\tF'G\"HIJ😀"_s);
        else
            r.skipCurrentElement();
    }
    EXPECT_FALSE(r.hasError());
}

}  // namespace
