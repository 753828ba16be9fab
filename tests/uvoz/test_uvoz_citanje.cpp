// Reading and validating the import file: whole-file faults with their exact
// texts, and the item faults every field can carry.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include "brivo/core/uvoz_brivo.h"
#include "ispis_qt.h"

using namespace brivo::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// The extra members go between the version and the items, so a non-empty dodatak must begin with a
// comma. The items are inserted as raw JSON, which lets a case pass something other than an array.
QString zaglavlje(const QString& stavke, const QString& dodatak = {})
{
    return u"{\"format\": \"brivo-uvoz\", \"verzija\": 1"_s + dodatak + u", \"stavke\": "_s + stavke + u"}"_s;
}

// One item with a valid kind, name and retail price, plus the given members.
QString stavka(const QString& clanovi = {})
{
    // Extra members come after the three valid ones, and the reader keeps the first of repeated
    // keys. A case that needs another kind, name or price therefore has to use gola.
    QString s = u"{\"vrsta\": \"proizvod\", \"naziv\": \"Kruh\", \"mpc\": \"1.20\""_s;
    if (!clanovi.isEmpty())
        s += u", "_s + clanovi;
    return s + u"}"_s;
}

// Returns the fault's text, or a marker that no fault uses, so an input accepted by mistake shows
// up as a plain text difference.
QString greska_teksta(const QString& tekst)
{
    try {
        ucitaj_iz_teksta(tekst);
    } catch (const UvozGreska& g) {
        return g.poruka();
    }
    return u"<bez greške>"_s;
}

// The same for raw bytes, needed because a QString cannot carry malformed UTF-8 to the reader.
QString greska_bajtova(const QByteArray& b)
{
    try {
        ucitaj_iz_bajtova(b);
    } catch (const UvozGreska& g) {
        return g.poruka();
    }
    return u"<bez greške>"_s;
}

// Reads a file whose one item is valid apart from what the given members add, so the faults found
// belong to those members.
StavkaUvoza jedna(const QString& clanovi)
{
    const auto d = ucitaj_iz_teksta(zaglavlje(u"["_s + stavka(clanovi) + u"]"_s));
    EXPECT_EQ(d.stavke.size(), 1u);
    return d.stavke.at(0);
}

// An item built from nothing but the given members (for kind and name cases).
StavkaUvoza gola(const QString& clanovi)
{
    // Nothing is filled in here, so a caller that leaves out the price also gets the fault for a
    // missing MPC.
    const auto d = ucitaj_iz_teksta(zaglavlje(u"[{"_s + clanovi + u"}]"_s));
    return d.stavke.at(0);
}

QString iso(QDate d) { return d.toString(u"yyyy-MM-dd"_s); }

const QString NIJE_BRIVO = u"Ovo nije Brivo datoteka za uvoz (nedostaje oznaka formata „brivo-uvoz”)."_s;
const QString BEZ_VERZIJE = u"Datoteka nema ispravnu oznaku verzije formata."_s;
const QString BEZ_STAVKI = u"Datoteka nema nijednu stavku za uvoz."_s;

}  // namespace

TEST(UvozCitanje, WholeFileFaultsHaveTheirTexts)
{
    struct Slucaj {
        QString tekst;
        QString poruka;
    };
    const QString sve = u"["_s + stavka() + u"]"_s;
    // The rows also fix the order of the checks: the format mark, then the version, then the
    // items. A file with neither mark nor items is told about the mark, and one with a newer
    // version and no items about the version. The mark must match exactly, in case and spacing.
    // The version must be written as a whole number, so 1.0 is refused; a thirty-digit one is
    // still recognised as newer and quoted in full. Items given as an object count as none.
    const Slucaj slucajevi[] = {
        {u"[1, 2]"_s, NIJE_BRIVO},
        {u"{\"verzija\": 1, \"stavke\": []}"_s, NIJE_BRIVO},
        {u"{\"format\": \"BRIVO-UVOZ\", \"verzija\": 1}"_s, NIJE_BRIVO},
        {u"{\"format\": \" brivo-uvoz\", \"verzija\": 1}"_s, NIJE_BRIVO},
        {u"{\"format\": \"brivo-uvoz\", \"verzija\": \"1\", \"stavke\": "_s + sve + u"}"_s, BEZ_VERZIJE},
        {u"{\"format\": \"brivo-uvoz\", \"verzija\": 1.0, \"stavke\": "_s + sve + u"}"_s, BEZ_VERZIJE},
        {u"{\"format\": \"brivo-uvoz\", \"verzija\": true, \"stavke\": "_s + sve + u"}"_s, BEZ_VERZIJE},
        {u"{\"format\": \"brivo-uvoz\", \"stavke\": "_s + sve + u"}"_s, BEZ_VERZIJE},
        {u"{\"format\": \"brivo-uvoz\", \"verzija\": 2, \"stavke\": "_s + sve + u"}"_s,
         u"Datoteka je u novijoj verziji formata (2) od one koju ova verzija Briva podržava. Ažurirajte Brivo pa ponovite uvoz."_s},
        {u"{\"format\": \"brivo-uvoz\", \"verzija\": 123456789012345678901234567890, \"stavke\": []}"_s,
         u"Datoteka je u novijoj verziji formata (123456789012345678901234567890) od one koju ova verzija Briva podržava. Ažurirajte Brivo pa ponovite uvoz."_s},
        {u"{\"format\": \"brivo-uvoz\", \"verzija\": 0, \"stavke\": "_s + sve + u"}"_s,
         u"Verzija formata 0 nije podržana."_s},
        {u"{\"format\": \"brivo-uvoz\", \"verzija\": -3, \"stavke\": "_s + sve + u"}"_s,
         u"Verzija formata -3 nije podržana."_s},
        {zaglavlje(u"[]"_s), BEZ_STAVKI},
        {zaglavlje(u"{}"_s), BEZ_STAVKI},
        {u"{\"format\": \"brivo-uvoz\", \"verzija\": 1}"_s, BEZ_STAVKI},
        // The version is found before a bad header date.
        {u"{\"format\": \"brivo-uvoz\", \"verzija\": 2, \"referentni_datum\": \"x\", \"stavke\": "_s + sve + u"}"_s,
         u"Datoteka je u novijoj verziji formata (2) od one koju ova verzija Briva podržava. Ažurirajte Brivo pa ponovite uvoz."_s},
        {zaglavlje(sve, u", \"referentni_datum\": \"2025-13-01\""_s),
         u"Neispravan podatak u zaglavlju datoteke — referentni_datum: neispravan datum."_s},
        {zaglavlje(sve, u", \"referentni_datum\": \"1.5.2025.\""_s),
         u"Neispravan podatak u zaglavlju datoteke — referentni_datum: neispravan datum (očekivano GGGG-MM-DD)."_s},
        {zaglavlje(sve, u", \"referentni_datum\": \""_s + iso(QDate::currentDate().addDays(1)) + u"\""_s),
         u"Neispravan podatak u zaglavlju datoteke — referentni_datum: datum je u budućnosti."_s},
    };
    // Texts are compared in full because the user reads them; a reworded message has to be changed
    // here too.
    for (const auto& s : slucajevi)
        EXPECT_EQ(greska_teksta(s.tekst), s.poruka) << s.tekst.toStdString();
}

TEST(UvozCitanje, SyntaxFaultsNameTheirLine)
{
    struct Slucaj {
        QString tekst;
        QString poruka;
    };
    const Slucaj slucajevi[] = {
        {u""_s, u"Datoteka nije ispravan JSON (redak 1): datoteka je prazna."_s},
        {u"{\n\"format\": \"brivo-uvoz\",\n\"verzija\": 1,\n\"stavke\": [}\n"_s,
         u"Datoteka nije ispravan JSON (redak 4): očekivana je vrijednost."_s},
        {u"{\"a\": 1,\n\n  \"b\" 2}"_s, u"Datoteka nije ispravan JSON (redak 3): iza naziva ključa nedostaje dvotočka."_s},
        {u"{\"a\": \"bez kraja\n}"_s,
         u"Datoteka nije ispravan JSON (redak 1): tekst u navodnicima sadrži nedopušten kontrolni znak (npr. prijelom retka)."_s},
        {u"{\"a\": NaN}"_s, u"Datoteka nije ispravan JSON (redak 1): neočekivan znak ili riječ."_s},
        {u"{\"a\": 1}\n{}"_s, u"Datoteka nije ispravan JSON (redak 2): iza kraja JSON vrijednosti slijedi još sadržaja."_s},
        {u"{\"a\": [1, 2\n"_s, u"Datoteka nije ispravan JSON (redak 2): tekst završava prije kraja JSON vrijednosti."_s},
        {u"{\"a\": 01}"_s, u"Datoteka nije ispravan JSON (redak 1): u objektu nedostaje zarez ili zatvarajuća vitičasta zagrada."_s},
        {u"[1 2]"_s, u"Datoteka nije ispravan JSON (redak 1): u nizu nedostaje zarez ili zatvarajuća uglata zagrada."_s},
        {u"{1: 2}"_s, u"Datoteka nije ispravan JSON (redak 1): očekivan je naziv ključa u dvostrukim navodnicima."_s},
        {u"{\"a\": \"\\x\"}"_s, u"Datoteka nije ispravan JSON (redak 1): neispravan slijed iza obrnute kose crte u tekstu."_s},
        {u"{\"a\": 1e999}"_s, u"Datoteka nije ispravan JSON (redak 1): broj je prevelik da bi se pročitao."_s},
        {u"\n\n"_s + QString(u'[').repeated(65) + QString(u']').repeated(65),
         u"Datoteka nije ispravan JSON (redak 3): vrijednosti su ugniježđene dublje od 64 razina."_s},
        {QString(u"\uFEFF"_s) + u"{}"_s, u"Datoteka nije ispravan JSON (redak 1): neočekivan znak."_s},
    };
    for (const auto& s : slucajevi)
        EXPECT_EQ(greska_teksta(s.tekst), s.poruka) << s.tekst.toStdString();

    // Deep nesting inside an ignored key is refused without exhausting anything.
    const QString duboko = zaglavlje(u"["_s + stavka() + u"]"_s,
                                     u", \"x\": "_s + QString(u'[').repeated(100000) + QString(u']').repeated(100000));
    // An ignored key is still parsed, so its depth counts. The check after this one fills the
    // limit exactly: the outer object and 63 arrays make 64 levels.
    EXPECT_EQ(greska_teksta(duboko), u"Datoteka nije ispravan JSON (redak 1): vrijednosti su ugniježđene dublje od 64 razina."_s);
    // 64 levels are still read.
    EXPECT_EQ(greska_teksta(zaglavlje(u"["_s + stavka() + u"]"_s,
                                      u", \"x\": "_s + QString(u'[').repeated(63) + QString(u']').repeated(63))),
              u"<bez greške>"_s);
}

TEST(UvozCitanje, BytesMustBeUtf8WithOneOptionalMark)
{
    // The non-ASCII letter in the brand shows that the bytes were really decoded as UTF-8.
    const QByteArray dobro = zaglavlje(u"["_s + stavka(u"\"marka\": \"Čokolino\""_s) + u"]"_s).toUtf8();
    EXPECT_EQ(ucitaj_iz_bajtova("\xEF\xBB\xBF" + dobro).stavke.at(0).marka, u"Čokolino"_s);
    // Only the first mark is removed. The second is valid UTF-8, so it is reported as an
    // unexpected character and not as a wrong encoding.
    EXPECT_EQ(greska_bajtova("\xEF\xBB\xBF\xEF\xBB\xBF" + dobro),
              u"Datoteka nije ispravan JSON (redak 1): neočekivan znak."_s);
    // The last case below is a three-byte character cut off after two bytes. The literal with the
    // byte E8 is split in two because the hex escape would otherwise take the following e as one
    // more digit.
    const QString utf8 = u"Datoteka nije u kodiranju UTF-8 — nije ispravna .brivo datoteka."_s;
    // "č" in windows-1250 is 0xE8; an overlong slash; an encoded surrogate; a byte past U+10FFFF.
    for (const QByteArray& los : {QByteArray("{\"naziv\": \"\xE8" "evapi\"}"), QByteArray("\xC0\xAF"),
                                  QByteArray("\"\xED\xA0\x80\""), QByteArray("\xF4\x90\x80\x80"),
                                  QByteArray("\xE2\x82")})
        EXPECT_EQ(greska_bajtova(los), utf8) << los.toHex().toStdString();
    // No bytes at all are valid UTF-8, so the complaint comes from the JSON step.
    EXPECT_EQ(greska_bajtova(QByteArray()), u"Datoteka nije ispravan JSON (redak 1): datoteka je prazna."_s);
}

TEST(UvozCitanje, HeaderTexts)
{
    const QString stavke = u"["_s + stavka() + u"]"_s;
    // Header texts are treated leniently: izvor is trimmed and then cut to 300 characters without
    // a fault, a number in izradjeno reads as empty, and an empty date counts as not given. Item
    // fields that are too long are refused instead.
    auto d = ucitaj_iz_teksta(zaglavlje(stavke, u", \"izvor\": \"  "_s + QString(u'x').repeated(400)
                                                    + u"\", \"izradjeno\": 5, \"referentni_datum\": \"\""_s),
                              u"cjenik.brivo"_s);
    EXPECT_EQ(d.naziv_datoteke, u"cjenik.brivo"_s);
    EXPECT_EQ(d.verzija, 1);
    EXPECT_EQ(d.izvor, QString(u'x').repeated(300));
    EXPECT_EQ(d.izradjeno, QString());
    EXPECT_FALSE(d.referentni_datum.has_value());

    d = ucitaj_iz_teksta(zaglavlje(stavke, u", \"izvor\": \" Blagajna  3 \", \"referentni_datum\": \" 2025-05-02 \""_s));
    // Only the ends are trimmed; the double space inside stays, whereas item texts have theirs
    // reduced to one.
    EXPECT_EQ(d.izvor, u"Blagajna  3"_s);
    EXPECT_EQ(d.referentni_datum, QDate(2025, 5, 2));
    // Cutting counts characters, not UTF-16 units.
    d = ucitaj_iz_teksta(zaglavlje(stavke, u", \"izvor\": \""_s + QString(u"😀"_s).repeated(301) + u"\""_s));
    // Each of these characters takes two UTF-16 units, so the result is 600 units long. Cutting by
    // units would have kept only 150 of them.
    EXPECT_EQ(d.izvor, QString(u"😀"_s).repeated(300));
}

TEST(UvozCitanje, ItemCountLimits)
{
    // Empty objects are enough, because an item with faults is still kept and counted.
    auto niz = [](int n) {
        QString s = u"["_s;
        for (int i = 0; i < n; ++i)
            s += (i ? u","_s : QString()) + u"{}"_s;
        return s + u"]"_s;
    };
    const auto d = ucitaj_iz_teksta(zaglavlje(niz(NAJVISE_STAVKI)));
    ASSERT_EQ(d.stavke.size(), std::size_t(NAJVISE_STAVKI));
    // Item numbers start at 1, so the last one equals the count.
    EXPECT_EQ(d.stavke.back().redak, NAJVISE_STAVKI);
    // The figures are written out in the expected text, so changing NAJVISE_STAVKI means changing
    // this line as well.
    EXPECT_EQ(greska_teksta(zaglavlje(niz(NAJVISE_STAVKI + 1))), u"Datoteka ima previše stavki (20001; najviše 20000)."_s);
}

TEST(UvozCitanje, ElementsThatAreNoObjectsKeepTheirNumber)
{
    // Three elements that are not objects stand between two valid items, so a reader that skipped
    // them would give the last item the wrong number.
    const auto d = ucitaj_iz_teksta(zaglavlje(u"["_s + stavka() + u", 7, [1], null, "_s + stavka() + u"]"_s));
    ASSERT_EQ(d.stavke.size(), 5u);
    for (int i : {1, 2, 3}) {
        EXPECT_EQ(d.stavke[std::size_t(i)].redak, i + 1);
        // This is the only fault reported; the missing kind, name and price are not listed on top
        // of it.
        EXPECT_EQ(d.stavke[std::size_t(i)].greske, QStringList{u"stavka nije JSON objekt"_s});
        EXPECT_FALSE(d.stavke[std::size_t(i)].naziv.has_value());
    }
    EXPECT_TRUE(d.stavke[0].greske.isEmpty());
    EXPECT_TRUE(d.stavke[4].greske.isEmpty());
    EXPECT_EQ(d.stavke[4].redak, 5);
}

TEST(UvozCitanje, KindAndName)
{
    struct Slucaj {
        QString clanovi;
        std::optional<QString> vrsta;
        std::optional<QString> naziv;
        QStringList greske;
    };
    const QString losa_vrsta = u"vrsta mora biti „proizvod” ili „usluga”"_s;
    const QString nedostaje = u"nedostaje naziv"_s;
    // The kind must match exactly, so a capital letter or a leading space is a fault, while a name
    // is tidied first. Length is measured after runs of spaces are reduced: 150 + 3 + 149 = 302
    // characters become 300 and pass, while 301 letters are refused, not cut. A blank, null or
    // absent name gives the same fault, but a number gets its own text.
    const Slucaj slucajevi[] = {
        {u"\"vrsta\": \"usluga\", \"naziv\": \"  Šišanje \\t kratko  \""_s, u"usluga"_s, u"Šišanje kratko"_s, {}},
        {u"\"vrsta\": \"Proizvod\", \"naziv\": \"A\""_s, std::nullopt, u"A"_s, {losa_vrsta}},
        {u"\"vrsta\": \" usluga\", \"naziv\": \"A\""_s, std::nullopt, u"A"_s, {losa_vrsta}},
        {u"\"vrsta\": 1, \"naziv\": \"A\""_s, std::nullopt, u"A"_s, {losa_vrsta}},
        {u"\"vrsta\": \"usluga\", \"naziv\": \"   \""_s, u"usluga"_s, std::nullopt, {nedostaje}},
        {u"\"vrsta\": \"usluga\", \"naziv\": null"_s, u"usluga"_s, std::nullopt, {nedostaje}},
        {u"\"vrsta\": \"usluga\""_s, u"usluga"_s, std::nullopt, {nedostaje}},
        {u"\"vrsta\": \"usluga\", \"naziv\": 12"_s, u"usluga"_s, std::nullopt, {u"naziv: očekivan je tekst"_s}},
        {u"\"vrsta\": \"usluga\", \"naziv\": \""_s + QString(u'a').repeated(150) + u"   "_s + QString(u'b').repeated(149)
             + u"\""_s,
         u"usluga"_s, QString(u'a').repeated(150) + u" "_s + QString(u'b').repeated(149), {}},
        {u"\"vrsta\": \"usluga\", \"naziv\": \""_s + QString(u'a').repeated(301) + u"\""_s, u"usluga"_s, std::nullopt,
         {u"naziv: predugačko (najviše 300 znakova)"_s}},
        // A repeated key: the first occurrence counts.
        {u"\"vrsta\": \"usluga\", \"naziv\": \"Prvi\", \"naziv\": \"Drugi\""_s, u"usluga"_s, u"Prvi"_s, {}},
    };
    for (const auto& s : slucajevi) {
        // A valid price is added so that the fault list holds only what the kind and name cause.
        const StavkaUvoza st = gola(s.clanovi + u", \"mpc\": \"1.00\""_s);
        EXPECT_EQ(st.vrsta, s.vrsta) << s.clanovi.toStdString();
        EXPECT_EQ(st.naziv, s.naziv) << s.clanovi.toStdString();
        EXPECT_EQ(st.greske, s.greske) << s.clanovi.toStdString();
    }
}

TEST(UvozCitanje, TextFields)
{
    struct Slucaj {
        QString clan;
        // A pointer to member lets each row name the field it checks, so one loop serves them all.
        std::optional<QString> StavkaUvoza::*polje;
        std::optional<QString> vrijednost;
        QString greska;
    };
    // Only sifra takes a whole number and turns it into text; marka and neto_kolicina refuse one,
    // and 12.0 is refused even for sifra. An empty text means the field is absent and is no fault.
    // The no-break and em spaces in the net quantity count as ordinary spaces, so they are trimmed
    // at the ends and become one plain space inside.
    const Slucaj slucajevi[] = {
        {u"\"sifra\": 12345"_s, &StavkaUvoza::sifra, u"12345"_s, {}},
        {u"\"sifra\": -17"_s, &StavkaUvoza::sifra, u"-17"_s, {}},
        {u"\"sifra\": 12.0"_s, &StavkaUvoza::sifra, std::nullopt, u"šifra: očekivan je tekst"_s},
        {u"\"sifra\": \" AB  -1 \""_s, &StavkaUvoza::sifra, u"AB -1"_s, {}},
        {u"\"sifra\": \""_s + QString(u'1').repeated(51) + u"\""_s, &StavkaUvoza::sifra, std::nullopt,
         u"šifra: predugačko (najviše 50 znakova)"_s},
        {u"\"sifra\": false"_s, &StavkaUvoza::sifra, std::nullopt, u"šifra: očekivan je tekst"_s},
        {u"\"marka\": \"\""_s, &StavkaUvoza::marka, std::nullopt, {}},
        {u"\"marka\": {}"_s, &StavkaUvoza::marka, std::nullopt, u"marka: očekivan je tekst"_s},
        {u"\"marka\": 5"_s, &StavkaUvoza::marka, std::nullopt, u"marka: očekivan je tekst"_s},
        {u"\"jedinica_mjere\": \"kom\""_s, &StavkaUvoza::jedinica_mjere, u"kom"_s, {}},
        {u"\"jedinica_mjere\": \""_s + QString(u'k').repeated(20) + u"\""_s, &StavkaUvoza::jedinica_mjere,
         QString(u'k').repeated(20), {}},
        {u"\"jedinica_mjere\": \""_s + QString(u'k').repeated(21) + u"\""_s, &StavkaUvoza::jedinica_mjere, std::nullopt,
         u"jedinica mjere: predugačko (najviše 20 znakova)"_s},
        {u"\"neto_kolicina\": 500"_s, &StavkaUvoza::neto_kolicina, std::nullopt, u"neto količina: očekivan je tekst"_s},
        {u"\"neto_kolicina\": \"\\u00a0500\\u2003g\\u00a0\""_s, &StavkaUvoza::neto_kolicina, u"500 g"_s, {}},
        {u"\"neto_kolicina\": \""_s + QString(u'9').repeated(31) + u"\""_s, &StavkaUvoza::neto_kolicina, std::nullopt,
         u"neto količina: predugačko (najviše 30 znakova)"_s},
    };
    for (const auto& s : slucajevi) {
        const StavkaUvoza st = jedna(s.clan);
        EXPECT_EQ(st.*s.polje, s.vrijednost) << s.clan.toStdString();
        // The whole list is compared, so a second, unexpected fault would fail the case as well.
        EXPECT_EQ(st.greske, s.greska.isEmpty() ? QStringList() : QStringList{s.greska}) << s.clan.toStdString();
    }
}

TEST(UvozCitanje, Barcodes)
{
    struct Slucaj {
        QString vrijednost;  // as JSON
        std::optional<QString> barkod;
        QString greska;
    };
    // A whole number keeps its digits whatever its length; the 23-digit one would not fit in 64
    // bits. Spaces inside a text are removed. Text in scientific notation is refused because
    // digits are already lost: 3,85989E+12 holds six of thirteen. "385.00" is refused as a number
    // turned into text, while "123.5" is kept as written. A JSON number with a fraction or
    // exponent gets a message that does not quote it.
    const Slucaj slucajevi[] = {
        {u"3858881234567"_s, u"3858881234567"_s, {}},
        {u"38588812345671234567890"_s, u"38588812345671234567890"_s, {}},
        {u"\"385 8881 234567\""_s, u"3858881234567"_s, {}},
        {u"\"3,85989E+12\""_s, std::nullopt, u"barkod „3,85989E+12” je u znanstvenom zapisu (Excel) — znamenke su izgubljene"_s},
        {u"\"3.85989e12\""_s, std::nullopt, u"barkod „3.85989e12” je u znanstvenom zapisu (Excel) — znamenke su izgubljene"_s},
        {u"\"385.00\""_s, std::nullopt, u"barkod „385.00” zapisan je kao decimalni broj — pretvorite stupac u tekst"_s},
        {u"385.0"_s, std::nullopt, u"barkod je zapisan kao decimalni broj — mora biti tekst"_s},
        {u"3.85e12"_s, std::nullopt, u"barkod je zapisan kao decimalni broj — mora biti tekst"_s},
        {u"\"123.5\""_s, u"123.5"_s, {}},
        {u"\"ABC-1\""_s, u"ABC-1"_s, {}},
        {u"\"   \""_s, std::nullopt, {}},
        {u"true"_s, std::nullopt, u"barkod: očekivan je tekst"_s},
        {u"[\"1\"]"_s, std::nullopt, u"barkod: očekivan je tekst"_s},
        {u"\""_s + QString(u'1').repeated(50) + u"\""_s, QString(u'1').repeated(50), {}},
        {u"\""_s + QString(u'1').repeated(51) + u"\""_s, std::nullopt, u"barkod: predugačak (najviše 50 znakova)"_s},
    };
    for (const auto& s : slucajevi) {
        // The value is inserted as raw JSON, so the quotes in the table decide whether the reader
        // sees a text or a number.
        const StavkaUvoza st = jedna(u"\"barkod\": "_s + s.vrijednost);
        EXPECT_EQ(st.barkod, s.barkod) << s.vrijednost.toStdString();
        EXPECT_EQ(st.greske, s.greska.isEmpty() ? QStringList() : QStringList{s.greska}) << s.vrijednost.toStdString();
    }
}

TEST(UvozCitanje, Amounts)
{
    struct Slucaj {
        QString vrijednost;  // as JSON
        std::optional<QString> iznos;
        QString greska;  // after the label
    };
    // An amount must be a text with a point and at most two decimals, from 0.01 to 999999.99. A
    // lone decimal comma gets its own hint, but "1.234,50" only the general message. "-1" fails on
    // its form, not on the check against zero. Text made of spaces is quoted as empty because it
    // is trimmed first.
    const Slucaj slucajevi[] = {
        {u"\"2.50\""_s, u"2.50"_s, {}},
        {u"\"2.5\""_s, u"2.5"_s, {}},
        {u"\" 2.5 \""_s, u"2.50"_s, {}},
        {u"\"7\""_s, u"7.00"_s, {}},
        {u"\"999999.99\""_s, u"999999.99"_s, {}},
        {u"\"0.01\""_s, u"0.01"_s, {}},
        {u"\"2,50\""_s, std::nullopt, u": „2,50” ima decimalni zarez — u .brivo datoteci piše se točka"_s},
        {u"2.5"_s, std::nullopt, u": iznos mora biti tekst s točkom (npr. \"2.50\"), ne broj"_s},
        {u"3"_s, std::nullopt, u": iznos mora biti tekst s točkom (npr. \"2.50\"), ne broj"_s},
        {u"false"_s, std::nullopt, u": iznos mora biti tekst s točkom (npr. \"2.50\"), ne broj"_s},
        {u"[]"_s, std::nullopt, u": očekivan je tekst"_s},
        {u"\"2.505\""_s, std::nullopt, u": neispravan iznos „2.505” (najviše dvije decimale, s točkom)"_s},
        {u"\"1000000\""_s, std::nullopt, u": neispravan iznos „1000000” (najviše dvije decimale, s točkom)"_s},
        {u"\"1.234,50\""_s, std::nullopt, u": neispravan iznos „1.234,50” (najviše dvije decimale, s točkom)"_s},
        {u"\"-1\""_s, std::nullopt, u": neispravan iznos „-1” (najviše dvije decimale, s točkom)"_s},
        {u"\".5\""_s, std::nullopt, u": neispravan iznos „.5” (najviše dvije decimale, s točkom)"_s},
        {u"\"5.\""_s, std::nullopt, u": neispravan iznos „5.” (najviše dvije decimale, s točkom)"_s},
        {u"\"٣\""_s, std::nullopt, u": neispravan iznos „٣” (najviše dvije decimale, s točkom)"_s},
        {u"\"   \""_s, std::nullopt, u": neispravan iznos „” (najviše dvije decimale, s točkom)"_s},
        {u"\"0\""_s, std::nullopt, u": iznos mora biti veći od nule"_s},
        {u"\"0.00\""_s, std::nullopt, u": iznos mora biti veći od nule"_s},
    };
    // The same table runs for both optional prices, so their rules cannot drift apart unnoticed.
    const std::pair<QString, std::optional<Iznos> StavkaUvoza::*> polja[] = {
        {u"cijena_na_referentni_dan"_s, &StavkaUvoza::cijena_na_referentni_dan},
        {u"cijena_po_jedinici_mjere"_s, &StavkaUvoza::cijena_po_jedinici_mjere},
    };
    // Must stay in the same order as polja, because one index picks both the field and its label
    // in the messages.
    const QString oznake[] = {u"cijena na referentni dan"_s, u"cijena za jedinicu mjere"_s};
    for (int p = 0; p < 2; ++p)
        for (const auto& s : slucajevi) {
            const StavkaUvoza st = jedna(u"\""_s + polja[p].first + u"\": "_s + s.vrijednost);
            const auto iznos = st.*polja[p].second;
            EXPECT_EQ(iznos.has_value(), s.iznos.has_value()) << s.vrijednost.toStdString();
            // Dereferences only when both are present; a mismatch has already been reported by the
            // check above.
            if (iznos && s.iznos) {
                // Amounts are compared by value and not as text, so "2.5" in the file matches 2.50
                // in the table.
                EXPECT_EQ(*iznos, *Iznos::iz_teksta(*s.iznos));
            }
            EXPECT_EQ(st.greske, s.greska.isEmpty() ? QStringList() : QStringList{oznake[p] + s.greska})
                << s.vrijednost.toStdString();
        }

    // The retail price is required; the other two are not.
    for (const QString& clan : {u""_s, u", \"mpc\": null"_s, u", \"mpc\": \"\""_s}) {
        // Absent, null and empty all mean that the price is missing.
        const StavkaUvoza st = gola(u"\"vrsta\": \"usluga\", \"naziv\": \"A\""_s + clan);
        EXPECT_EQ(st.greske, QStringList{u"nedostaje MPC"_s}) << clan.toStdString();
    }
    // Spaces are not the same as empty: the value is there, so it is judged by its form and quoted
    // after trimming.
    EXPECT_EQ(gola(u"\"vrsta\": \"usluga\", \"naziv\": \"A\", \"mpc\": \"  \""_s).greske,
              QStringList{u"MPC: neispravan iznos „” (najviše dvije decimale, s točkom)"_s});
    // An empty or null optional price leaves the item without faults, and the price that stavka
    // supplies is still read: 1.20 equals 1.2.
    const StavkaUvoza st = jedna(u"\"cijena_na_referentni_dan\": \"\", \"cijena_po_jedinici_mjere\": null"_s);
    EXPECT_TRUE(st.greske.isEmpty());
    EXPECT_EQ(*st.mpc, *Iznos::iz_teksta(u"1.2"));
    EXPECT_FALSE(st.cijena_na_referentni_dan.has_value());
}

TEST(UvozCitanje, Dates)
{
    // Today is read when the test runs, because the rule compares with the current day: today is
    // accepted and tomorrow refused.
    const QDate danas = QDate::currentDate();
    struct Slucaj {
        QString vrijednost;
        std::optional<QDate> datum;
        QString greska;
    };
    // A text of the wrong shape is told the expected pattern, while one of the right shape that
    // names no real day, such as 29 February 2025, is only called invalid. Spaces around a date
    // are trimmed, but spaces alone are a fault, unlike an empty text. A number counts as a wrong
    // shape too.
    const Slucaj slucajevi[] = {
        {u"\"2024-02-29\""_s, QDate(2024, 2, 29), {}},
        {u"\" 2025-05-02 \""_s, QDate(2025, 5, 2), {}},
        {u"\""_s + iso(danas) + u"\""_s, danas, {}},
        {u"\"\""_s, std::nullopt, {}},
        {u"null"_s, std::nullopt, {}},
        {u"\"2025-02-29\""_s, std::nullopt, u"referentni datum: neispravan datum"_s},
        {u"\"0000-01-01\""_s, std::nullopt, u"referentni datum: neispravan datum"_s},
        {u"\"2025-2-3\""_s, std::nullopt, u"referentni datum: neispravan datum (očekivano GGGG-MM-DD)"_s},
        {u"\"02.05.2025.\""_s, std::nullopt, u"referentni datum: neispravan datum (očekivano GGGG-MM-DD)"_s},
        {u"\"  \""_s, std::nullopt, u"referentni datum: neispravan datum (očekivano GGGG-MM-DD)"_s},
        {u"20250502"_s, std::nullopt, u"referentni datum: neispravan datum (očekivano GGGG-MM-DD)"_s},
        {u"\""_s + iso(danas.addDays(1)) + u"\""_s, std::nullopt, u"referentni datum: datum je u budućnosti"_s},
    };
    for (const auto& s : slucajevi) {
        const StavkaUvoza st = jedna(u"\"referentni_datum\": "_s + s.vrijednost);
        EXPECT_EQ(st.referentni_datum, s.datum) << s.vrijednost.toStdString();
        EXPECT_EQ(st.greske, s.greska.isEmpty() ? QStringList() : QStringList{s.greska}) << s.vrijednost.toStdString();
    }
}

TEST(UvozCitanje, FaultsKeepFieldOrderAndUnknownKeysAreIgnored)
{
    // The price comes before the kind in this text, yet the kind's fault must be listed first: the
    // order is that of the fields, not of the file.
    const StavkaUvoza st = gola(u"\"nepoznato\": {\"a\": [1, {\"b\": 2}]}, \"mpc\": \"2,50\", \"vrsta\": \"roba\", "
                                u"\"naziv\": \"Mlijeko\""_s);
    EXPECT_EQ(st.greske, (QStringList{u"vrsta mora biti „proizvod” ili „usluga”"_s,
                                      u"MPC: „2,50” ima decimalni zarez — u .brivo datoteci piše se točka"_s}));
    // A field that reads well is kept although others in the item are faulty.
    EXPECT_EQ(st.naziv, u"Mlijeko"_s);

    // Every field faulty: eleven texts, in field order.
    const StavkaUvoza sve = gola(u"\"vrsta\": 0, \"naziv\": 0, \"sifra\": 0.5, \"barkod\": 0.5, \"marka\": 0, "
                                 u"\"jedinica_mjere\": 0, \"neto_kolicina\": 0, \"mpc\": 0, "
                                 u"\"cijena_na_referentni_dan\": 0, \"cijena_po_jedinici_mjere\": 0, "
                                 u"\"referentni_datum\": 0"_s);
    // Has to stop the test on a wrong count, since the lines below index the list up to its last
    // entry.
    ASSERT_EQ(sve.greske.size(), 11);
    EXPECT_TRUE(sve.greske[1].startsWith(u"naziv"_s));
    EXPECT_TRUE(sve.greske[10].startsWith(u"referentni datum"_s));
}

TEST(UvozCitanje, FileOnDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Like greska_teksta, but it takes a path, so it also catches the faults raised before the
    // content is read.
    auto greska_datoteke = [](const QString& put) {
        try {
            ucitaj_datoteku(put);
        } catch (const UvozGreska& g) {
            return g.poruka();
        }
        return u"<bez greške>"_s;
    };
    EXPECT_EQ(greska_datoteke(dir.filePath(u"nema.brivo"_s)), u"Datoteka se ne može otvoriti: datoteka ne postoji"_s);
    // A folder gets its own text instead of a general failure to open.
    EXPECT_EQ(greska_datoteke(dir.path()), u"Datoteka se ne može otvoriti: to je mapa, a ne datoteka"_s);

    // Exactly at the limit is read (and then judged by its content); one byte more is refused unread.
    const QByteArray pocetak = zaglavlje(u"["_s + stavka() + u"]"_s).toUtf8();
    // Spaces after the closing brace are legal JSON, so the padding changes the size and nothing
    // else.
    QByteArray tocno = pocetak + QByteArray(NAJVECA_VELICINA_B - pocetak.size(), ' ');
    ASSERT_EQ(tocno.size(), NAJVECA_VELICINA_B);
    const QString put = dir.filePath(u"cjenik.brivo"_s);
    {
        // The inner scope closes the file, which writes out its buffer before the reader opens it.
        QFile f(put);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tocno);
    }
    const auto d = ucitaj_datoteku(put);
    // The record keeps the bare file name, without the folder.
    EXPECT_EQ(d.naziv_datoteke, u"cjenik.brivo"_s);
    EXPECT_EQ(d.stavke.size(), 1u);
    {
        QFile f(put);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(" ");
    }
    // One more space would still be valid JSON, so this refusal can only come from the size.
    EXPECT_EQ(greska_datoteke(put), u"Datoteka je prevelika za uvoz (najviše 20 MB)."_s);

    const QString nema_prava = dir.filePath(u"zakljucano.brivo"_s);
    {
        QFile f(nema_prava);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pocetak);
        // Removes all permissions, so that opening the file fails although it exists.
        f.setPermissions(QFileDevice::Permissions());
    }
    // An administrator account can open the file regardless of its permissions, and then the last
    // check would prove nothing. It stands at the end so that skipping costs no other check.
    if (QFile(nema_prava).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that ignore file permissions";
    EXPECT_EQ(greska_datoteke(nema_prava), u"Datoteka se ne može otvoriti: pristup nije dopušten"_s);
}

// The seed files of the reader's fuzz target, read from disk as a user's files would be.
TEST(UvozCitanje, SeedFilesReadAsExpected)
{
    // The path starts at the source root fixed at build time, so the test does not depend on the
    // directory it is started from.
    const QString mapa = QStringLiteral(BRIVO_TEST_IZVOR) + u"/tests/uvoz/fuzz/korpus/"_s;
    struct Slucaj {
        const char16_t* ime;
        const char16_t* greska;  // empty: the file reads
        // Looked at only when the file reads; rows that expect a fault carry 0.
        int stavki;
    };
    const Slucaj slucajevi[] = {
        {u"valjana.brivo", u"", 2},
        {u"bom.brivo", u"", 1},
        {u"greske_stavki.brivo", u"", 6},
        {u"brojevi.brivo", u"", 1},
        {u"novija_verzija.brivo", u"Datoteka je u novijoj verziji formata (2) od one koju ova verzija Briva podržava. Ažurirajte Brivo pa ponovite uvoz.", 0},
        {u"stara_verzija.brivo", u"Verzija formata -1 nije podržana.", 0},
        {u"buduci_datum.brivo", u"Neispravan podatak u zaglavlju datoteke — referentni_datum: datum je u budućnosti.", 0},
        {u"prazne_stavke.brivo", u"Datoteka nema nijednu stavku za uvoz.", 0},
        {u"niz.brivo", u"Ovo nije Brivo datoteka za uvoz (nedostaje oznaka formata „brivo-uvoz”).", 0},
        {u"sintaksa.brivo", u"Datoteka nije ispravan JSON (redak 5): tekst u navodnicima sadrži nedopušten kontrolni znak (npr. prijelom retka).", 0},
        {u"duboko.brivo", u"Datoteka nije ispravan JSON (redak 1): vrijednosti su ugniježđene dublje od 64 razina.", 0},
        {u"cp1250.brivo", u"Datoteka nije u kodiranju UTF-8 — nije ispravna .brivo datoteka.", 0},
    };
    for (const auto& s : slucajevi) {
        const QString ime = QString::fromUtf16(s.ime);
        try {
            const UvoznaDatoteka d = ucitaj_datoteku(mapa + ime);
            // Reached only when reading succeeded, so a row that expects a fault fails here. The
            // catch below covers the opposite case by comparing an unexpected fault with an empty
            // text.
            EXPECT_EQ(QString::fromUtf16(s.greska), QString()) << ime.toStdString();
            EXPECT_EQ(d.naziv_datoteke, ime);
            EXPECT_EQ(int(d.stavke.size()), s.stavki) << ime.toStdString();
        } catch (const UvozGreska& g) {
            EXPECT_EQ(g.poruka(), QString::fromUtf16(s.greska)) << ime.toStdString();
        }
    }
    // What the valid seed holds, field by field.
    const UvoznaDatoteka d = ucitaj_datoteku(mapa + u"valjana.brivo"_s);
    EXPECT_EQ(d.izvor, u"Blagajna 3"_s);
    EXPECT_EQ(d.referentni_datum, QDate(2025, 5, 2));
    // Refers into d, so d has to stay alive while kruh is used.
    const StavkaUvoza& kruh = d.stavke.at(0);
    EXPECT_TRUE(kruh.greske.isEmpty()) << kruh.greske.join(u" | "_s).toStdString();
    EXPECT_EQ(kruh.barkod, u"3858881234567"_s);
    EXPECT_EQ(kruh.neto_kolicina, u"500 g"_s);
    EXPECT_EQ(*kruh.cijena_po_jedinici_mjere, *Iznos::iz_teksta(u"2.40"));
    // Every field of the faulty seed item but its unit of exactly twenty characters carries its own text.
    const StavkaUvoza losa = ucitaj_datoteku(mapa + u"greske_stavki.brivo"_s).stavke.at(3);
    // Eleven fields less the valid unit leave ten faults.
    EXPECT_EQ(losa.greske.size(), 10);
    // The text has 8 + 1 + 8 + 1 + 2 = 20 characters, exactly the limit for a unit.
    EXPECT_EQ(losa.jedinica_mjere, u"kilogram-kilogram-kg"_s);
    // A whole number of thirty digits keeps every digit.
    EXPECT_EQ(ucitaj_datoteku(mapa + u"brojevi.brivo"_s).stavke.at(0).barkod, u"123456789012345678901234567890"_s);
}
