/*
 * Uploads local files over SFTP through libssh, and over FTPS, WebDAV, HTTP and a token-authorised
 * cloud service through libcurl. posalji_datoteke runs a batch, calling posalji_datoteku per file,
 * which picks the sender by protocol key and separates the login from the remaining options. A
 * sender checks its input first, then connects and transfers inside a try block, where client
 * errors are turned into a PrijenosGreska with a readable cause. Both libraries are initialised
 * once through modul(), which must run before a handle is created. The replaceable test settings
 * sit behind a mutex and are copied once the input checks have passed.
 */
#include "brivo/core/mrezni_prijenos.h"

#include <deque>
#include <memory>
#include <mutex>
#include <set>

#include <fcntl.h>

#include <curl/curl.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include "brivo/core/azuriranje.h"
#include "brivo/postavke_izgradnje.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

namespace {

// ---------------------------------------------------------------------------
// Module state, set up once at first use and only read afterwards.

struct Modul {
    bool ssh_dostupan = false;
    // The text posalji_sftp throws when ssh_dostupan is false; it is filled in even when SFTP
    // works and then goes unread.
    QString ssh_klijent_greska;
    bool webdav_dostupan = false;
    QString cloud_sync_url;
};

// modul() reads these strings, so it must not be called from the static initialisation of another
// source file, where they may not be built yet.
const QString SSH_PAKET = u"libssh"_s;
const QString WEBDAV_PAKET = u"libcurl"_s;

const Modul& modul()
{
    // The static initialiser runs once even when several threads arrive together, which gives both
    // libraries their single global set-up before any session or handle exists.
    static const Modul m = [] {
        Modul r;
        r.ssh_klijent_greska = u"Paket '"_s + SSH_PAKET + u"' nije instaliran — SFTP prijenos nije dostupan."_s;
        const int ssh = ssh_init();
        if (ssh == SSH_OK) {
            r.ssh_dostupan = true;
        } else {
            r.ssh_klijent_greska = u"SFTP prijenos nije dostupan: paket '"_s + SSH_PAKET
                + u"' u mapi instalacije ne može se učitati (ssh_init: pokretanje biblioteke vratilo je "_s
                + QString::number(ssh) + u")."_s;
        }
        if (curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {
            const curl_version_info_data* v = curl_version_info(CURLVERSION_NOW);
            bool http = false, https = false;
            // libcurl ends its protocol list with a null pointer. Both http and https must be
            // built in before WebDAV counts as available.
            for (const char* const* p = v->protocols; p && *p; ++p) {
                http = http || QByteArray(*p) == "http";
                https = https || QByteArray(*p) == "https";
            }
            r.webdav_dostupan = http && https;
        }
        r.cloud_sync_url = QString::fromUtf8(brivo::izgradnja::CLOUD_ADRESA);
        return r;
    }();
    return m;
}

std::mutex& testne_lock()
{
    static std::mutex m;
    return m;
}

std::optional<TestnePostavkePrijenosa>& testne_postavke()
{
    static std::optional<TestnePostavkePrijenosa> t;
    return t;
}

TestnePostavkePrijenosa okruzenje()
{
    // Returns a copy, so a running transfer keeps its timeouts even if the settings are replaced
    // meanwhile. Without test settings the defaults of the struct apply.
    std::lock_guard lock(testne_lock());
    return testne_postavke().value_or(TestnePostavkePrijenosa{});
}

const QHash<int, QString>& poruke_http_statusa()
{
    // _opis_greske_posluzitelja looks a status up here and appends the number itself, so the texts
    // leave it out.
    static const QHash<int, QString> t = {
        {401, u"poslužitelj je odbio prijavu — provjerite korisničko ime i lozinku (ili token)"_s},
        {403, u"poslužitelj ne dopušta upis — provjerite ovlasti i udaljenu mapu"_s},
        {404, u"adresa ili udaljena mapa ne postoji — provjerite ih u Postavkama"_s},
        {405, u"na toj adresi poslužitelj ne prima datoteke — provjerite adresu"_s},
        {413, u"datoteka je prevelika za poslužitelj"_s},
        {507, u"na poslužitelju nema dovoljno prostora"_s},
    };
    return t;
}

const QHash<QString, QString>& poruke_ftp_odgovora()
{
    // Keyed by the first three characters of the server's reply line.
    static const QHash<QString, QString> t = {
        {u"530"_s, u"poslužitelj je odbio prijavu — provjerite korisničko ime i lozinku"_s},
        {u"550"_s, u"nema ovlasti za upis ili udaljena mapa ne postoji"_s},
        {u"552"_s, u"na poslužitelju nema dovoljno prostora"_s},
        {u"553"_s, u"naziv datoteke ili udaljena mapa nije dopuštena"_s},
    };
    return t;
}

const QString UDALJENA_MAPA_NE_POSTOJI = u"udaljena mapa ne postoji — provjerite udaljenu mapu u Postavkama"_s;
const QString NIJE_POSLANO_KLJUC = u"Nije poslano: slanje je prekinuto zbog promijenjenog ključa poslužitelja."_s;

// ---------------------------------------------------------------------------
// Small helpers

QString tekst_opcije(const QVariantMap& o, const QString& kljuc)
{
    // An absent option, a null one and an empty text all look the same to the callers.
    const QVariant v = o.value(kljuc);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

bool istina_opcije(const QVariantMap& o, const QString& kljuc)
{
    return o.value(kljuc).toBool();
}

QString naziv_datoteke(const QString& local_path)
{
    return QFileInfo(local_path).fileName();
}

bool ima_kontrolne_znakove(const QString& s)
{
    // Covers the control codes below 0x20 and DEL. A line break among them would end a header line
    // or an FTP command early and start another.
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// An address as an error text may show it: a password typed into its login
// part ("user:password@host") is hidden, the rest stays so the user still
// recognises what was refused. The last "@" ends the login, so a password
// holding "/" or "@" is hidden whole.
QString bez_lozinke(const QString& adresa)
{
    const qsizetype shema = adresa.indexOf(u"://"_s);
    const qsizetype pocetak = shema < 0 ? 0 : shema + 3;
    const qsizetype et = adresa.lastIndexOf(u'@');
    const qsizetype dvotocka = adresa.indexOf(u':', pocetak);
    if (et < pocetak || dvotocka < 0 || dvotocka > et)
        return adresa;
    return adresa.left(dvotocka + 1) + u"***"_s + adresa.mid(et);
}

// The port option as the sender's port, or a clear refusal.
int port_opcije(const QVariantMap& o, int zadani, const QString& prefiks)
{
    // A missing or null option gives the sender's default. The text "2222" converts to a number,
    // while "22a", 0 and 65536 are refused with the value quoted.
    const QVariant v = o.value(u"port"_s);
    if (!v.isValid() || v.isNull())
        return zadani;
    bool ok = false;
    const int port = v.toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        throw PrijenosGreska(prefiks + u"port '"_s + v.toString() + u"' nije ispravan broj između 1 i 65535."_s);
    return port;
}

// SFTP and FTPS take a bare host name; anything with a scheme, a path or a
// login in it would change what the client connects to.
void provjeri_ime_posluzitelja(const QString& host, const QString& prefiks, const QString& primjer)
{
    // One colon is a port typed into the name; an IPv6 address has more.
    bool ispravno = !host.isEmpty() && host.count(u':') != 1;
    // Slashes, "@" and spaces fail here, so "primjer.hr/mapa" is refused, while "fe80::1" passes
    // with its two colons. Letters of any script are accepted, since the test is Unicode-aware.
    for (const QChar c : host) {
        const bool dopusten = c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_' || c == u':'
            || c == u'[' || c == u']';
        ispravno = ispravno && dopusten;
    }
    if (!ispravno)
        throw PrijenosGreska(prefiks + u"adresa poslužitelja '"_s + bez_lozinke(host)
                             + u"' nije ispravno ime poslužitelja — upišite samo ime (npr. "_s + primjer
                             + u"), bez oznake protokola kao što je ftp:// ili https:// i bez putanje."_s);
}

QString host_za_url(const QString& host)
{
    // "::1" becomes "[::1]", so that its colons cannot be confused with the one before the port. A
    // name already in brackets is left alone.
    return host.contains(u':') && !host.startsWith(u'[') ? u"["_s + host + u"]"_s : host;
}

// Characters a URL may not hold literally are percent-encoded in the path,
// as an HTTP client does; existing escapes and reserved characters stay.
QByteArray kodiraj_url(const QString& url)
{
    const qsizetype shema = url.indexOf(u"://"_s);
    const qsizetype put = shema < 0 ? -1 : url.indexOf(u'/', shema + 3);
    // An address with no path after the host has nothing to encode.
    if (put < 0)
        return url.toUtf8();
    QByteArray izlaz = url.left(put).toUtf8();
    static const QByteArray nesigurni = " \"<>\\^`{|}";
    // Works on UTF-8 bytes, so "/a č" becomes "/a%20%C4%8D". The percent sign is not in the list,
    // which keeps an existing "%20" from turning into "%2520". Padding to two digits matters for
    // bytes below 0x10.
    for (const char c : url.mid(put).toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x21 || b >= 0x7f || nesigurni.contains(c))
            izlaz += '%' + QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
        else
            izlaz += c;
    }
    return izlaz;
}

bool pocinje_bez_velicine(const QString& s, const QString& prefiks)
{
    return s.trimmed().startsWith(prefiks, Qt::CaseInsensitive);
}

// WebDAV and HTTP take a full address with https:// or http://; a bare name
// would be guessed as plain http, any other scheme is not theirs.
void provjeri_web_adresu(const QString& host, const QString& prefiks)
{
    if (!pocinje_bez_velicine(host, u"https://"_s) && !pocinje_bez_velicine(host, u"http://"_s))
        throw PrijenosGreska(prefiks + u"adresa '"_s + bez_lozinke(host)
                             + u"' ne počinje s https:// — upišite punu adresu poslužitelja (npr. https://www.primjer.hr/cjenik)."_s);
    // The login belongs in the separate fields. nova_rucka also makes libcurl refuse a user name
    // in the URL, and this check gives the user a clearer message sooner.
    const QUrl u(host.trimmed());
    if (!u.userInfo().isEmpty())
        throw PrijenosGreska(prefiks
                             + u"adresa poslužitelja sadrži korisničko ime ili lozinku — upišite ih u polja za prijavu, a iz adrese ih uklonite."_s);
}

std::exception_ptr kao_ptr(const auto& greska)
{
    // The exception is copied by its static type, so callers must pass the concrete error class; a
    // reference to a base would lose the derived part.
    return std::make_exception_ptr(greska);
}

// The senders' error rule: an upload error passes unchanged, a certificate
// failure gets its own message, anything else the sender's prefix and the
// readable cause or the error's own text.
[[noreturn]] void baci_gresku_prijenosa(std::exception_ptr ex, const QString& prefiks, const QString& host,
                                        bool trazi_certifikat)
{
    try {
        std::rethrow_exception(ex);
    } catch (const PrijenosGreska&) {
        // A bare rethrow keeps the original object and its exact type, which posalji_datoteke
        // needs to tell a changed server key from other failures.
        throw;
    } catch (...) {
    }
    if (trazi_certifikat) {
        // Asked before the general texts, since the certificate message names the host and the
        // setting that helps. SFTP passes false because it uses no certificates.
        if (const auto cert = _nadji_gresku_certifikata(ex))
            throw PrijenosGreska(_poruka_greske_certifikata(host, cert), ex);
    }
    if (const auto opis = _opis_greske_posluzitelja(ex))
        throw PrijenosGreska(prefiks + *opis, ex);
    // Stays empty for an error not derived from std::exception; the prefix then stands alone and
    // the original is still attached as the cause.
    QString vlastiti;
    try {
        std::rethrow_exception(ex);
    } catch (const std::exception& e) {
        vlastiti = QString::fromUtf8(e.what());
    } catch (...) {
    }
    throw PrijenosGreska(prefiks + vlastiti, ex);
}

// ---------------------------------------------------------------------------
// libcurl

struct CurlBrisac {
    // libcurl may still talk to the server and call the header callback during cleanup, so the
    // objects registered with the handle must still exist here.
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using CurlRucka = std::unique_ptr<CURL, CurlBrisac>;

struct SlistBrisac {
    void operator()(curl_slist* s) const { curl_slist_free_all(s); }
};
using Zaglavlja = std::unique_ptr<curl_slist, SlistBrisac>;

struct MimeBrisac {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
using Mime = std::unique_ptr<curl_mime, MimeBrisac>;

// What one transfer learns besides its result code.
struct CurlStanje {
    // Borrowed, not owned: it points to the file inside the same CurlSlanje.
    QFile* datoteka = nullptr;
    QString zadnji_odgovor;         // HTTP status line, or the last FTP reply line
    QString zadnji_odgovor_greske;  // the last FTP reply of 400 or more
    // Set by the first final FTP reply. posalji_ftps uses it to decide which of its two time
    // limits the error text should quote.
    bool ima_odgovor = false;
    // libcurl writes here through a stored pointer, so this struct must neither move nor die
    // before the handle.
    char greska[CURL_ERROR_SIZE] = {};
};

size_t citaj_datoteku(char* buf, size_t velicina, size_t n, void* p)
{
    auto* s = static_cast<CurlStanje*>(p);
    const qint64 procitano = s->datoteka->read(buf, static_cast<qint64>(velicina * n));
    // A failed read gives -1, which cast to size_t would look like a huge byte count; the abort
    // code stops the transfer instead. Zero is the normal end of the file.
    if (procitano < 0)
        return CURL_READFUNC_ABORT;
    return static_cast<size_t>(procitano);
}

int trazi_u_datoteci(void* p, curl_off_t pomak, int odakle)
{
    // libcurl rewinds through this when it has to send the body again, for instance after a reused
    // connection turned out to be dead. Only absolute positions are supported.
    auto* s = static_cast<CurlStanje*>(p);
    if (odakle != SEEK_SET || !s->datoteka->seek(pomak))
        return CURL_SEEKFUNC_CANTSEEK;
    return CURL_SEEKFUNC_OK;
}

size_t primi_zaglavlje(char* buf, size_t velicina, size_t n, void* p)
{
    auto* s = static_cast<CurlStanje*>(p);
    const size_t duljina = velicina * n;
    // The line arrives without a terminating zero, so its length must be given, and trimming
    // removes the CR LF.
    const QString red = QString::fromUtf8(buf, static_cast<qsizetype>(duljina)).trimmed();
    // A status line (HTTP) or a final reply line "NNN text" (FTP); headers and
    // continuation lines are not kept.
    if (red.startsWith(u"HTTP/"_s)) {
        // A later status line replaces an earlier one, so after an interim "100 Continue" the
        // final status is what remains.
        s->zadnji_odgovor = red;
    } else if (red.size() >= 3 && red[0].isDigit() && red[1].isDigit() && red[2].isDigit()
               && (red.size() == 3 || red[3] == u' ')) {
        s->ima_odgovor = true;
        s->zadnji_odgovor = red;
        // Kept apart so that a later harmless reply does not hide the refusal: after "550 Denied"
        // and then "221 Goodbye" this still holds the 550 line.
        if (red[0] >= u'4')
            s->zadnji_odgovor_greske = red;
    }
    // Returning anything other than the full length would make libcurl abort the transfer.
    return duljina;
}

size_t odbaci_tijelo(char*, size_t velicina, size_t n, void*)
{
    // Reports the response body as consumed. Without a write function libcurl would print it to
    // standard output.
    return velicina * n;
}

// curl_easy_setopt is variadic and reads numeric options as long, so a plain int could be read
// with the wrong width. This overload forces the conversion.
void postavi(CURL* c, CURLoption o, long v)
{
    curl_easy_setopt(c, o, v);
}

void postavi(CURL* c, CURLoption o, const QByteArray& v)
{
    // libcurl copies string options.
    curl_easy_setopt(c, o, v.constData());
}

CurlRucka nova_rucka(CurlStanje& s, const char* protokoli, const TlsKontekst& tls, int spajanje_s, int prijenos_s)
{
    // Called for its side effect: the global libcurl set-up has to precede the first handle.
    modul();
    CurlRucka c(curl_easy_init());
    if (!c)
        throw KlijentGreska(u"mrežna biblioteka nije se mogla pokrenuti"_s);
    CURL* h = c.get();
    _postavi_curl_osnovu(h, protokoli, tls, spajanje_s * 1000L, prijenos_s);
    postavi(h, CURLOPT_VERBOSE, 0L);
    // A redirect is not followed, so neither the file nor the login goes to another address; the
    // 3xx status reaches http_status_greska and becomes an error.
    postavi(h, CURLOPT_FOLLOWLOCATION, 0L);
    postavi(h, CURLOPT_DISALLOW_USERNAME_IN_URL, 1L);
    // The handle now stores the address of s, here and as header data, so s must outlive it.
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, s.greska);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, primi_zaglavlje);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &s);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, odbaci_tijelo);
    return c;
}

void postavi_citanje(CURL* h, CurlStanje& s)
{
    curl_easy_setopt(h, CURLOPT_READFUNCTION, citaj_datoteku);
    curl_easy_setopt(h, CURLOPT_READDATA, &s);
    curl_easy_setopt(h, CURLOPT_SEEKFUNCTION, trazi_u_datoteci);
    curl_easy_setopt(h, CURLOPT_SEEKDATA, &s);
    // The file must already be open, as its size is announced to libcurl before the first read.
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(s.datoteka->size()));
}

// The local file, open for reading, or the error that names it.
void otvori_lokalnu(QFile& f)
{
    if (!f.open(QIODevice::ReadOnly)) {
        const QString put = f.fileName();
        // The path travels with the error. _opis_greske_posluzitelja tells a missing local file
        // from a missing remote folder by this path being filled in.
        throw NemaDatotekeGreska(u"lokalna datoteka '"_s + put + u"' ne može se otvoriti ("_s + f.errorString()
                                     + u")"_s,
                                 put);
    }
}

// One upload through libcurl: the local file open for reading and a handle
// that knows where to report to, with the options every sender shares. A
// stalled transfer is one that moves no byte for `prijenos_s` seconds.
struct CurlSlanje {
    // Member order matters: destruction runs backwards, so the handle goes before the state and
    // the file its callbacks use. The members also point at each other, so an object of this type
    // has to stay where it was built.
    QFile lokalna;
    CurlStanje s;
    CurlRucka rucka;
    // A plain view of rucka for the C calls; it dangles as soon as rucka is reset.
    CURL* h = nullptr;

    CurlSlanje(const QString& local_path, const char* protokoli, const TlsKontekst& tls, int spajanje_s,
               int prijenos_s)
        : lokalna(local_path)
    {
        // Opened before the handle exists, so an unreadable file fails without any connection
        // being made.
        otvori_lokalnu(lokalna);
        s.datoteka = &lokalna;
        rucka = nova_rucka(s, protokoli, tls, spajanje_s, prijenos_s);
        h = rucka.get();
    }

    // The local file as the request body.
    void salji_datoteku()
    {
        // Upload mode means PUT over HTTP and STOR over FTP.
        postavi(h, CURLOPT_UPLOAD, 1L);
        postavi_citanje(h, s);
    }
};

void postavi_http_prijavu(CURL* h, const QString& username, const QString& password)
{
    // With Basic as the only method, libcurl sends the login with the first request and does not
    // wait for a 401.
    postavi(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    postavi(h, CURLOPT_USERNAME, username.toUtf8());
    postavi(h, CURLOPT_PASSWORD, password.toUtf8());
}

// HTTPS trusts the bundle shipped with the program unless told otherwise, so
// an upload does not depend on the roots a machine happens to have.
TlsKontekst web_tls(bool ne_provjeravaj_certifikat)
{
    TlsKontekst tls = _tls_kontekst(ne_provjeravaj_certifikat);
    // A certificate file already set by _tls_kontekst wins; only an empty one is replaced by the
    // bundled list.
    if (tls.ca_datoteka.isEmpty())
        tls.ca_datoteka = putanja_ca_paketa();
    return tls;
}

QString detalj(const CurlStanje& s, CURLcode kod)
{
    // libcurl does not fill the error buffer for each failure, so the generic text of the result
    // code stands in for an empty one.
    const QString d = QString::fromUtf8(s.greska).trimmed();
    return d.isEmpty() ? QString::fromUtf8(curl_easy_strerror(kod)) : d;
}

// The client error for a failed transfer, in plain words with libcurl's detail.
std::exception_ptr curl_greska(CURLcode kod, const CurlStanje& s, int rok_s, bool http_tls)
{
    // The errors are returned as pointers, not thrown, and the caller rethrows them. rok_s serves
    // only to name the limit in the timeout text.
    const QString d = u" ("_s + detalj(s, kod) + u")"_s;
    switch (kod) {
    case CURLE_PEER_FAILED_VERIFICATION:
        // The detail is passed twice: inside the message, and alone as the reason that
        // _poruka_greske_certifikata shows.
        return kao_ptr(CertifikatGreska(u"certifikat poslužitelja nije prošao provjeru"_s + d, detalj(s, kod)));
    case CURLE_SSL_CONNECT_ERROR:
        // The type decides the final message: _nadji_gresku_certifikata accepts a TlsGreska as a
        // second choice, so a failed HTTPS handshake ends in the certificate text. A failed FTPS
        // handshake is a plain KlijentGreska and keeps its own words.
        if (http_tls)
            return kao_ptr(TlsGreska(u"šifrirana (TLS) veza s poslužiteljem nije uspostavljena"_s + d));
        return kao_ptr(KlijentGreska(u"šifrirana (TLS) veza s poslužiteljem nije uspostavljena"_s + d));
    case CURLE_SSL_CACERT_BADFILE:
        return kao_ptr(KlijentGreska(u"popis pouzdanih certifikata nije se mogao učitati — ponovno instalirajte program"_s + d));
    case CURLE_COULDNT_RESOLVE_HOST:
        return kao_ptr(KlijentGreska(u"ime poslužitelja nije pronađeno — provjerite adresu"_s + d));
    case CURLE_COULDNT_CONNECT:
        return kao_ptr(KlijentGreska(u"spajanje na poslužitelj nije uspjelo"_s + d));
    case CURLE_OPERATION_TIMEDOUT:
        return kao_ptr(KlijentGreska(u"poslužitelj nije odgovorio u roku od "_s + QString::number(rok_s) + u" s"_s + d));
    case CURLE_READ_ERROR:
        return kao_ptr(KlijentGreska(u"lokalna datoteka nije se mogla pročitati"_s + d));
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return kao_ptr(KlijentGreska(u"veza s poslužiteljem je prekinuta"_s + d));
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return kao_ptr(KlijentGreska(u"adresa nije ispravna"_s + d));
    default:
        break;
    }
    return kao_ptr(KlijentGreska(u"prijenos nije uspio"_s + d));
}

// The client error for a final HTTP status that is not a success (2xx).
std::exception_ptr http_status_greska(int status, const CurlStanje& s)
{
    QString razlog;
    // "HTTP/1.1 403 Forbidden" has three parts and yields " (Forbidden)". "HTTP/2 403" has two, as
    // HTTP/2 carries no reason phrase, and the reason stays empty.
    const QStringList dijelovi = s.zadnji_odgovor.split(u' ', Qt::SkipEmptyParts);
    if (dijelovi.size() > 2)
        razlog = u" ("_s + dijelovi.mid(2).join(u' ') + u")"_s;
    // Redirects get their own text because they usually mean a wrong address, and libcurl was told
    // not to follow them.
    if (status >= 300 && status < 400)
        return kao_ptr(HttpStatusGreska(u"poslužitelj je odgovorio preusmjeravanjem "_s + QString::number(status) + razlog
                                            + u" umjesto da primi datoteku — provjerite adresu u Postavkama"_s,
                                        status));
    return kao_ptr(HttpStatusGreska(u"poslužitelj je odgovorio statusom "_s + QString::number(status) + razlog, status));
}

// Runs an HTTP upload to the server's final status; a transfer that failed on
// the way is thrown as the client error of its cause.
long izvedi_http(CurlSlanje& p, int rok_s)
{
    const CURLcode rc = curl_easy_perform(p.h);
    p.lokalna.close();
    // CURLE_OK only says that an exchange took place; a 403 also arrives this way, so callers must
    // check the returned status.
    if (rc != CURLE_OK)
        std::rethrow_exception(curl_greska(rc, p.s, rok_s, true));
    long status = 0;
    // This query writes a long through the pointer, so the variable must have that type.
    curl_easy_getinfo(p.h, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

void provjeri_http_status(long status, const CurlStanje& s)
{
    if (status < 200 || status >= 300)
        std::rethrow_exception(http_status_greska(static_cast<int>(status), s));
}

QByteArray bearer_zaglavlje(const QString& token, const QString& prefiks)
{
    // A line break in the token would end this header and begin another, so the token is refused
    // before the header is built.
    if (ima_kontrolne_znakove(token))
        throw PrijenosGreska(prefiks + u"spremljeni token sadrži nedopuštene znakove (prijelom retka ili kontrolni znak) — upišite ga ponovno u Postavkama."_s);
    return "Authorization: Bearer " + token.toUtf8();
}

// ---------------------------------------------------------------------------
// libssh

struct SshSesija {
    ssh_session s = nullptr;
    ~SshSesija()
    {
        // Also runs when ssh_new failed or an error is thrown midway; a null session is skipped.
        if (s) {
            ssh_disconnect(s);
            ssh_free(s);
        }
    }
};

// Must be declared after the SshSesija it runs on, so that it is destroyed first, while the SSH
// session still exists.
struct SftpSesija {
    sftp_session s = nullptr;
    ~SftpSesija()
    {
        if (s)
            sftp_free(s);
    }
};

QString ssh_tekst(ssh_session s)
{
    return QString::fromUtf8(ssh_get_error(s));
}

QString sftp_tekst(sftp_session sftp, ssh_session ssh)
{
    // The SFTP status explains a refusal the server gave; for other codes the text of the SSH
    // session is the better source.
    switch (sftp_get_error(sftp)) {
    case SSH_FX_PERMISSION_DENIED:
        return u"poslužitelj ne dopušta upis na to mjesto (Permission denied)"_s;
    case SSH_FX_FAILURE:
        return u"poslužitelj je odbio upis (Failure)"_s;
    default:
        return u"upis na poslužitelj nije uspio ("_s + ssh_tekst(ssh) + u")"_s;
    }
}

}  // namespace

// ---------------------------------------------------------------------------

void _postavi_curl_osnovu(void* rucka, const char* protokoli, const TlsKontekst& tls, long spajanje_ms,
                          long tisina_s)
{
    CURL* h = rucka;
    // Keeps libcurl from using signals for timeouts, which is required when transfers may run in a
    // multi-threaded program.
    postavi(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protokoli);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, protokoli);
    // A .netrc file in the user's home folder must not supply a login the settings do not contain.
    postavi(h, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    postavi(h, CURLOPT_SSL_VERIFYPEER, tls.provjeri_certifikat ? 1L : 0L);
    // The value 2 demands that the certificate matches the host name. The name and the chain are
    // separate checks with separate switches.
    postavi(h, CURLOPT_SSL_VERIFYHOST, tls.provjeri_ime ? 2L : 0L);
    // On Windows the else below belongs to this condition, so nothing may be inserted between
    // them. Elsewhere an empty path leaves libcurl's built-in default list in force.
    if (!tls.ca_datoteka.isEmpty())
        postavi(h, CURLOPT_CAINFO, QFile::encodeName(tls.ca_datoteka));
#ifdef _WIN32
    else
        postavi(h, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));  // the system certificate store
#endif
    postavi(h, CURLOPT_CONNECTTIMEOUT_MS, spajanje_ms);
    // Together with the next option this aborts when less than one byte per second moves for
    // tisina_s seconds. There is no limit on the total time, so a large file on a slow line can
    // finish.
    postavi(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    postavi(h, CURLOPT_LOW_SPEED_TIME, tisina_s);
}

QString CLOUD_SYNC_URL()
{
    return modul().cloud_sync_url;
}

void postavi_testne_postavke_prijenosa(const std::optional<TestnePostavkePrijenosa>& postavke)
{
    // Passing an empty optional returns later transfers to the defaults; one that has already
    // taken its copy is unaffected.
    std::lock_guard lock(testne_lock());
    testne_postavke() = postavke;
}

// ---------------------------------------------------------------------------
// Transport security and error texts

TlsKontekst _tls_kontekst(bool ne_provjeravaj_certifikat)
{
    TlsKontekst k;
    // Empty unless the test settings name a file. web_tls then fills in the bundle, while FTPS
    // goes on with the default of the platform.
    k.ca_datoteka = okruzenje().ca_datoteka;
    if (ne_provjeravaj_certifikat) {
        k.provjeri_ime = false;
        k.provjeri_certifikat = false;
    }
    return k;
}

std::exception_ptr _nadji_gresku_certifikata(std::exception_ptr ex)
{
    // Walks the causes breadth first. Remembering the addresses of errors already seen stops a
    // cycle, and the bound of 50 ends an extreme graph.
    std::set<const void*> posjeceni;
    std::deque<std::exception_ptr> red{ex};
    std::exception_ptr zamjena;
    while (!red.empty() && posjeceni.size() < 50) {
        std::exception_ptr p = red.front();
        red.pop_front();
        if (!p)
            continue;
        try {
            std::rethrow_exception(p);
        } catch (const std::exception& e) {
            if (!posjeceni.insert(&e).second)
                continue;
            // An exact certificate error ends the search at once. A TlsGreska is only remembered,
            // since a more precise error may still be found deeper down.
            if (dynamic_cast<const CertifikatGreska*>(&e))
                return p;
            if (!zamjena && dynamic_cast<const TlsGreska*>(&e))
                zamjena = p;
            // An error can carry its causes in three ways, and one object may use more than one,
            // so the checks are independent and not an else chain.
            if (const auto* pg = dynamic_cast<const PrijenosGreska*>(&e))
                red.push_back(pg->uzrok());
            if (const auto* kg = dynamic_cast<const KlijentGreska*>(&e))
                for (const auto& v : kg->povezane())
                    red.push_back(v);
            if (const auto* n = dynamic_cast<const std::nested_exception*>(&e))
                red.push_back(n->nested_ptr());
        } catch (...) {
        }
    }
    // Null when neither kind was found; the caller then goes on to the general error texts.
    return zamjena;
}

QString _poruka_greske_certifikata(const QString& host, std::exception_ptr greska)
{
    QString detalj;
    try {
        if (greska)
            std::rethrow_exception(greska);
    } catch (const CertifikatGreska& e) {
        detalj = e.razlog();
    } catch (...) {
    }
    // Reached with an empty detail when the error was a TlsGreska, a null pointer or a certificate
    // error without a reason.
    if (detalj.isEmpty())
        detalj = u"certifikat nije valjan ili nije izdan za ovo ime"_s;
    return u"Certifikat poslužitelja "_s + host + u" nije prošao provjeru ("_s + detalj
        + u"). Ako vaš hosting koristi samopotpisani certifikat ili certifikat izdan na drugo ime poslužitelja, u Postavkama → Mrežna sinkronizacija upišite ime poslužitelja iz certifikata ili označite \"Ne provjeravaj TLS certifikat poslužitelja (nesigurno)\"."_s;
}

std::optional<QString> _opis_greske_posluzitelja(std::exception_ptr ex)
{
    // No value means that there is no better wording and the caller should use the error's own
    // text.
    if (!ex)
        return std::nullopt;
    try {
        std::rethrow_exception(ex);
    } catch (const FtpOdgovorGreska& e) {
        // "550 Permission denied" gives the key "550", and the result ends in " (550)". A code
        // outside the table gives no value, so the server's own line is shown.
        const QString kod = e.tekst().left(3);
        const auto it = poruke_ftp_odgovora().constFind(kod);
        if (it == poruke_ftp_odgovora().constEnd())
            return std::nullopt;
        return *it + u" ("_s + kod + u")"_s;
    } catch (const SshPrijavaGreska&) {
        return u"poslužitelj je odbio prijavu — provjerite korisničko ime i lozinku"_s;
    } catch (const NemaDatotekeGreska& e) {
        // An empty path marks something missing on the server. With a path it is the local file,
        // whose own message already names it.
        if (e.datoteka().isEmpty())
            return UDALJENA_MAPA_NE_POSTOJI;
        return std::nullopt;
    } catch (const WebDavNemaMapeGreska&) {
        return UDALJENA_MAPA_NE_POSTOJI;
    } catch (const WebDavNemaProstoraGreska&) {
        return poruke_http_statusa().value(507);
    } catch (const HttpStatusGreska& e) {
        const int status = e.status();
        const auto it = poruke_http_statusa().constFind(status);
        // The table comes first, so 507 gets its specific text; 503 falls through to the general
        // server error, and 418 gives no value.
        if (it != poruke_http_statusa().constEnd())
            return *it + u" ("_s + QString::number(status) + u")"_s;
        if (status >= 500)
            return u"greška na poslužitelju ("_s + QString::number(status)
                + u") — pokušajte kasnije ili se obratite pružatelju hostinga"_s;
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

void _odbij_nesifrirani_url(const QString& url, bool salje_tajnu)
{
    if (!salje_tajnu)
        return;
    const QString ociscen = url.trimmed();
    if (ociscen.toLower().startsWith(u"http://"_s))
        throw PrijenosGreska(u"Adresa "_s + bez_lozinke(ociscen)
                             + u" koristi nešifrirani http:// — lozinka ili token putovali bi internetom kao čisti tekst. Upotrijebite https:// adresu."_s);
}

QString pridruzi_putanju(const QString& host, const QString& remote_path)
{
    QString baza = host;
    while (baza.endsWith(u'/'))
        baza.chop(1);
    QString put = remote_path;
    while (put.startsWith(u'/'))
        put.remove(0, 1);
    return baza + u"/"_s + put;
}

// ---------------------------------------------------------------------------
// SFTP

QString otisak_kljuca(const std::optional<QString>& zapis)
{
    // Turns a "type base64" record into a short fingerprint for messages. Nothing stored gives an
    // empty text, and a record that cannot be parsed is returned trimmed, so the message still
    // shows something.
    if (!zapis || zapis->isEmpty())
        return QString();
    const QString ociscen = zapis->trimmed();
    const qsizetype razmak = ociscen.indexOf(u' ');
    if (razmak < 0)
        return ociscen;
    const QByteArray b64 = ociscen.mid(razmak + 1).trimmed().toLatin1();
    if (ociscen.mid(razmak + 1).trimmed().size() != b64.size())
        return ociscen;
    const auto dekodirano = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
    if (!dekodirano || b64.isEmpty())
        return ociscen;
    QByteArray otisak = QCryptographicHash::hash(*dekodirano, QCryptographicHash::Sha256).toBase64();
    // A SHA-256 digest is 32 bytes, or 44 Base64 characters with one "="; without it the 43
    // characters match the form OpenSSH prints.
    while (otisak.endsWith('='))
        otisak.chop(1);
    return u"SHA256:"_s + QString::fromLatin1(otisak);
}

// Returns the server's key record after a successful upload so that the caller can remember it.
// The order inside is essential: connect, compare the key, and only then send the password.
QString posalji_sftp(const QString& host, const QString& username, const QString& password,
                     const QString& local_path, const QString& remote_path, const QVariantMap& opcije)
{
    const QString prefiks = u"SFTP prijenos nije uspio: "_s;
    if (!modul().ssh_dostupan)
        throw PrijenosGreska(modul().ssh_klijent_greska);
    const int port = port_opcije(opcije, 22, prefiks);
    provjeri_ime_posluzitelja(host, prefiks, u"sftp.primjer.hr"_s);
    const TestnePostavkePrijenosa ok = okruzenje();
    try {
        SshSesija ssh;
        ssh.s = ssh_new();
        if (!ssh.s)
            throw KlijentGreska(u"SSH veza nije se mogla pripremiti"_s);
        // No user or system SSH configuration and no known-hosts files: the
        // server key is checked against the remembered one only.
        int ne = 0;
        // Must be set before ssh_connect, which would otherwise read the configuration files
        // itself.
        ssh_options_set(ssh.s, SSH_OPTIONS_PROCESS_CONFIG, &ne);
        const QByteArray host8 = host.toUtf8();
        const QByteArray korisnik8 = username.toUtf8();
        // libssh reads option values through untyped pointers, so the types must be exact:
        // unsigned int for the port, long for the timeout and int for the flags.
        const unsigned int port_u = static_cast<unsigned int>(port);
        long rok = ok.timeout_spajanja_s;
        const int bez_zapisa = SSH_LOG_NOLOG;
        ssh_options_set(ssh.s, SSH_OPTIONS_LOG_VERBOSITY, &bez_zapisa);
        ssh_options_set(ssh.s, SSH_OPTIONS_HOST, host8.constData());
        ssh_options_set(ssh.s, SSH_OPTIONS_PORT, &port_u);
        // With no user set, libssh falls back to the name of the local account.
        if (!korisnik8.isEmpty())
            ssh_options_set(ssh.s, SSH_OPTIONS_USER, korisnik8.constData());
        ssh_options_set(ssh.s, SSH_OPTIONS_TIMEOUT, &rok);
#ifdef _WIN32
        ssh_options_set(ssh.s, SSH_OPTIONS_KNOWNHOSTS, "NUL");
        ssh_options_set(ssh.s, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "NUL");
#else
        ssh_options_set(ssh.s, SSH_OPTIONS_KNOWNHOSTS, "/dev/null");
        ssh_options_set(ssh.s, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null");
#endif
        if (ssh_connect(ssh.s) != SSH_OK)
            throw KlijentGreska(u"SSH veza s poslužiteljem nije uspostavljena ("_s + ssh_tekst(ssh.s) + u")"_s);

        ssh_key kljuc = nullptr;
        if (ssh_get_server_publickey(ssh.s, &kljuc) != SSH_OK || !kljuc)
            throw KlijentGreska(u"ključ poslužitelja nije se mogao pročitati ("_s + ssh_tekst(ssh.s) + u")"_s);
        char* b64 = nullptr;
        const int izvoz = ssh_pki_export_pubkey_base64(kljuc, &b64);
        const QString tip = QString::fromUtf8(ssh_key_type_to_char(ssh_key_type(kljuc)));
        // Freed before the result is checked, so the error below cannot leak the key; the Base64
        // text is likewise released right after it is copied.
        ssh_key_free(kljuc);
        if (izvoz != SSH_OK || !b64)
            throw KlijentGreska(u"ključ poslužitelja nije se mogao pročitati"_s);
        const QString zapis = tip + u" "_s + QString::fromLatin1(b64);
        ssh_string_free_char(b64);

        const QString zapamcen = tekst_opcije(opcije, u"poznati_kljuc_posluzitelja"_s).trimmed();
        // An empty remembered key means a first contact: the key is accepted and handed back at
        // the end. Otherwise the whole record must match, so a change of key type counts as a
        // changed key too.
        if (!zapamcen.isEmpty() && zapamcen != zapis)
            throw PromijenjenKljucPosluziteljaGreska(
                u"Ključ SFTP poslužitelja "_s + host + u" promijenio se od prvog spajanja (zapamćen "_s
                + otisak_kljuca(zapamcen) + u", sada "_s + otisak_kljuca(zapis)
                + u"). To može značiti da je poslužitelj ponovno postavljen, ali i da netko presreće vezu — prijenos je zaustavljen i lozinka NIJE poslana. Provjerite s pružateljem hostinga; ako je promjena očekivana, u Postavkama → Mrežna sinkronizacija odaberite \"Zaboravi zapamćeni ključ poslužitelja\"."_s);

        // The null user means the one set in the session options.
        const int prijava = ssh_userauth_password(ssh.s, nullptr, password.toUtf8().constData());
        // Partial success means that the server wants a further login method, which is not offered
        // here, so it counts as a refusal.
        if (prijava == SSH_AUTH_DENIED || prijava == SSH_AUTH_PARTIAL)
            throw SshPrijavaGreska(u"poslužitelj je odbio prijavu"_s);
        if (prijava != SSH_AUTH_SUCCESS)
            throw KlijentGreska(u"prijava na poslužitelj nije dovršena ("_s + ssh_tekst(ssh.s) + u")"_s);

        // The connection limit applied up to here; from now on single operations get the transfer
        // limit.
        rok = ok.timeout_prijenosa_s;
        ssh_options_set(ssh.s, SSH_OPTIONS_TIMEOUT, &rok);

        QFile lokalna(local_path);
        // Must come before sftp_open, which truncates the remote file: an unreadable local file
        // then leaves the old remote copy intact.
        otvori_lokalnu(lokalna);

        SftpSesija sftp;
        sftp.s = sftp_new(ssh.s);
        if (!sftp.s || sftp_init(sftp.s) != SSH_OK)
            throw KlijentGreska(u"SFTP kanal nije se mogao otvoriti ("_s + ssh_tekst(ssh.s) + u")"_s);
        // Replaces an existing file from the start. Mode 0644 applies only to a newly created one,
        // and a missing folder is not created.
        sftp_file udaljena = sftp_open(sftp.s, remote_path.toUtf8().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!udaljena) {
            // The empty path marks the error as a remote one for _opis_greske_posluzitelja.
            if (sftp_get_error(sftp.s) == SSH_FX_NO_SUCH_FILE)
                throw NemaDatotekeGreska(u"udaljena datoteka ili mapa ne postoji"_s, QString());
            throw KlijentGreska(sftp_tekst(sftp.s, ssh.s));
        }
        QByteArray blok(32 * 1024, Qt::Uninitialized);
        // Recorded and not thrown, because the remote handle has no owner object and must pass
        // through sftp_close first.
        std::optional<QString> greska_upisa;
        while (!greska_upisa) {
            const qint64 n = lokalna.read(blok.data(), blok.size());
            if (n < 0) {
                greska_upisa = u"lokalna datoteka nije se mogla pročitati ("_s + lokalna.errorString() + u")"_s;
                break;
            }
            if (n == 0)
                break;
            qint64 poslano = 0;
            // One call may accept less than asked: if 30000 of 32768 bytes go out, the next round
            // sends the other 2768. A result of zero counts as an error, which keeps the loop from
            // spinning.
            while (poslano < n) {
                const ssize_t w = sftp_write(udaljena, blok.constData() + poslano, static_cast<size_t>(n - poslano));
                if (w <= 0) {
                    greska_upisa = sftp_tekst(sftp.s, ssh.s);
                    // Leaves only the inner loop; the outer one stops because greska_upisa is now
                    // set.
                    break;
                }
                poslano += w;
            }
        }
        const int zatvaranje = sftp_close(udaljena);
        if (greska_upisa)
            throw KlijentGreska(*greska_upisa);
        // A server may report a failed write only on closing, so the upload counts as done only
        // after this check.
        if (zatvaranje != SSH_OK)
            throw KlijentGreska(sftp_tekst(sftp.s, ssh.s));
        return zapis;
    } catch (...) {
        baci_gresku_prijenosa(std::current_exception(), prefiks, host, false);
    }
}

// ---------------------------------------------------------------------------
// FTPS

void posalji_ftps(const QString& host, const QString& username, const QString& password,
                  const QString& local_path, const QString& remote_path, const QVariantMap& opcije)
{
    const QString prefiks = u"FTPS prijenos nije uspio: "_s;
    const int port = port_opcije(opcije, 21, prefiks);
    provjeri_ime_posluzitelja(host, prefiks, u"ftp.primjer.hr"_s);
    // FTP sends the name and password as command lines, so a line break in either would cut the
    // command short.
    if (ima_kontrolne_znakove(username) || ima_kontrolne_znakove(password))
        throw PrijenosGreska(prefiks + u"korisničko ime ili lozinka sadrži nedopuštene znakove (prijelom retka ili kontrolni znak)."_s);
    const TestnePostavkePrijenosa ok = okruzenje();
    try {
        // Uses the plain context and not web_tls, so the certificate list shipped with the program
        // does not apply to FTPS.
        const TlsKontekst tls = _tls_kontekst(istina_opcije(opcije, u"ne_provjeravaj_certifikat"_s));
        CurlSlanje p(local_path, "ftp", tls, ok.timeout_spajanja_s, ok.timeout_prijenosa_s);
        CURL* h = p.h;
        const CurlStanje& s = p.s;
        // STOR carries the remote path exactly as given, without CWD steps.
        const QByteArray url = "ftp://" + host_za_url(host).toUtf8() + ':' + QByteArray::number(port) + '/'
            + QUrl::toPercentEncoding(remote_path, "/");
        // The slash after the port only separates. "/cjenik/a.csv" gives "...:21//cjenik/a.csv"
        // and stays absolute, while "cjenik/a.csv" is relative to the login folder.
        postavi(h, CURLOPT_URL, url);
        // An empty proxy text switches proxies off, including those named in environment
        // variables.
        postavi(h, CURLOPT_PROXY, QByteArray(""));
        // Demands TLS on both the control and the data connection. A server that refuses it ends
        // in CURLE_USE_SSL_FAILED before the login is sent.
        postavi(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        postavi(h, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
        postavi(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
        // A missing remote folder is reported as an error and is not created.
        postavi(h, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_NONE));
        postavi(h, CURLOPT_USERNAME, username.toUtf8());
        postavi(h, CURLOPT_PASSWORD, password.toUtf8());
        p.salji_datoteku();
        // The libcurl of Debian 12 ends the TLS 1.3 data connection of an upload
        // too early for vsftpd and others, which then answer 426 and keep a cut
        // file; over TLS 1.2 the data connection ends cleanly.
        postavi(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2));
        // Limits the wait for a single reply on the control connection, including the final one
        // after the data has been sent.
        postavi(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(ok.timeout_prijenosa_s));

        const CURLcode rc = curl_easy_perform(h);
        p.rucka.reset();  // QUIT and close before the result is judged
        if (rc == CURLE_OK)
            return;
        if (rc == CURLE_USE_SSL_FAILED) {
            // The refusal itself explains more than the last reply, which may be something later
            // and unrelated.
            const QString odgovor = s.zadnji_odgovor_greske.isEmpty() ? s.zadnji_odgovor : s.zadnji_odgovor_greske;
            throw KlijentGreska(u"poslužitelj ne prihvaća šifriranu vezu (AUTH TLS), pa korisničko ime i lozinka nisu poslani — odgovor poslužitelja: "_s
                                + (odgovor.isEmpty() ? detalj(s, rc) : odgovor));
        }
        // For these codes the cause is the connection, the certificate or the local file. An
        // earlier refusal of some optional command may still be stored, and quoting it would
        // mislead.
        const bool veza = rc == CURLE_OPERATION_TIMEDOUT || rc == CURLE_COULDNT_CONNECT
            || rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_PEER_FAILED_VERIFICATION || rc == CURLE_READ_ERROR;
        if (!veza && !s.zadnji_odgovor_greske.isEmpty())
            throw FtpOdgovorGreska(s.zadnji_odgovor_greske);
        // The connection wait covers the greeting too.
        const int rok = s.ima_odgovor ? ok.timeout_prijenosa_s : ok.timeout_spajanja_s;
        // The false keeps a failed handshake from being reported as a certificate problem.
        std::rethrow_exception(curl_greska(rc, s, rok, false));
    } catch (...) {
        baci_gresku_prijenosa(std::current_exception(), prefiks, host, true);
    }
}

// ---------------------------------------------------------------------------
// WebDAV and HTTP(S)

void posalji_webdav(const QString& host, const QString& username, const QString& password,
                    const QString& local_path, const QString& remote_path, const QVariantMap& opcije)
{
    const QString prefiks = u"WebDAV prijenos nije uspio: "_s;
    if (!modul().webdav_dostupan)
        throw PrijenosGreska(u"Paket '"_s + WEBDAV_PAKET + u"' nije instaliran — WebDAV prijenos nije dostupan."_s);
    _odbij_nesifrirani_url(host, !password.isEmpty());
    provjeri_web_adresu(host, prefiks);
    const TestnePostavkePrijenosa ok = okruzenje();
    try {
        const TlsKontekst tls = web_tls(istina_opcije(opcije, u"ne_provjeravaj_certifikat"_s));
        // One wait for everything the WebDAV client does.
        CurlSlanje p(local_path, "http,https", tls, ok.timeout_prijenosa_s, ok.timeout_prijenosa_s);
        postavi(p.h, CURLOPT_URL, kodiraj_url(pridruzi_putanju(host.trimmed(), remote_path)));
        // Without a user name no login is sent, even if a password is set.
        if (!username.isEmpty())
            postavi_http_prijavu(p.h, username, password);
        p.salji_datoteku();

        const long status = izvedi_http(p, ok.timeout_prijenosa_s);
        // A WebDAV server answers PUT with 409 when the parent folder is missing, so both codes
        // mean the same here. These cases must precede the general status check, which would word
        // them differently.
        if (status == 404 || status == 409)
            throw WebDavNemaMapeGreska(u"udaljena mapa ne postoji ("_s + QString::number(status) + u")"_s);
        if (status == 507)
            throw WebDavNemaProstoraGreska(u"na poslužitelju nema dovoljno prostora"_s);
        provjeri_http_status(status, p.s);
    } catch (...) {
        baci_gresku_prijenosa(std::current_exception(), prefiks, host, true);
    }
}

void posalji_http(const QString& host, const QString& username, const QString& password,
                  const QString& local_path, const QString& remote_path, const QVariantMap& opcije)
{
    const QString prefiks = u"HTTP prijenos nije uspio: "_s;
    const QString token = tekst_opcije(opcije, u"bearer_token"_s);
    // "post" becomes "POST", and a missing method becomes PUT.
    QString metoda = tekst_opcije(opcije, u"metoda"_s).toUpper();
    if (metoda.isEmpty())
        metoda = u"PUT"_s;
    Zaglavlja zaglavlja;
    // libcurl copies the text, so the temporary may go. The list itself is not copied by the
    // handle, and being declared outside the try block it outlives the transfer.
    if (!token.isEmpty())
        zaglavlja.reset(curl_slist_append(nullptr, bearer_zaglavlje(token, prefiks).constData()));
    _odbij_nesifrirani_url(host, !token.isEmpty() || !password.isEmpty());
    provjeri_web_adresu(host, prefiks);
    // Only the letters A to Z pass, so the method cannot bring a space or line break into the
    // request line.
    for (const QChar ch : metoda)
        if (!(ch >= u'A' && ch <= u'Z'))
            throw PrijenosGreska(prefiks + u"metoda '"_s + metoda + u"' nije ispravan naziv HTTP metode."_s);
    const QString url = pridruzi_putanju(host.trimmed(), remote_path);
    const TestnePostavkePrijenosa ok = okruzenje();
    try {
        const TlsKontekst tls = web_tls(istina_opcije(opcije, u"ne_provjeravaj_certifikat"_s));
        CurlSlanje p(local_path, "http,https", tls, ok.timeout_spajanja_s, ok.timeout_prijenosa_s);
        postavi(p.h, CURLOPT_URL, kodiraj_url(url));
        p.salji_datoteku();
        // Changes only the verb in the request; the file is still sent as the raw body, just as
        // with PUT.
        if (metoda != u"PUT"_s)
            postavi(p.h, CURLOPT_CUSTOMREQUEST, metoda.toLatin1());
        if (zaglavlja)
            curl_easy_setopt(p.h, CURLOPT_HTTPHEADER, zaglavlja.get());
        else if (!username.isEmpty())
            postavi_http_prijavu(p.h, username, password);  // with a token the token alone authorises

        provjeri_http_status(izvedi_http(p, ok.timeout_prijenosa_s), p.s);
    } catch (...) {
        baci_gresku_prijenosa(std::current_exception(), prefiks, host, true);
    }
}

// ---------------------------------------------------------------------------
// Dravonest Cloud Sync

void posalji_cloud_sync(const QString& api_token, const QString& oib, const QString& local_path,
                        const QVariantMap& opcije)
{
    const QString prefiks = u"Dravonest Cloud Sync prijenos nije uspio: "_s;
    const QVariant zadana = opcije.value(u"cloud_sync_url"_s);
    // An address given in the options takes precedence over the one built into the program.
    const QString adresa = zadana.isValid() && !zadana.isNull() ? zadana.toString() : CLOUD_SYNC_URL();
    Zaglavlja zaglavlja(curl_slist_append(nullptr, bearer_zaglavlje(api_token, prefiks).constData()));
    if (!pocinje_bez_velicine(adresa, u"https://"_s))
        throw PrijenosGreska(prefiks + u"adresa usluge '"_s + bez_lozinke(adresa) + u"' ne koristi https:// — datoteka nije poslana."_s);
    const TestnePostavkePrijenosa ok = okruzenje();
    try {
        // The service's certificate is always checked.
        CurlSlanje p(local_path, "https", web_tls(false), ok.timeout_clouda_s, ok.timeout_clouda_s);
        CURL* h = p.h;
        postavi(h, CURLOPT_URL, kodiraj_url(adresa.trimmed()));
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, zaglavlja.get());
        // The handle only refers to the form, so the form must stay alive until izvedi_http
        // returns.
        Mime forma(curl_mime_init(h));
        curl_mimepart* dio = curl_mime_addpart(forma.get());
        curl_mime_name(dio, "oib");
        // libcurl copies the field value and the names, so the temporaries may go; the file below
        // is instead read piece by piece during the transfer.
        curl_mime_data(dio, oib.toUtf8().constData(), CURL_ZERO_TERMINATED);
        dio = curl_mime_addpart(forma.get());
        curl_mime_name(dio, "datoteka");
        curl_mime_filename(dio, naziv_datoteke(local_path).toUtf8().constData());
        // The size is given up front so that the total length of the request is known. No free
        // function is passed because p owns the state.
        curl_mime_data_cb(dio, static_cast<curl_off_t>(p.lokalna.size()), citaj_datoteku, trazi_u_datoteci, nullptr, &p.s);
        // A form makes the request a POST, which is why salji_datoteku() is not called here.
        curl_easy_setopt(h, CURLOPT_MIMEPOST, forma.get());

        provjeri_http_status(izvedi_http(p, ok.timeout_clouda_s), p.s);
    } catch (const PrijenosGreska&) {
        throw;
    } catch (const std::exception& e) {
        // The server text tables are not consulted here: the message is the prefix and the client
        // error's own text, with the original attached as the cause.
        throw PrijenosGreska(prefiks + QString::fromUtf8(e.what()), std::current_exception());
    }
}

// ---------------------------------------------------------------------------
// Dispatch and batch

std::optional<QString> posalji_datoteku(const QString& protokol, const PostavkePrijenosa& postavke,
                                        const QString& local_path, const QString& remote_path)
{
    // This service takes a token and an identifier where the others take host and login, and
    // remote_path is not passed on to it.
    if (protokol == u"cloud_sync"_s) {
        QVariantMap opcije = postavke;
        opcije.remove(u"api_token"_s);
        opcije.remove(u"oib"_s);
        posalji_cloud_sync(tekst_opcije(postavke, u"api_token"_s), tekst_opcije(postavke, u"oib"_s), local_path, opcije);
        return std::nullopt;
    }
    using Posiljatelj = void (*)(const QString&, const QString&, const QString&, const QString&, const QString&,
                                 const QVariantMap&);
    // SFTP is left out of the table because its sender returns the server key and so has a
    // different signature.
    static const QHash<QString, Posiljatelj> protokoli = {
        {u"ftps"_s, &posalji_ftps},
        {u"webdav"_s, &posalji_webdav},
        {u"http"_s, &posalji_http},
    };
    if (protokol != u"sftp"_s && !protokoli.contains(protokol))
        throw PrijenosGreska(u"Nepoznat ili nekonfiguriran protokol sinkronizacije: '"_s + protokol + u"'"_s);
    // The login goes to the sender as separate arguments, so it is removed from the options; the
    // original settings stay unchanged.
    QVariantMap opcije = postavke;
    opcije.remove(u"host"_s);
    opcije.remove(u"username"_s);
    opcije.remove(u"password"_s);
    const QString host = tekst_opcije(postavke, u"host"_s);
    const QString korisnik = tekst_opcije(postavke, u"username"_s);
    const QString lozinka = tekst_opcije(postavke, u"password"_s);
    if (protokol == u"sftp"_s) {
        const QString kljuc = posalji_sftp(host, korisnik, lozinka, local_path, remote_path, opcije);
        return kljuc.isEmpty() ? std::nullopt : std::optional<QString>(kljuc);
    }
    protokoli.value(protokol)(host, korisnik, lozinka, local_path, remote_path, opcije);
    return std::nullopt;
}

RezultatSlanja posalji_datoteke(const QString& protokol, const PostavkePrijenosa& postavke,
                                const DatotekeZaSlanje& datoteke)
{
    // A private copy, because a key learned from the first file is added to it. Later files of the
    // batch are then compared with that key, even though the caller has not stored it yet.
    PostavkePrijenosa kopija = postavke;
    RezultatSlanja rezultat;
    for (qsizetype i = 0; i < datoteke.size(); ++i) {
        const QString naziv = naziv_datoteke(datoteke[i].first);
        try {
            const auto kljuc = posalji_datoteku(protokol, kopija, datoteke[i].first, datoteke[i].second);
            // ishodi gets one entry per file in the order of the input, and no text means success.
            rezultat.ishodi.append({naziv, std::nullopt});
            // Only a key learned with none remembered before is reported as new; it is set once
            // per batch, as the copy then holds it.
            if (kljuc && !kljuc->isEmpty() && tekst_opcije(kopija, u"poznati_kljuc_posluzitelja"_s).trimmed().isEmpty()) {
                kopija.insert(u"poznati_kljuc_posluzitelja"_s, *kljuc);
                rezultat.novi_kljuc_posluzitelja = *kljuc;
            }
        } catch (const PromijenjenKljucPosluziteljaGreska& e) {
            // This handler must stand before the general one. A changed key stops the batch: if
            // file 2 of 5 finds it, greske gains one line, while ishodi still ends with five
            // entries, the last three marked as not sent.
            const QString tekst = e.poruka();
            rezultat.greske.append(naziv + u": "_s + tekst);
            rezultat.ishodi.append({naziv, tekst});
            for (qsizetype j = i + 1; j < datoteke.size(); ++j)
                rezultat.ishodi.append({naziv_datoteke(datoteke[j].first), NIJE_POSLANO_KLJUC});
            return rezultat;
        } catch (const PrijenosGreska& e) {
            // Other upload errors concern this file only, so the loop carries on with the next
            // one.
            const QString tekst = e.poruka();
            rezultat.greske.append(naziv + u": "_s + tekst);
            rezultat.ishodi.append({naziv, tekst});
        }
    }
    return rezultat;
}

}  // namespace brivo::core
