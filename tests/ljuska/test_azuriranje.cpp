// The update check against a local HTTPS server with a test CA.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QUrl>

#include "brivo/core/azuriranje.h"
#include "https_test_posluzitelj.h"
#include "support/test_podrska.h"

using namespace Qt::Literals::StringLiterals;
using namespace brivo::core;

// Parsing and ordering of version strings are checked first as plain function calls; the rest runs
// the whole check over TLS. One HTTPS server serves the suite: the fixture writes a manifest to
// it, asks for that address with the server's own CA file, and gets back an optional record. An
// empty optional stands for "nothing newer" as well as for a refused or failed answer, so the
// tests pair refusals with a nearby case that must succeed.
TEST(Verzije, BrojcaniOblikIUsporedba)
{
    // The string is split at the dots and a part that is not wholly a number counts as 0, so "3b"
    // gives 0 and not 3. Spaces around a part are tolerated: "1. 2 .3b" gives {1, 2, 0}.
    EXPECT_EQ(_verzija_u_tuple(u"0.1.0"_s), (QList<qint64>{0, 1, 0}));
    EXPECT_EQ(_verzija_u_tuple(u"1"_s), (QList<qint64>{1}));
    // A trailing dot leaves an empty last part, which counts as 0; an empty string likewise gives
    // one zero and not an empty list.
    EXPECT_EQ(_verzija_u_tuple(u"0.1."_s), (QList<qint64>{0, 1, 0}));
    EXPECT_EQ(_verzija_u_tuple(u""_s), (QList<qint64>{0}));
    EXPECT_EQ(_verzija_u_tuple(u" 0.3.x "_s), (QList<qint64>{0, 3, 0}));
    EXPECT_EQ(_verzija_u_tuple(u"1. 2 .3b"_s), (QList<qint64>{1, 2, 0}));

    struct Slucaj {
        const char16_t* kandidat;
        const char16_t* trenutna;
        bool novija;
    };
    // Parts compare as numbers, so 0.10.0 is newer than 0.9.5 although it sorts lower as text.
    // With an equal beginning the longer list wins: {1, 0, 0} is newer than {1, 0}, but not the
    // other way round.
    const Slucaj slucajevi[] = {
        {u"0.3.1", u"0.3.0", true},  {u"0.3.0", u"0.3.0", false}, {u"0.2.9", u"0.3.0", false},
        {u"0.10.0", u"0.9.5", true}, {u"0.2.0", u"0.1.9", true},  {u"1.0.0", u"1.0", true},
        {u"1.0", u"1.0.0", false},   {u"0.3.1", u"0.3.x", true},  {u"0.3.0", u"0.3.x", false},
    };
    for (const auto& s : slucajevi)
        EXPECT_EQ(_je_novija(QString::fromUtf16(s.kandidat), QString::fromUtf16(s.trenutna)), s.novija)
            << QString::fromUtf16(s.kandidat).toStdString() << " / " << QString::fromUtf16(s.trenutna).toStdString();
}

TEST(Verzije, DopusteniPrefiksiZavrsavajuKosomCrtom)
{
    ASSERT_EQ(_DOPUSTENI_PREFIKSI_PREUZIMANJA.size(), 2);
    for (const auto& p : _DOPUSTENI_PREFIKSI_PREUZIMANJA) {
        EXPECT_TRUE(p.startsWith(u"https://"_s));
        EXPECT_TRUE(p.endsWith(u'/'));
        EXPECT_EQ(p.count(u'/'), 3) << p.toStdString();
    }
    EXPECT_TRUE(URL_ZADANO.startsWith(_DOPUSTENI_PREFIKSI_PREUZIMANJA[0]));
    EXPECT_TRUE(URL_ZADANO.endsWith(u"/brivo/updates.json"_s));
    EXPECT_EQ(_URL_PREUZIMANJA_ZADANO, _DOPUSTENI_PREFIKSI_PREUZIMANJA[1] + u"BrivoSetup.exe"_s);
}

class ProvjeraTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { _srv = new brivo::test::HttpsPosluzitelj; }
    static void TearDownTestSuite()
    {
        delete _srv;
        _srv = nullptr;
    }
    // A server that did not start would make every expected refusal below pass for the wrong
    // reason, so each test stops here with the server's own error text.
    void SetUp() override { ASSERT_TRUE(_srv->radi()) << _srv->greska().toStdString(); }

    // The manifest is written before it is asked for, under a new name for each call within a
    // test. The counter starts again with every test, because gtest builds a new fixture object
    // each time, so m1.json is written anew by the next one.
    std::optional<InfoAzuriranja> provjeri(const QByteArray& manifest, const QString& trenutna = u"0.3.0"_s)
    {
        const QString ime = u"m%1.json"_s.arg(++_broj);
        _srv->napisi(ime, manifest);
        return provjeri_azuriranje(trenutna, _srv->adresa(ime), TIMEOUT_ZADANI, _srv->ca_datoteka());
    }
    // For cases where the address itself is under test: the current version stays 0.3.0 and
    // nothing is written to the server.
    std::optional<InfoAzuriranja> provjeri_url(const QString& url, double timeout = TIMEOUT_ZADANI)
    {
        return provjeri_azuriranje(u"0.3.0"_s, url, timeout, _srv->ca_datoteka());
    }

    static brivo::test::HttpsPosluzitelj* _srv;
    int _broj = 0;
};
brivo::test::HttpsPosluzitelj* ProvjeraTest::_srv = nullptr;

TEST_F(ProvjeraTest, NovijaVerzijaDajeZapis)
{
    const QString url = _DOPUSTENI_PREFIKSI_PREUZIMANJA[1] + u"Brivo-0.3.1.exe"_s;
    // The unknown field "ostalo" must not disturb the reading, and the accented notes must survive
    // the trip as UTF-8.
    auto info = provjeri(R"({"latest_version": "0.3.1", "download_url": ")" + url.toUtf8()
                         + R"(", "release_notes": "Preuzmite novu verziju — čćžšđ.", "ostalo": 1})");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->verzija, u"0.3.1"_s);
    EXPECT_EQ(info->url_preuzimanja, url);
    EXPECT_EQ(info->napomene, u"Preuzmite novu verziju — čćžšđ."_s);

    auto s_weba = provjeri(R"({"latest_version": "0.10.0", "download_url": ")"
                           + (_DOPUSTENI_PREFIKSI_PREUZIMANJA[0] + u"x/BrivoSetup.exe"_s).toUtf8() + R"("})",
                           u"0.9.5"_s);
    ASSERT_TRUE(s_weba);
    EXPECT_EQ(s_weba->verzija, u"0.10.0"_s);
}

TEST_F(ProvjeraTest, VerzijaKojaNeDajeZapis)
{
    // Only the first two fail by comparison. The others would count as newer than 0.3.0 or are no
    // strings at all, so it is their form that refuses them: two parts, a space at either end, a
    // letter in front, a suffix, or a part of five digits.
    const QByteArray verzije[] = {R"("0.3.0")", R"("0.2.9")", R"("1.0")", R"(" 1.0.0")", R"("v1.0.0")",
                                  R"("12345.0.0")", R"("1.0.0-beta")", R"("1.0.0 ")", R"(1.0)", R"(null)",
                                  R"(["1.0.0"])"};
    for (const auto& v : verzije)
        EXPECT_FALSE(provjeri(R"({"latest_version": )" + v + "}")) << v.constData();
    EXPECT_FALSE(provjeri(R"({"download_url": ""})"));
    // Four digits in a part are still accepted, which with the refused "12345.0.0" above fixes the
    // limit between four and five.
    EXPECT_TRUE(provjeri(R"({"latest_version": "9999.0.0"})"));
}

TEST_F(ProvjeraTest, AdresaPreuzimanja)
{
    const QString web = _DOPUSTENI_PREFIKSI_PREUZIMANJA[0];
    QString bez_sheme = web;
    bez_sheme.remove(0, 8);
    QString host = bez_sheme;
    host.chop(1);
    // Missing or empty: the default installer.
    for (const QByteArray& v : {QByteArray(), QByteArray("null"), QByteArray(R"("")"), QByteArray("false"),
                                QByteArray("0"), QByteArray("[]"), QByteArray("{}")}) {
        // A null QByteArray means that the field is left out altogether, while QByteArray("null")
        // has content and writes a JSON null.
        const QByteArray m = v.isNull() ? R"({"latest_version": "0.4.0"})"
                                        : R"({"latest_version": "0.4.0", "download_url": )" + v + "}";
        auto info = provjeri(m);
        ASSERT_TRUE(info) << m.constData();
        EXPECT_EQ(info->url_preuzimanja, _URL_PREUZIMANJA_ZADANO) << m.constData();
    }
    // Refused addresses end the whole check; the default is never put in their place.
    const QStringList odbijene = {u"https://zlo.example/BrivoSetup.exe"_s,
                                  u"http://"_s + bez_sheme + u"BrivoSetup.exe"_s,
                                  u"HTTPS://"_s + bez_sheme + u"BrivoSetup.exe"_s,
                                  u"https://"_s + host + u".zlo.example/BrivoSetup.exe"_s,
                                  u"https://"_s + host + u"@zlo.example/x"_s,
                                  u"ftp://"_s + bez_sheme};
    // The fourth address starts with the allowed host but goes on with ".zlo.example" where the
    // slash should be. In the fifth the allowed host is only the user name before "@", and the
    // real host is zlo.example. The upper-case scheme is refused too, so the prefix is compared
    // with regard to case.
    for (const auto& u : odbijene)
        EXPECT_FALSE(provjeri(R"({"latest_version": "0.4.0", "download_url": ")" + u.toUtf8() + R"("})"))
            << u.toStdString();
    // Values that are not strings split in two: false, 0, [] and {} above count as missing and get
    // the default installer, while these non-empty ones end the check.
    for (const QByteArray& v : {QByteArray("1"), QByteArray("true"), QByteArray("[1]"), QByteArray(R"({"a":1})")})
        EXPECT_FALSE(provjeri(R"({"latest_version": "0.4.0", "download_url": )" + v + "}")) << v.constData();
}

TEST_F(ProvjeraTest, NapomeneSamoKaoTekst)
{
    // Notes of a wrong type are dropped and the record still comes back, unlike an address of a
    // wrong type, which costs the whole record.
    for (const QByteArray& v : {QByteArray(), QByteArray("null"), QByteArray(R"(["a"])"), QByteArray("7")}) {
        const QByteArray m = v.isNull() ? R"({"latest_version": "0.4.0"})"
                                        : R"({"latest_version": "0.4.0", "release_notes": )" + v + "}";
        auto info = provjeri(m);
        ASSERT_TRUE(info) << m.constData();
        EXPECT_EQ(info->napomene, QString()) << m.constData();
    }
}

TEST_F(ProvjeraTest, NeispravanOdgovorNeDajeNista)
{
    // The bodies fail at different stages: a valid list and a valid string are not objects, the
    // fifth lacks its closing brace, and the last begins with bytes that are not UTF-8.
    for (const QByteArray& tijelo : {QByteArray("[]"), QByteArray("nije json"), QByteArray(""),
                                     QByteArray(R"("0.4.0")"), QByteArray(R"({"latest_version": "0.4.0")"),
                                     QByteArray("\xff\xfe{}")})
        EXPECT_FALSE(provjeri(tijelo)) << tijelo.constData();
    EXPECT_FALSE(provjeri_url(_srv->adresa(u"nema.json"_s))) << "404";
    EXPECT_FALSE(provjeri_url(_srv->adresa(u"veliko"_s))) << "prevelik odgovor";
    EXPECT_FALSE(provjeri_url(u"https://127.0.0.1:1/brivo/updates.json"_s)) << "odbijena veza";
    EXPECT_FALSE(provjeri_url(u"http://localhost:1/x"_s)) << "bez TLS-a";
    EXPECT_FALSE(provjeri_url(u"nije adresa"_s));
}

TEST_F(ProvjeraTest, CertifikatINaziv)
{
    _srv->napisi(u"dobar.json"_s, R"({"latest_version": "0.4.0"})");
    // This success shows that the file and the CA are in order, so the refusals that follow come
    // from the host name or the missing certificate.
    EXPECT_TRUE(provjeri_url(_srv->adresa(u"dobar.json"_s)));
    EXPECT_FALSE(provjeri_url(_srv->adresa_po_ip(u"dobar.json"_s))) << "naziv nije u certifikatu";
    // Without the test CA the system's trust alone does not know the server;
    // an unreadable bundle does not stop the check either.
    EXPECT_FALSE(provjeri_azuriranje(u"0.3.0"_s, _srv->adresa(u"dobar.json"_s), TIMEOUT_ZADANI, u"/nema/ca.pem"_s));
    EXPECT_FALSE(provjeri_azuriranje(u"0.3.0"_s, _srv->adresa(u"dobar.json"_s), TIMEOUT_ZADANI, QString()));
    // The bundle is added to the system's certificates, not put in their place.
    const QByteArray pem = _ssl_kontekst(_srv->ca_datoteka());
    EXPECT_TRUE(pem.endsWith(brivo::test::procitaj(_srv->ca_datoteka())));
    // More than one certificate means that others stand before the test CA, so this needs a
    // machine whose system store is not empty.
    EXPECT_GT(pem.count("BEGIN CERTIFICATE"), 1);
    EXPECT_TRUE(_ssl_kontekst(u"/nema/ca.pem"_s).isEmpty());
}

TEST_F(ProvjeraTest, PreusmjeravanjeSamoNaHttps)
{
    _srv->napisi(u"cilj.json"_s, R"({"latest_version": "0.4.0"})");
    const QString cilj = _srv->adresa(u"cilj.json"_s);
    // The target is percent-encoded so that it stays one query value. Its success shows that
    // redirects are followed at all, which gives the refusal below its meaning.
    EXPECT_TRUE(provjeri_url(_srv->adresa(u"preusmjeri?na="_s) + QString::fromLatin1(QUrl::toPercentEncoding(cilj))));
    QString http_cilj = cilj;
    // Only the scheme changes; host, port and path stay as in the redirect that worked.
    http_cilj.replace(u"https://"_s, u"http://"_s);
    EXPECT_FALSE(provjeri_url(_srv->adresa(u"preusmjeri?na="_s)
                              + QString::fromLatin1(QUrl::toPercentEncoding(http_cilj))));
}

TEST_F(ProvjeraTest, KorisnickiAgentIVremenskoOgranicenje)
{
    EXPECT_TRUE(provjeri_url(_srv->adresa(u"ua"_s)));
    QElapsedTimer sat;
    sat.start();
    EXPECT_FALSE(provjeri_url(_srv->adresa(u"spavaj"_s), 1.0));
    // The bound is loose on purpose: a limit of 1.0 has to end the wait, but a slow machine may
    // take longer than that to return.
    EXPECT_LT(sat.elapsed(), 4000);
}
