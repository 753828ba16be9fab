// The user guide: the Markdown subset, the rendered PDF and where it is put.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "brivo/core/paths.h"
#include "brivo/core/upute_tekst.h"
#include "brivo/export/datoteka_izvoza.h"
#include "brivo/export/upute_pdf.h"
#include "pdf_alati.h"
#include "support/test_podrska.h"

using namespace Qt::Literals::StringLiterals;
using namespace brivo::export_;
namespace uz = brivo::test::formati;

namespace {

// A short description of the blocks, so a whole rendering compares as one text.
QString opis(const pdf::Blok& b)
{
    // std::get_if gives null unless the variant holds the asked type, so exactly one branch can
    // match and their order does not matter.
    if (auto o = std::get_if<pdf::Odlomak>(&b))
        return o->stil.ime + u':' + o->oznake;
    if (auto r = std::get_if<pdf::Razmak>(&b))
        return u"razmak "_s + QString::number(r->visina);
    if (auto p = std::get_if<pdf::Popis>(&b)) {
        QStringList s;
        for (const pdf::Odlomak& o : p->stavke)
            s.append(o.oznake);
        return (p->numeriran ? u"brojevi["_s : u"točke["_s) + s.join(u'|') + u']';
    }
    // value(0) returns a default element when the list is empty, so a table without rows yields a
    // bare "okvir:" instead of an out-of-range access. A quoted line arrives here as a table,
    // which is why "> prva" reads "okvir:prva".
    if (auto t = std::get_if<pdf::Tablica>(&b))
        return u"okvir:"_s + t->retci.value(0).value(0).oznake;
    // Kept-together blocks hold further blocks, so the function calls itself. A heading A followed
    // by a list of x and y becomes "zajedno(UputeH2:A + točke[x|y])".
    if (auto z = std::get_if<std::shared_ptr<pdf::ZajedniBlokovi>>(&b)) {
        QStringList s;
        for (const pdf::Blok& x : (*z)->blokovi)
            s.append(opis(x));
        return u"zajedno("_s + s.join(u" + "_s) + u')';
    }
    if (std::get_if<pdf::Slika>(&b))
        return u"slika"_s;
    // No expected text contains a question mark, so an unknown kind of block fails the comparison
    // instead of slipping through.
    return u"?"_s;
}

// Gives one text for each top-level block, so a kept-together group counts as a single entry.
QStringList opisi(const QString& markdown)
{
    QStringList r;
    for (const pdf::Blok& b : upute::u_elemente(markdown))
        r.append(opis(b));
    return r;
}

TEST(Upute, PodebljanoIEscape)
{
    // Bold needs a closing pair and some text between the pairs, otherwise the asterisks stay as
    // written. Markup characters are escaped inside and outside bold, and in "***x**" the first
    // two asterisks open the run while the third belongs to the text.
    const std::pair<QString, QString> slucajevi[] = {
        {u"**Spremi** i **Odustani**"_s, u"<b>Spremi</b> i <b>Odustani</b>"_s},
        {u"samo ** par"_s, u"samo ** par"_s},
        {u"prazno ****"_s, u"prazno ****"_s},
        {u"a & <b> > c"_s, u"a &amp; &lt;b&gt; &gt; c"_s},
        {u"**a & b**"_s, u"<b>a &amp; b</b>"_s},
        {u"***x**"_s, u"<b>*x</b>"_s},
    };
    for (const auto& [ulaz, izlaz] : slucajevi)
        EXPECT_EQ(upute::u_oznake(ulaz), izlaz) << ulaz.toStdString();
}

TEST(Upute, PravilaRedaka)
{
    struct Slucaj {
        QString tekst;
        QStringList blokovi;
    };
    // A mark counts only with a blank after it, so "#naslov", "-crtica" and "12.5" remain
    // paragraphs, as do four hashes. Each quoted line gets a frame and a gap of its own. A heading
    // is held back for what follows it: a list or a further heading joins the group, a plain
    // paragraph after two headings does not, and a heading at the very end stands alone.
    const Slucaj slucajevi[] = {
        // written numbers are not used; a bullet after a numbered item starts a new list,
        // and a held section heading joins only the first
        {u"## 1. Odjeljak\n3. prvi\n7. drugi\n- točka"_s,
         {u"zajedno(UputeH2:1. Odjeljak + brojevi[prvi|drugi])"_s, u"točke[točka]"_s}},
        // a date with blanks after its points is a numbered item; a decimal number is not
        {u"12. 10. 2026. je dan\n12.5 je broj\n-\n- "_s,
         {u"brojevi[10. 2026. je dan]"_s, u"UputeTekst:12.5 je broj"_s, u"UputeTekst:-"_s,
          u"UputeTekst:-"_s}},
        {u"#naslov\n-crtica\n#### četiri"_s,
         {u"UputeTekst:#naslov"_s, u"UputeTekst:-crtica"_s, u"UputeTekst:#### četiri"_s}},
        {u"> prva\n> druga"_s,
         {u"okvir:prva"_s, u"razmak 6"_s, u"okvir:druga"_s, u"razmak 6"_s}},
        // a heading, a blank line and a list stay together; indentation means nothing
        {u"## A\n\n- x\n   - y\n\nkraj"_s, {u"zajedno(UputeH2:A + točke[x|y])"_s, u"UputeTekst:kraj"_s}},
        {u"## A\n### B\ntekst"_s, {u"zajedno(UputeH2:A + UputeH3:B)"_s, u"UputeTekst:tekst"_s}},
        {u"tekst\n## Zadnji"_s, {u"UputeTekst:tekst"_s, u"UputeH2:Zadnji"_s}},
        {u"  razmaci oko  \n\n\n"_s, {u"UputeTekst:razmaci oko"_s}},
    };
    for (const Slucaj& s : slucajevi)
        EXPECT_EQ(opisi(s.tekst), s.blokovi) << s.tekst.toStdString();

    // One title line yields two blocks, the title itself and a subtitle with the version. The size
    // is asserted first because both entries are then read by index. Only the start of the
    // subtitle and an @ are pinned, so the rest of it may change.
    const QStringList naslov = opisi(u"# Brivo — **upute**"_s);
    ASSERT_EQ(naslov.size(), 2);
    EXPECT_EQ(naslov[0], u"UputeNaslov:Brivo — <b>upute</b>"_s);
    EXPECT_TRUE(naslov[1].startsWith(u"UputePodnaslov:Verzija 0.3.0 · DRAVONEST, "_s)) << naslov[1].toStdString();
    EXPECT_TRUE(naslov[1].contains(u'@'));
}

TEST(Upute, UgradeniTekstImaPropisanuGradu)
{
    const QString& t = brivo::core::UPUTE_ZA_KORISTENJE;
    EXPECT_TRUE(t.startsWith(u"# Brivo — kratke upute za korištenje\n"_s));
    const QStringList odjeljci = {
        u"Prvo pokretanje"_s, u"Unos artikala"_s, u"Unos i promjena cijena"_s,
        u"Izvoz i objava cjenika"_s, u"Automatsko slanje na web"_s, u"Izvješće za inspekciju"_s,
        u"Sigurnosna kopija i prijelaz na novo računalo"_s, u"Nove verzije"_s, u"Pomoć"_s,
    };
    QStringList nadeni;
    // The multiline option lets the anchors match at every line, not just at the ends of the whole
    // text.
    static const QRegularExpression h2(u"^## (\\d+)\\. (.+)$"_s, QRegularExpression::MultilineOption);
    for (auto it = h2.globalMatch(t); it.hasNext();) {
        const auto m = it.next();
        // The written number must be one more than the headings collected so far, so a skipped or
        // repeated number fails here even if the titles are right.
        EXPECT_EQ(m.captured(1).toInt(), nadeni.size() + 1);
        nadeni.append(m.captured(2));
    }
    EXPECT_EQ(nadeni, odjeljci);
    EXPECT_FALSE(t.contains(u"\n### "_s));
    EXPECT_GE(t.count(u"\n> "_s), 2);
    // Every bold run is closed, so no asterisks are left on the page.
    for (const QString& linija : t.split(u'\n'))
        EXPECT_FALSE(upute::u_oznake(linija).contains(u"**"_s)) << linija.toStdString();
}

// Points TMPDIR at a folder of its own for the length of one test, so guides rendered into the
// temporary folder land there. The folder is a member and exists before SetUp changes the
// variable, and TearDown puts the old value back before the folder is removed.
class UputePdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        _stari_tmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", _dir.path().toUtf8());
    }
    void TearDown() override { qputenv("TMPDIR", _stari_tmp); }

    QTemporaryDir _dir;
    QByteArray _stari_tmp;
};

TEST_F(UputePdf, IzradaUNovuMapuSMetapodacimaIPodnozjem)
{
    // Neither a nor b exists yet, so the export has to create the whole path.
    const QString put = _dir.filePath(u"a/b/upute.pdf"_s);
    EXPECT_EQ(izradi_upute_pdf(put), put);
    EXPECT_EQ(uz::pdf_polje(put, u"Title"_s), u"Brivo — upute za korištenje"_s);
    EXPECT_EQ(uz::pdf_polje(put, u"Author"_s), u"DRAVONEST"_s);
    EXPECT_EQ(uz::pdf_polje(put, u"Subject"_s), u"Brivo 0.3.0"_s);
    // A4 in points. Only the beginning is compared, so decimals or a paper name after it do not
    // matter.
    EXPECT_TRUE(uz::pdf_polje(put, u"Page size"_s).startsWith(u"595 x 842"_s));
    const QString fontovi = uz::pdf_fontovi(put);
    EXPECT_TRUE(fontovi.contains(QRegularExpression(u"DejaVuSans .*yes"_s))) << fontovi.toStdString();
    EXPECT_TRUE(fontovi.contains(QRegularExpression(u"DejaVuSans-Bold .*yes"_s)));

    const QStringList stranice = uz::pdf_stranice(put);
    ASSERT_GE(stranice.size(), 2);
    for (int i = 0; i < stranice.size(); ++i) {
        EXPECT_TRUE(stranice[i].contains(u"Brivo 0.3.0 — upute za korištenje"_s));
        EXPECT_TRUE(stranice[i].contains(u"Stranica %1"_s.arg(i + 1)));
    }
    // Turns line breaks and runs of blanks into single blanks, so a phrase wrapped on the page is
    // still found.
    const QString tekst = uz::pdf_tekst(put).simplified();
    qsizetype od = 0;
    for (const QString& dio : {u"Brivo — kratke upute za korištenje"_s, u"Verzija 0.3.0 · DRAVONEST"_s,
                               u"1. Prvo pokretanje"_s, u"Prihvaćam"_s, u"9. Pomoć"_s}) {
        const qsizetype i = tekst.indexOf(dio, od);
        EXPECT_GE(i, 0) << dio.toStdString();
        // Each search starts where the last text was found, so the texts must also come in this
        // order. The maximum keeps the old position when one is missing; a start of -1 would make
        // the next search begin at the last character and fail too.
        od = std::max(od, i);
    }
    // Either text on the page would mean that markup was printed instead of being interpreted.
    EXPECT_FALSE(tekst.contains(u"**"_s));
    EXPECT_FALSE(tekst.contains(u"&amp;"_s));
}

TEST_F(UputePdf, IzIzvornogStablaUvijekNoviPrimjerak)
{
    // A copy lying in the resources of the source tree is never what opens.
    const QString put = putanja_uputa();
    EXPECT_EQ(QFileInfo(put).absoluteFilePath(),
              QFileInfo(QDir(_dir.path()).filePath(u"Brivo/Brivo_upute.pdf"_s)).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(put).size() > 1000);
    // States the condition the test rests on: it runs as a build from the source tree, not as a
    // packaged one.
    EXPECT_FALSE(brivo::core::je_pakirana_izvedba());

    // Rendered afresh on every call, replacing the previous file.
    QFile::resize(put, 10);
    // The file was just cut to 10 bytes, so a size above 1000 can only come from a new rendering
    // under the same path.
    EXPECT_EQ(putanja_uputa(), put);
    EXPECT_GT(QFileInfo(put).size(), 1000);
}

TEST_F(UputePdf, NemoguciCiljJeGreska)
{
    // An ordinary file stands where a folder is needed, so the path below it cannot be created
    // whatever the user's permissions. In the second case the target name itself is taken by a
    // folder. Both must surface as the export's own exception.
    QFile zapreka(_dir.filePath(u"datoteka"_s));
    ASSERT_TRUE(zapreka.open(QIODevice::WriteOnly));
    zapreka.close();
    EXPECT_THROW(izradi_upute_pdf(_dir.filePath(u"datoteka/upute.pdf"_s)), IzvozGreska);
    QDir().mkpath(_dir.filePath(u"mapa.pdf"_s));
    EXPECT_THROW(izradi_upute_pdf(_dir.filePath(u"mapa.pdf"_s)), IzvozGreska);
}

TEST(Licence, DatotekaImenujeSveKomponenteIFontove)
{
    const QByteArray b = brivo::test::procitaj(brivo::core::resursi_dir() + u"/THIRD-PARTY-LICENSES.txt"_s);
    ASSERT_FALSE(b.isEmpty());
    const QString t = QString::fromUtf8(b);
    // Decoding replaces invalid bytes with a substitute character, so encoding the text again
    // gives the same bytes only if the file was valid UTF-8.
    EXPECT_EQ(t.toUtf8(), b) << "not valid UTF-8";
    for (const QString& dio : {u"DejaVu Sans"_s, u"Bitstream Vera is a trademark of Bitstream, Inc."_s,
                               u"only if the fonts\nare renamed"_s, u"Qt 6"_s, u"SQLite"_s, u"ICU"_s,
                               u"libcurl"_s, u"OpenSSL"_s, u"libssh"_s, u"QtKeychain"_s,
                               u"nlohmann-json"_s, u"qpdf"_s, u"GNU LESSER GENERAL PUBLIC LICENSE"_s,
                               u"Apache License"_s})
        EXPECT_TRUE(t.contains(dio)) << dio.toStdString();
}

}  // namespace
