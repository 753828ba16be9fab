// The upload layer without real servers: error texts, the certificate search,
// fingerprints, the batch's bookkeeping, and the refusals that must happen
// before any connection (checked against a listening socket that counts).
#include <gtest/gtest.h>

#include <QFile>

#include "brivo/core/mrezni_prijenos.h"
#include "brivo/postavke_izgradnje.h"
#include "web/web_podrska.h"

using namespace brivo;
using namespace brivo::core;
using namespace Qt::Literals::StringLiterals;

namespace {

template <typename E> std::exception_ptr ptr(E e)
{
    return std::make_exception_ptr(std::move(e));
}

const QString PREKID = u"Nije poslano: slanje je prekinuto zbog promijenjenog ključa poslužitelja."_s;

}  // namespace

TEST(OpisGreskePosluzitelja, MapsEachErrorKindToItsCause)
{
    struct Slucaj {
        const char* opis;
        std::exception_ptr greska;
        std::optional<QString> ocekivano;
    };
    const QString mapa = u"udaljena mapa ne postoji — provjerite udaljenu mapu u Postavkama"_s;
    const Slucaj slucajevi[] = {
        {"ftp 550", ptr(FtpOdgovorGreska(u"550 Permission denied."_s)),
         u"nema ovlasti za upis ili udaljena mapa ne postoji (550)"_s},
        {"ftp 530", ptr(FtpOdgovorGreska(u"530 Login incorrect."_s)),
         u"poslužitelj je odbio prijavu — provjerite korisničko ime i lozinku (530)"_s},
        {"ftp 552", ptr(FtpOdgovorGreska(u"552 Quota"_s)), u"na poslužitelju nema dovoljno prostora (552)"_s},
        {"ftp 553", ptr(FtpOdgovorGreska(u"553 Could not create file."_s)),
         u"naziv datoteke ili udaljena mapa nije dopuštena (553)"_s},
        {"ftp 421 is not in the table", ptr(FtpOdgovorGreska(u"421 Timeout."_s)), std::nullopt},
        {"ftp 500 is read only through the ftp table", ptr(FtpOdgovorGreska(u"500 OOPS"_s)), std::nullopt},
        {"ssh login", ptr(SshPrijavaGreska(u"denied"_s)),
         u"poslužitelj je odbio prijavu — provjerite korisničko ime i lozinku"_s},
        {"remote file missing", ptr(NemaDatotekeGreska(u"no such file"_s, QString())), mapa},
        {"local file missing", ptr(NemaDatotekeGreska(u"lokalna datoteka"_s, u"/tmp/x.csv"_s)), std::nullopt},
        {"webdav folder", ptr(WebDavNemaMapeGreska(u"409"_s)), mapa},
        {"webdav space", ptr(WebDavNemaProstoraGreska(u"507"_s)), u"na poslužitelju nema dovoljno prostora"_s},
        {"status 507", ptr(HttpStatusGreska(u"507"_s, 507)), u"na poslužitelju nema dovoljno prostora (507)"_s},
        {"status 401", ptr(HttpStatusGreska(u"401"_s, 401)),
         u"poslužitelj je odbio prijavu — provjerite korisničko ime i lozinku (ili token) (401)"_s},
        {"status 404", ptr(HttpStatusGreska(u"404"_s, 404)),
         u"adresa ili udaljena mapa ne postoji — provjerite ih u Postavkama (404)"_s},
        {"status 500", ptr(HttpStatusGreska(u"500"_s, 500)),
         u"greška na poslužitelju (500) — pokušajte kasnije ili se obratite pružatelju hostinga"_s},
        {"status 503", ptr(HttpStatusGreska(u"503"_s, 503)),
         u"greška na poslužitelju (503) — pokušajte kasnije ili se obratite pružatelju hostinga"_s},
        {"status 418", ptr(HttpStatusGreska(u"418"_s, 418)), std::nullopt},
        {"status 302", ptr(HttpStatusGreska(u"302"_s, 302)), std::nullopt},
        {"plain client error", ptr(KlijentGreska(u"connection refused"_s)), std::nullopt},
        {"foreign error", ptr(std::runtime_error("x")), std::nullopt},
    };
    for (const auto& s : slucajevi)
        EXPECT_EQ(_opis_greske_posluzitelja(s.greska), s.ocekivano) << s.opis;
}

TEST(GreskaCertifikata, SearchPrefersTheVerificationFailureAndStopsOnCyclesAndDepth)
{
    const auto cert = ptr(CertifikatGreska(u"cert"_s, u"self-signed certificate"_s));
    // HTTP-client TLS error on top, the verification failure three levels down.
    const auto dubina3 = ptr(KlijentGreska(u"c"_s, {cert}));
    const auto dubina2 = ptr(KlijentGreska(u"b"_s, {dubina3}));
    const auto vrh = ptr(TlsGreska(u"tls"_s, {ptr(KlijentGreska(u"a"_s)), dubina2}));
    EXPECT_EQ(_nadji_gresku_certifikata(vrh), cert);

    const auto samo_tls = ptr(TlsGreska(u"tls"_s, {ptr(KlijentGreska(u"a"_s))}));
    EXPECT_EQ(_nadji_gresku_certifikata(samo_tls), samo_tls);
    EXPECT_TRUE(_poruka_greske_certifikata(u"h"_s, samo_tls).contains(u"(certifikat nije valjan ili nije izdan za ovo ime)"_s));

    EXPECT_EQ(_nadji_gresku_certifikata(ptr(KlijentGreska(u"x"_s))), nullptr);
    // Through an upload error's cause too.
    EXPECT_EQ(_nadji_gresku_certifikata(ptr(PrijenosGreska(u"p"_s, dubina2))), cert);

    // Two errors pointing at each other are examined once each.
    auto a = ptr(KlijentGreska(u"a"_s));
    auto b = ptr(KlijentGreska(u"b"_s, {a}));
    try {
        std::rethrow_exception(a);
    } catch (KlijentGreska& e) {
        e.dodaj_povezanu(b);
    }
    EXPECT_EQ(_nadji_gresku_certifikata(a), nullptr);
    try {
        std::rethrow_exception(a);
    } catch (KlijentGreska& e) {
        e.zaboravi_povezane();
    }

    // A failure beyond the first 50 distinct errors is not found; the fallback is.
    auto lanac = cert;
    for (int i = 0; i < 55; ++i)
        lanac = ptr(KlijentGreska(u"k"_s, {lanac}));
    EXPECT_EQ(_nadji_gresku_certifikata(lanac), nullptr);
    const auto s_zamjenom = ptr(TlsGreska(u"tls"_s, {lanac}));
    EXPECT_EQ(_nadji_gresku_certifikata(s_zamjenom), s_zamjenom);
}

TEST(GreskaCertifikata, MessageKeepsTheHostAsGivenAndQuotesTheRealSwitchLabel)
{
    const auto cert = ptr(CertifikatGreska(u"cert"_s, u"unable to get local issuer certificate"_s));
    EXPECT_EQ(_poruka_greske_certifikata(u"  Ftp.Primjer.HR "_s, cert),
              u"Certifikat poslužitelja   Ftp.Primjer.HR  nije prošao provjeru (unable to get local issuer certificate). "
              "Ako vaš hosting koristi samopotpisani certifikat ili certifikat izdan na drugo ime poslužitelja, u Postavkama "
              "→ Mrežna sinkronizacija upišite ime poslužitelja iz certifikata ili označite \"Ne provjeravaj TLS certifikat "
              "poslužitelja (nesigurno)\"."_s);
    EXPECT_TRUE(_poruka_greske_certifikata(u"h"_s, ptr(CertifikatGreska(u"c"_s, QString())))
                    .contains(u"(certifikat nije valjan ili nije izdan za ovo ime)"_s));
}

TEST(TlsKontekst, SwitchTurnsBothChecksOff)
{
    const TlsKontekst strogi = _tls_kontekst(false);
    EXPECT_TRUE(strogi.provjeri_certifikat);
    EXPECT_TRUE(strogi.provjeri_ime);
    const TlsKontekst bez = _tls_kontekst(true);
    EXPECT_FALSE(bez.provjeri_certifikat);
    EXPECT_FALSE(bez.provjeri_ime);
}

TEST(NesifriraniUrl, RefusedOnlyWhenASecretWouldTravel)
{
    const QString tekst = test::tekst_greske([] { _odbij_nesifrirani_url(u"  HTTP://Primjer.hr/dav \t"_s, true); });
    EXPECT_EQ(tekst, u"Adresa HTTP://Primjer.hr/dav koristi nešifrirani http:// — lozinka ili token putovali bi "
                     "internetom kao čisti tekst. Upotrijebite https:// adresu."_s);
    EXPECT_NO_THROW(_odbij_nesifrirani_url(u"  HTTP://Primjer.hr/dav "_s, false));
    EXPECT_NO_THROW(_odbij_nesifrirani_url(u"https://primjer.hr"_s, true));
}

TEST(OtisakKljuca, ReadsLikeOpenSshAndGivesUnreadableRecordsBack)
{
    const QString kljuc = u"ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIPPXJc+3j+zUaIWo9UD77pVQKCboJ6yckFBpy6tas+tR"_s;
    // As `ssh-keygen -l` prints it for this key.
    EXPECT_EQ(otisak_kljuca(kljuc), u"SHA256:t2NKJdXtMGAwm7CqyHwu4IVQOzhlS8DByJqOezpUa60"_s);
    EXPECT_EQ(otisak_kljuca(u"  "_s + kljuc + u"\n"_s), u"SHA256:t2NKJdXtMGAwm7CqyHwu4IVQOzhlS8DByJqOezpUa60"_s);
    const QString necitljivi[] = {
        kljuc + u" komentar"_s,
        QString(kljuc).replace(u' ', u'\t'),
        u"AAAAC3NzaC1lZDI1NTE5"_s,
        u"ssh-ed25519 AAAA*C3Nza"_s,
        u"ssh-ed25519 AAAAC3NzaC1lZDI1NTE5==="_s,
    };
    for (const QString& z : necitljivi)
        EXPECT_EQ(otisak_kljuca(u" "_s + z + u" "_s), z) << z.toStdString();
    EXPECT_EQ(otisak_kljuca(u""_s), u""_s);
    EXPECT_EQ(otisak_kljuca(std::nullopt), u""_s);
}

TEST(Skupina, EmptyListAndUnknownProtocols)
{
    const RezultatSlanja prazno = posalji_datoteke(u"sftp"_s, {}, {});
    EXPECT_TRUE(prazno.greske.isEmpty());
    EXPECT_TRUE(prazno.ishodi.isEmpty());
    EXPECT_FALSE(prazno.novi_kljuc_posluzitelja);

    for (const QString& protokol : {u"ftp"_s, u""_s, u"SFTP"_s}) {
        const QString tekst = u"Nepoznat ili nekonfiguriran protokol sinkronizacije: '"_s + protokol + u"'"_s;
        const RezultatSlanja r = posalji_datoteke(protokol, {{u"host"_s, u"127.0.0.1"_s}},
                                                  {{u"/a/prvi.csv"_s, u"prvi.csv"_s}, {u"/a/drugi.xml"_s, u"x/drugi.xml"_s}});
        EXPECT_EQ(r.greske, QStringList({u"prvi.csv: "_s + tekst, u"drugi.xml: "_s + tekst}));
        const QList<IshodDatoteke> ocekivano = {{u"prvi.csv"_s, tekst}, {u"drugi.xml"_s, tekst}};
        EXPECT_EQ(r.ishodi, ocekivano);
        EXPECT_FALSE(r.novi_kljuc_posluzitelja);
    }
}

// Addresses and settings that must be refused before anything is contacted.
TEST(Odbijanje, NothingIsContacted)
{
    test::TihiPosluzitelj tihi;
    test::LokalneDatoteke lok;
    const QString datoteka = lok.napravi(u"cjenik.csv"_s, "a;b\n");
    const QString p = QString::number(tihi.port());
    const QString tajna = u"Tajna-Lozinka-77"_s;
    struct Slucaj {
        const char* opis;
        QString protokol;
        PostavkePrijenosa postavke;
        QString pocetak;
    };
    const Slucaj slucajevi[] = {
        {"webdav http with password", u"webdav"_s,
         {{u"host"_s, u"http://127.0.0.1:"_s + p + u"/dav"_s}, {u"username"_s, u"ana"_s}, {u"password"_s, tajna}},
         u"Adresa http://127.0.0.1:"_s + p + u"/dav koristi nešifrirani http://"_s},
        {"http bearer over http, empty password", u"http"_s,
         {{u"host"_s, u" http://127.0.0.1:"_s + p + u"/"_s}, {u"username"_s, u""_s}, {u"password"_s, u""_s},
          {u"bearer_token"_s, tajna}},
         u"Adresa http://127.0.0.1:"_s + p + u"/ koristi nešifrirani http://"_s},
        {"webdav file scheme", u"webdav"_s, {{u"host"_s, u"file:///etc/"_s}, {u"password"_s, tajna}},
         u"WebDAV prijenos nije uspio: adresa 'file:///etc/' ne počinje s https://"_s},
        {"http ftp scheme", u"http"_s, {{u"host"_s, u"ftp://127.0.0.1:"_s + p}, {u"password"_s, tajna}},
         u"HTTP prijenos nije uspio: adresa 'ftp://127.0.0.1:"_s + p + u"' ne počinje s https://"_s},
        {"http bare host", u"http"_s, {{u"host"_s, u"127.0.0.1:"_s + p}, {u"password"_s, tajna}},
         u"HTTP prijenos nije uspio: adresa '127.0.0.1:"_s + p + u"' ne počinje s https://"_s},
        {"http login in the address", u"http"_s,
         {{u"host"_s, u"https://ana:"_s + tajna + u"@127.0.0.1:"_s + p}, {u"password"_s, u""_s}},
         u"HTTP prijenos nije uspio: adresa poslužitelja sadrži korisničko ime ili lozinku"_s},
        {"ftps with a scheme", u"ftps"_s, {{u"host"_s, u"file:///etc/passwd"_s}, {u"password"_s, tajna}},
         u"FTPS prijenos nije uspio: adresa poslužitelja 'file:///etc/passwd' nije ispravno ime poslužitelja"_s},
        {"ftps with a path", u"ftps"_s, {{u"host"_s, u"127.0.0.1/x"_s}, {u"port"_s, tihi.port()}, {u"password"_s, tajna}},
         u"FTPS prijenos nije uspio: adresa poslužitelja '127.0.0.1/x' nije ispravno ime poslužitelja"_s},
        {"ftps with a port in the name", u"ftps"_s, {{u"host"_s, u"127.0.0.1:"_s + p}, {u"password"_s, tajna}},
         u"FTPS prijenos nije uspio: adresa poslužitelja '127.0.0.1:"_s + p + u"' nije ispravno ime poslužitelja"_s},
        {"ftps line break in the password", u"ftps"_s,
         {{u"host"_s, u"127.0.0.1"_s}, {u"port"_s, tihi.port()}, {u"password"_s, tajna + u"\r\nDELE x"_s}},
         u"FTPS prijenos nije uspio: korisničko ime ili lozinka sadrži nedopuštene znakove"_s},
        {"ftps bad port", u"ftps"_s, {{u"host"_s, u"127.0.0.1"_s}, {u"port"_s, 70000}, {u"password"_s, tajna}},
         u"FTPS prijenos nije uspio: port '70000' nije ispravan"_s},
        {"sftp with a login in the host", u"sftp"_s,
         {{u"host"_s, u"root@127.0.0.1"_s}, {u"port"_s, tihi.port()}, {u"password"_s, tajna}},
         u"SFTP prijenos nije uspio: adresa poslužitelja 'root@127.0.0.1' nije ispravno ime poslužitelja"_s},
        {"cloud over http", u"cloud_sync"_s,
         {{u"api_token"_s, tajna}, {u"cloud_sync_url"_s, u"http://127.0.0.1:"_s + p + u"/api/upload"_s}},
         u"Dravonest Cloud Sync prijenos nije uspio: adresa usluge 'http://127.0.0.1:"_s + p
             + u"/api/upload' ne koristi https://"_s},
        {"cloud file scheme", u"cloud_sync"_s, {{u"api_token"_s, tajna}, {u"cloud_sync_url"_s, u"file:///etc/passwd"_s}},
         u"Dravonest Cloud Sync prijenos nije uspio: adresa usluge 'file:///etc/passwd' ne koristi https://"_s},
        // A password typed into the address is hidden in the text that echoes the address.
        {"webdav http with a password in the address", u"webdav"_s,
         {{u"host"_s, u"http://ana:"_s + tajna + u"@127.0.0.1:"_s + p + u"/dav"_s}, {u"password"_s, tajna}},
         u"Adresa http://ana:***@127.0.0.1:"_s + p + u"/dav koristi nešifrirani http://"_s},
        {"http ftp scheme with a password holding a slash", u"http"_s,
         {{u"host"_s, u"ftp://ana:"_s + tajna + u"/x@127.0.0.1:"_s + p}, {u"password"_s, tajna}},
         u"HTTP prijenos nije uspio: adresa 'ftp://ana:***@127.0.0.1:"_s + p + u"' ne počinje s https://"_s},
        {"ftps with a login in the host", u"ftps"_s,
         {{u"host"_s, u"ana:"_s + tajna + u"@127.0.0.1"_s}, {u"port"_s, tihi.port()}, {u"password"_s, tajna}},
         u"FTPS prijenos nije uspio: adresa poslužitelja 'ana:***@127.0.0.1' nije ispravno ime poslužitelja"_s},
        {"cloud over http with a password in the address", u"cloud_sync"_s,
         {{u"api_token"_s, tajna},
          {u"cloud_sync_url"_s, u"http://x:"_s + tajna + u"@127.0.0.1:"_s + p + u"/api/upload"_s}},
         u"Dravonest Cloud Sync prijenos nije uspio: adresa usluge 'http://x:***@127.0.0.1:"_s + p
             + u"/api/upload' ne koristi https://"_s},
        {"cloud token with a line break", u"cloud_sync"_s,
         {{u"api_token"_s, tajna + u"\r\nX-Umetnuto: 1"_s},
          {u"cloud_sync_url"_s, u"https://127.0.0.1:"_s + p + u"/api/upload"_s}},
         u"Dravonest Cloud Sync prijenos nije uspio: spremljeni token sadrži nedopuštene znakove"_s},
    };
    for (const auto& s : slucajevi) {
        const QString tekst =
            test::tekst_greske([&] { posalji_datoteku(s.protokol, s.postavke, datoteka, u"cjenik.csv"_s); });
        EXPECT_TRUE(tekst.startsWith(s.pocetak)) << s.opis << ": " << tekst.toStdString();
        EXPECT_FALSE(tekst.contains(tajna)) << s.opis;
    }
    EXPECT_EQ(tihi.broj_spajanja(), 0);
}

// A server that takes the connection and never answers, and a closed port:
// every sender gives up within its (shortened) wait with a plain text.
TEST(Cekanje, SilentServerAndClosedPortFailWithinTheWait)
{
    postavi_testne_postavke_prijenosa(test::kratki_rokovi(u"/etc/ssl/certs/ca-certificates.crt"_s));
    test::LokalneDatoteke lok;
    const QString datoteka = lok.napravi(u"cjenik.csv"_s, "a;b\n");
    const QString tajna = u"Tajna-Lozinka-78"_s;
    struct Slucaj {
        QString protokol;
        QString prefiks;
        QString tihi_tekst;
    };
    const Slucaj slucajevi[] = {
        {u"sftp"_s, u"SFTP prijenos nije uspio: "_s, u"imeout"_s},
        {u"ftps"_s, u"FTPS prijenos nije uspio: "_s, u"poslužitelj nije odgovorio u roku od 1 s"_s},
        {u"webdav"_s, u"WebDAV prijenos nije uspio: "_s, u"poslužitelj nije odgovorio u roku od 2 s"_s},
        {u"http"_s, u"HTTP prijenos nije uspio: "_s, u"poslužitelj nije odgovorio u roku od 2 s"_s},
        {u"cloud_sync"_s, u"Dravonest Cloud Sync prijenos nije uspio: "_s, u"poslužitelj nije odgovorio u roku od 2 s"_s},
    };
    for (const auto& s : slucajevi) {
        for (const bool tihi_posluzitelj : {true, false}) {
            std::unique_ptr<test::TihiPosluzitelj> posluzitelj;
            if (tihi_posluzitelj)
                posluzitelj = std::make_unique<test::TihiPosluzitelj>();
            else
                posluzitelj = std::make_unique<test::ZatvoreniPort>();
            const QString p = QString::number(posluzitelj->port());
            PostavkePrijenosa postavke = {{u"username"_s, u"ana"_s}, {u"password"_s, tajna}, {u"api_token"_s, tajna}};
            if (s.protokol == u"sftp"_s || s.protokol == u"ftps"_s) {
                postavke[u"host"_s] = u"127.0.0.1"_s;
                postavke[u"port"_s] = posluzitelj->port();
            } else {
                postavke[u"host"_s] = u"https://127.0.0.1:"_s + p + u"/dav"_s;
                postavke[u"cloud_sync_url"_s] = u"https://127.0.0.1:"_s + p + u"/api/upload"_s;
            }
            const auto pocetak = std::chrono::steady_clock::now();
            const QString tekst =
                test::tekst_greske([&] { posalji_datoteku(s.protokol, postavke, datoteka, u"cjenik.csv"_s); });
            const double trajanje = test::sekunde_od(pocetak);
            SCOPED_TRACE(s.protokol.toStdString() + (tihi_posluzitelj ? " silent: " : " closed: ") + tekst.toStdString());
            EXPECT_TRUE(tekst.startsWith(s.prefiks));
            EXPECT_FALSE(tekst.contains(tajna));
            EXPECT_LT(trajanje, 8.0);
            if (tihi_posluzitelj) {
                EXPECT_TRUE(tekst.contains(s.tihi_tekst));
                EXPECT_GE(trajanje, 0.9);
                EXPECT_EQ(posluzitelj->broj_spajanja(), 1);
            } else if (s.protokol != u"sftp"_s) {
                EXPECT_TRUE(tekst.contains(u"spajanje na poslužitelj nije uspjelo"_s));
            }
        }
    }
    postavi_testne_postavke_prijenosa(std::nullopt);
}

TEST(LokalnaDatoteka, MissingFileNamesItAndNothingIsContacted)
{
    test::TihiPosluzitelj tihi;
    const QString nema = u"/nepostojeca/mapa/cjenik.csv"_s;
    const QString p = QString::number(tihi.port());
    const std::pair<QString, PostavkePrijenosa> slucajevi[] = {
        {u"ftps"_s, {{u"host"_s, u"127.0.0.1"_s}, {u"port"_s, tihi.port()}}},
        {u"webdav"_s, {{u"host"_s, u"https://127.0.0.1:"_s + p}}},
        {u"http"_s, {{u"host"_s, u"https://127.0.0.1:"_s + p}}},
        {u"cloud_sync"_s, {{u"cloud_sync_url"_s, u"https://127.0.0.1:"_s + p + u"/api/upload"_s}}},
    };
    for (const auto& [protokol, postavke] : slucajevi) {
        const QString tekst = test::tekst_greske([&] { posalji_datoteku(protokol, postavke, nema, u"cjenik.csv"_s); });
        EXPECT_TRUE(tekst.contains(u"lokalna datoteka '"_s + nema + u"' ne može se otvoriti"_s)) << tekst.toStdString();
    }
    EXPECT_EQ(tihi.broj_spajanja(), 0);
    const RezultatSlanja r = posalji_datoteke(u"ftps"_s, slucajevi[0].second, {{nema, u"cjenik.csv"_s}});
    ASSERT_EQ(r.ishodi.size(), 1);
    EXPECT_EQ(r.ishodi[0].first, u"cjenik.csv"_s);
    EXPECT_TRUE(r.greske.value(0).startsWith(u"cjenik.csv: FTPS prijenos nije uspio: lokalna datoteka"_s));
}

TEST(Oblak, DefaultAddressIsTheBuildSetting)
{
    EXPECT_EQ(CLOUD_SYNC_URL(), QString::fromUtf8(brivo::izgradnja::CLOUD_ADRESA));
    EXPECT_TRUE(CLOUD_SYNC_URL().startsWith(u"https://"_s));
}
