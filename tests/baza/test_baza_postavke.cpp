// Configuration keys, the terms of use, the business subject and the file and upload registers.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include "baza_podrska.h"
#include "brivo/core/evidencija.h"

using namespace Qt::Literals::StringLiterals;
using namespace brivo;
using test::BazaTest;
using test::SirovaVeza;

namespace {

QString napisi(const QString& put, const QByteArray& sadrzaj)
{
    QFile f(put);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(sadrzaj);
    return put;
}

}  // namespace

TEST_F(BazaTest, ConfigurationKeysReadAsStoredAndWriteInPlace)
{
    EXPECT_EQ(baza->dohvati_konfiguraciju(u"nema_ga"_s), std::nullopt);
    baza->postavi_konfiguraciju(u"k"_s, u""_s);
    EXPECT_EQ(baza->dohvati_konfiguraciju(u"k"_s), u""_s);
    baza->postavi_konfiguraciju(u"k"_s, u"2"_s);
    EXPECT_EQ(baza->dohvati_konfiguraciju(u"k"_s), u"2"_s);
    SirovaVeza v(put);
    EXPECT_EQ(v.vrijednost(u"SELECT COUNT(*) FROM konfiguracija WHERE kljuc = 'k'"_s).toLongLong(), 1);
    v.izvrsi(u"INSERT INTO konfiguracija VALUES ('nul', NULL)"_s);
    EXPECT_EQ(baza->dohvati_konfiguraciju(u"nul"_s), std::nullopt);
    // A key is a value, never SQL.
    baza->postavi_konfiguraciju(u"x'); DROP TABLE artikli; --"_s, u"y"_s);
    EXPECT_EQ(baza->dohvati_konfiguraciju(u"x'); DROP TABLE artikli; --"_s), u"y"_s);
    EXPECT_EQ(broj(u"artikli"_s), 0);
}

TEST_F(BazaTest, TermsAreAcceptedOnceAnyTextIsStored)
{
    EXPECT_FALSE(baza->je_uvjeti_prihvaceni());
    baza->postavi_konfiguraciju(u"uvjeti_prihvaceni_datum"_s, u" "_s);
    EXPECT_TRUE(baza->je_uvjeti_prihvaceni());
    baza->postavi_konfiguraciju(u"uvjeti_prihvaceni_datum"_s, u""_s);
    EXPECT_FALSE(baza->je_uvjeti_prihvaceni());

    const QDateTime prije = QDateTime::currentDateTime().addSecs(-1);
    baza->oznaci_uvjete_prihvacenima();
    EXPECT_TRUE(baza->je_uvjeti_prihvaceni());
    const QString v = *baza->dohvati_konfiguraciju(u"uvjeti_prihvaceni_datum"_s);
    static const QRegularExpression oblik(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d{6})?$"_s);
    EXPECT_TRUE(oblik.match(v).hasMatch()) << v.toStdString();
    const QDateTime procitano = QDateTime::fromString(v.left(19), u"yyyy-MM-ddTHH:mm:ss"_s);
    EXPECT_GE(procitano, prije.addMSecs(-prije.time().msec()));  // local time, not UTC
    EXPECT_LE(procitano, QDateTime::currentDateTime());
}

TEST_F(BazaTest, BusinessSubjectIsOneRowSavedInPlace)
{
    EXPECT_FALSE(baza->dohvati_podatke_o_obrtu());
    baza->azuriraj_osnovne_podatke_o_obrtu(u"12345678903"_s, u"Obrt"_s, u"a@b.hr"_s, u"Ilica 1"_s, u"Zagreb"_s,
                                           u"fizicka"_s, u"  0123456 "_s);
    const QVariantMap prvi = *baza->dohvati_podatke_o_obrtu();
    EXPECT_EQ(prvi.value(u"maticni_broj"_s), u"0123456"_s);
    EXPECT_EQ(prvi.value(u"mjesto_obrta"_s), u"Zagreb"_s);

    // Left-out texts are emptied; kind and number stay as stored.
    baza->azuriraj_osnovne_podatke_o_obrtu(u"12345678903"_s, u"Obrt d.o.o."_s);
    const QVariantMap drugi = *baza->dohvati_podatke_o_obrtu();
    EXPECT_EQ(drugi.value(u"id"_s), prvi.value(u"id"_s));
    EXPECT_EQ(drugi.value(u"email"_s), u""_s);
    EXPECT_EQ(drugi.value(u"adresa_obrta"_s), u""_s);
    EXPECT_EQ(drugi.value(u"vrsta_subjekta"_s), u"fizicka"_s);
    EXPECT_EQ(drugi.value(u"maticni_broj"_s), u"0123456"_s);
    EXPECT_EQ(broj(u"poslovni_subjekt"_s), 1);
}

struct SlucajSubjekta {
    std::optional<QString> pohranjena_vrsta;  // kind saved first (with number 111111)
    std::optional<QString> vrsta;
    std::optional<QString> broj;
    QVariant vrsta_nakon;
    QVariant broj_nakon;
};

class PodaciOObrtu : public BazaTest, public ::testing::WithParamInterface<SlucajSubjekta> {};

TEST_P(PodaciOObrtu, KindAndRegistrationNumberFollowTheirRules)
{
    const SlucajSubjekta s = GetParam();
    if (s.pohranjena_vrsta)
        baza->azuriraj_osnovne_podatke_o_obrtu(u"1"_s, u"N"_s, {}, {}, {}, s.pohranjena_vrsta, u"111111"_s);
    baza->azuriraj_osnovne_podatke_o_obrtu(u"1"_s, u"N"_s, {}, {}, {}, s.vrsta, s.broj);
    const QVariantMap r = *baza->dohvati_podatke_o_obrtu();
    EXPECT_EQ(r.value(u"vrsta_subjekta"_s), s.vrsta_nakon);
    EXPECT_EQ(r.value(u"maticni_broj"_s), s.broj_nakon);
}

INSTANTIATE_TEST_SUITE_P(
    Tablica, PodaciOObrtu,
    ::testing::Values(
        SlucajSubjekta{std::nullopt, u"pravna"_s, u"123456"_s, u"pravna"_s, QVariant()},
        SlucajSubjekta{u"pravna"_s, std::nullopt, u"123456"_s, u"pravna"_s, QVariant()},
        SlucajSubjekta{u"fizicka"_s, std::nullopt, std::nullopt, u"fizicka"_s, u"111111"_s},
        SlucajSubjekta{u"fizicka"_s, std::nullopt, u"   "_s, u"fizicka"_s, QVariant()},
        SlucajSubjekta{std::nullopt, std::nullopt, std::nullopt, QVariant(), QVariant()},
        SlucajSubjekta{u"fizicka"_s, u"pravna"_s, std::nullopt, u"pravna"_s, QVariant()}));

TEST_F(BazaTest, UnknownSubjectKindIsRefusedBeforeAnyWrite)
{
    baza->azuriraj_osnovne_podatke_o_obrtu(u"1"_s, u"N"_s, u"e"_s, {}, {}, u"fizicka"_s, u"123456"_s);
    for (const QString& vrsta : {u""_s, u"Pravna"_s, u"obrt"_s}) {
        try {
            baza->azuriraj_osnovne_podatke_o_obrtu(u"2"_s, u"M"_s, {}, {}, {}, vrsta);
            FAIL() << vrsta.toStdString();
        } catch (const core::NeispravnaVrijednost& g) {
            EXPECT_EQ(g.poruka(), u"Nepoznata vrsta subjekta: '%1'"_s.arg(vrsta));
        }
    }
    EXPECT_EQ(baza->dohvati_podatke_o_obrtu()->value(u"oib"_s), u"1"_s);
    EXPECT_EQ(baza->dohvati_podatke_o_obrtu()->value(u"email"_s), u"e"_s);
}

TEST(Evidencija, FingerprintMatchesOneShotSha256AcrossTheBlockBoundary)
{
    test::PrivremeniDom dom;
    for (const qint64 velicina : {qint64(0), qint64(1), core::_BLOK, core::_BLOK + 1}) {
        QByteArray sadrzaj(velicina, Qt::Uninitialized);
        for (qint64 i = 0; i < velicina; ++i)
            sadrzaj[i] = char(i * 31 % 251);
        const QString put = napisi(dom.put() + u"/f.bin"_s, sadrzaj);
        const auto [sha, n] = core::otisak_datoteke(put);
        EXPECT_EQ(n, velicina);
        EXPECT_EQ(sha, QString::fromLatin1(QCryptographicHash::hash(sadrzaj, QCryptographicHash::Sha256).toHex()));
    }
    EXPECT_EQ(core::otisak_datoteke(napisi(dom.put() + u"/prazna"_s, {})).first,
              u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"_s);
    EXPECT_THROW(core::otisak_datoteke(dom.put() + u"/nema"_s), core::GreskaDatoteke);
}

struct SlucajOdredista {
    const char* protokol;
    QVariant host;
    QVariant put;
    const char* ocekivano;
};

class OpisOdredista : public ::testing::TestWithParam<SlucajOdredista> {};

TEST_P(OpisOdredista, JoinsHostAndPathWithoutUserOrSecret)
{
    const SlucajOdredista s = GetParam();
    EXPECT_EQ(core::opis_odredista(QString::fromUtf8(s.protokol), s.host, s.put), QString::fromUtf8(s.ocekivano));
}

INSTANTIATE_TEST_SUITE_P(
    Tablica, OpisOdredista,
    ::testing::Values(
        SlucajOdredista{"http", u"https://web.hr///"_s, u"///cjenik/a.csv"_s, "https://web.hr/cjenik/a.csv"},
        SlucajOdredista{"webdav", u""_s, u"/dav/"_s, "/dav/"},
        SlucajOdredista{"http", u"https://web.hr/"_s, QVariant(), "https://web.hr/"},
        SlucajOdredista{"sftp", u" web.hr "_s, u"/var/www"_s, "web.hr:/var/www"},
        SlucajOdredista{"sftp", u"  "_s, u" /var/www "_s, "/var/www"},
        SlucajOdredista{"ftps", QVariant(), QVariant(), ""},
        SlucajOdredista{"cloud_sync", u"x"_s, u"y"_s, "Dravonest Cloud Sync"},
        SlucajOdredista{"HTTP", u"web.hr"_s, u"/a"_s, "web.hr:/a"},
        // A user and secret typed into the host never reach the register.
        SlucajOdredista{"http", u"https://user:secret@web.hr/"_s, u"a.csv"_s, "https://web.hr/a.csv"},
        SlucajOdredista{"webdav", u"https://ja@web.hr:8443/dav"_s, u"a.csv"_s, "https://web.hr:8443/dav/a.csv"},
        SlucajOdredista{"sftp", u"ja:tajna@web.hr"_s, u"/www"_s, "web.hr:/www"},
        SlucajOdredista{"ftps", u"ftp://a@b:c@web.hr"_s, u"/www"_s, "ftp://web.hr:/www"},
        SlucajOdredista{"http", u"https://web.hr/put@x"_s, u"a"_s, "https://web.hr/put@x/a"}));

TEST(Evidencija, ProtocolDisplayNames)
{
    EXPECT_EQ(core::NAZIVI_PROTOKOLA().value(u"webdav"_s), u"WebDAV"_s);
    EXPECT_EQ(core::NAZIVI_PROTOKOLA().value(u"cloud_sync"_s), u"Cloud Sync"_s);
    EXPECT_EQ(core::NAZIVI_PROTOKOLA().size(), 5);
}

TEST_F(BazaTest, RegisteredFileStampsTheExportAndAFailedOneDoesNot)
{
    const qint64 pm = novo_mjesto();
    baza->povecaj_i_dohvati_broj_pohrane(pm);
    // The export failed before its file existed: nothing registered, no stamp.
    EXPECT_THROW(baza->zabiljezi_izradu_datoteke(pm, dom.put() + u"/nema.csv"_s, u"proizvod"_s, u"csv"_s, 3),
                 core::GreskaDatoteke);
    EXPECT_EQ(broj(u"evidencija_datoteka"_s), 0);
    EXPECT_EQ(baza->dohvati_zadnji_izvoz(), std::nullopt);

    const QString put_datoteke = napisi(dom.put() + u"/cjenik.csv"_s, "a;b\r\n");
    const qint64 id = baza->zabiljezi_izradu_datoteke(pm, put_datoteke, u"proizvod"_s, u"csv"_s, 1);
    const auto zapisi = baza->dohvati_evidenciju_datoteka(pm);
    ASSERT_EQ(zapisi.size(), 1);
    const QVariantMap r = zapisi.first();
    EXPECT_EQ(r.value(u"id"_s).toLongLong(), id);
    EXPECT_EQ(r.value(u"naziv_datoteke"_s), u"cjenik.csv"_s);
    EXPECT_EQ(r.value(u"velicina"_s).toLongLong(), 5);
    EXPECT_EQ(r.value(u"sha256"_s).toString().size(), 64);
    EXPECT_EQ(r.value(u"format"_s), u"csv"_s);
    EXPECT_EQ(r.value(u"vrijeme_izrade"_s).toString().size(), 19);
    for (const char* k : {"zadnje_slanje_vrijeme", "zadnje_slanje_uspjeh", "zadnje_slanje_protokol",
                          "zadnje_slanje_odrediste", "zadnje_slanje_greska"})
        EXPECT_FALSE(r.value(QString::fromLatin1(k)).isValid()) << k;
    EXPECT_EQ(r.value(u"broj_uspjesnih_slanja"_s).toLongLong(), 0);
    const auto zig = baza->dohvati_zadnji_izvoz();
    ASSERT_TRUE(zig);
    EXPECT_EQ(*zig, baza->dohvati_prodajno_mjesto(pm)->value(u"zadnji_izvoz"_s).toString());

    // The same file twice: two rows, one fingerprint.
    const qint64 id2 = baza->zabiljezi_izradu_datoteke(pm, put_datoteke, u"usluga"_s, u"xml"_s, 0);
    EXPECT_GT(id2, id);
    const auto oba = baza->dohvati_evidenciju_datoteka(pm);
    EXPECT_EQ(oba.at(0).value(u"id"_s).toLongLong(), id2);
    EXPECT_EQ(oba.at(0).value(u"sha256"_s), oba.at(1).value(u"sha256"_s));
}

TEST_F(BazaTest, LastUploadAttemptIsTheOneWithTheHighestId)
{
    const qint64 pm = novo_mjesto();
    const QString f = napisi(dom.put() + u"/a.csv"_s, "x");
    const qint64 d = baza->zabiljezi_izradu_datoteke(pm, f, u"proizvod"_s, u"csv"_s, 1);
    baza->zabiljezi_slanje_datoteke(d, u"sftp"_s, u"web.hr:/www"_s, true);
    baza->zabiljezi_slanje_datoteke(d, u"sftp"_s, u"web.hr:/www"_s, false, u"Veza je prekinuta."_s);
    QVariantMap r = baza->dohvati_evidenciju_datoteka(pm).first();
    EXPECT_EQ(r.value(u"zadnje_slanje_uspjeh"_s).toLongLong(), 0);
    EXPECT_EQ(r.value(u"zadnje_slanje_greska"_s), u"Veza je prekinuta."_s);
    EXPECT_EQ(r.value(u"broj_uspjesnih_slanja"_s).toLongLong(), 1);
    baza->zabiljezi_slanje_datoteke(d, u"http"_s, u"https://web.hr/a.csv"_s, true);
    r = baza->dohvati_evidenciju_datoteka(pm).first();
    EXPECT_EQ(r.value(u"zadnje_slanje_protokol"_s), u"http"_s);
    EXPECT_FALSE(r.value(u"zadnje_slanje_greska"_s).isValid());  // empty text is stored as NULL
    EXPECT_EQ(r.value(u"broj_uspjesnih_slanja"_s).toLongLong(), 2);
}

TEST_F(BazaTest, RegisterQueryFiltersByTimeFormatAndLimit)
{
    const qint64 pm = novo_mjesto();
    const qint64 drugo = novo_mjesto(u"B"_s);
    const QString f = napisi(dom.put() + u"/a"_s, "x");
    for (const char* format : {"csv", "xml", "pdf"})
        baza->zabiljezi_izradu_datoteke(pm, f, u"proizvod"_s, QString::fromLatin1(format), 1);
    baza->zabiljezi_izradu_datoteke(drugo, f, u"proizvod"_s, u"csv"_s, 1);
    {
        SirovaVeza v(put);
        // The register is append-only for the program; the test sets the moments it needs.
        v.izvrsi(u"UPDATE evidencija_datoteka SET vrijeme_izrade = '2026-10-0' || id || ' 10:00:00'"_s);
    }
    using F = core::FilterEvidencije;
    const auto ids = [&](const F& f_) {
        QList<qint64> r;
        for (const QVariantMap& z : baza->dohvati_evidenciju_datoteka(pm, f_))
            r.append(z.value(u"id"_s).toLongLong());
        return r;
    };
    EXPECT_EQ(ids({}), (QList<qint64>{3, 2, 1}));
    EXPECT_EQ(ids({.od_utc = u"2026-10-02 10:00:00"_s}), (QList<qint64>{3, 2}));
    EXPECT_EQ(ids({.do_utc = u"2026-10-02 10:00:00"_s}), (QList<qint64>{1}));
    EXPECT_EQ(ids({.od_utc = u"2026-10-02 10:00:00"_s, .do_utc = u"2026-10-02 10:00:00"_s}), QList<qint64>{});
    EXPECT_EQ(ids({.od_utc = u""_s}), (QList<qint64>{3, 2, 1}));
    EXPECT_EQ(ids({.formati = {u"csv"_s, u"xml"_s}}), (QList<qint64>{2, 1}));
    EXPECT_EQ(ids({.formati = {u"CSV"_s}}), QList<qint64>{});
    EXPECT_EQ(ids({.najvise = 0}), QList<qint64>{});
    EXPECT_EQ(ids({.najvise = 2}), (QList<qint64>{3, 2}));
    EXPECT_EQ(ids({.najvise = 500}), (QList<qint64>{3, 2, 1}));
    EXPECT_EQ(ids({.najvise = -1}), (QList<qint64>{3, 2, 1}));
}
