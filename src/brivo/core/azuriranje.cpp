/*
 * Fetches a small JSON manifest over HTTPS and reports an update only when it names a newer
 * version and an allowed download address. provjeri_azuriranje is a chain of checks on the
 * transfer, status, JSON, version and address; the first to fail, or an exception, gives an empty
 * result without a reason. primi gathers the body into a Prijem that lives on that function's
 * stack, and _ssl_kontekst prepares the certificates before the transfer starts. The address
 * roots, built once at start-up, serve both to form the default addresses and to check the one in
 * the manifest.
 */
#include "brivo/core/azuriranje.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <QFile>
#include <QRegularExpression>

#include "brivo/core/mrezni_prijenos.h"
#include "brivo/core/paths.h"
#include "brivo/postavke_izgradnje.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

namespace {

QString korijen(QString adresa)
{
    // Without the slash after the host, "https://host" would also admit "https://host.evil.example/".
    if (!adresa.endsWith(u'/'))
        adresa += u'/';
    return adresa;
}

// Both roots must stay above the constants built from them, since namespace-scope objects in one
// source file are initialised in the order of their definitions.
const QString KORIJEN_WEBA = korijen(u"https://"_s + QString::fromUtf8(izgradnja::HOST_AZURIRANJA));
const QString KORIJEN_PREUZIMANJA = korijen(QString::fromUtf8(izgradnja::PREFIKS_PREUZIMANJA));

const char* const KORISNICKI_AGENT = "Brivo-App-Updater";

struct Prijem {
    std::string tijelo;
    bool prevelik = false;
};

size_t primi(char* podaci, size_t velicina, size_t broj, void* korisnik)
{
    auto* prijem = static_cast<Prijem*>(korisnik);
    const size_t n = velicina * broj;
    // Counts the bytes really received, so the limit also holds when the server announces no
    // length. With 262000 bytes held, a block of 1000 would pass 262144 and is dropped whole; a
    // body of exactly 262144 is accepted.
    if (prijem->tijelo.size() + n > size_t(NAJVECA_VELICINA_MANIFESTA)) {
        prijem->prevelik = true;
        return 0;  // curl ends the transfer with a write error
    }
    prijem->tijelo.append(podaci, n);
    return n;
}

// A download address of null, "", false, 0, [] or {} is treated like a missing one and gets the
// default; any other value that is not a string ends the check without an update.
bool je_prazno(const nlohmann::json& v)
{
    switch (v.type()) {
    case nlohmann::json::value_t::null: return true;
    case nlohmann::json::value_t::string: return v.get_ref<const std::string&>().empty();
    case nlohmann::json::value_t::boolean: return !v.get<bool>();
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return v.get<double>() == 0.0;
    case nlohmann::json::value_t::array:
    case nlohmann::json::value_t::object: return v.empty();
    default: return false;
    }
}

// Allows surrounding blanks, one sign and ASCII digits. A number too large for qint64 also gives
// false, which _verzija_u_tuple turns into 0.
bool procitaj_cijeli_broj(const QString& dio, qint64& broj)
{
    const QString t = dio.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    if (i == t.size())
        return false;
    for (qsizetype j = i; j < t.size(); ++j)
        if (t[j] < u'0' || t[j] > u'9')
            return false;
    bool u_redu = false;
    broj = t.toLongLong(&u_redu);
    return u_redu;
}

}  // namespace

const QString URL_ZADANO = KORIJEN_WEBA + u"brivo/updates.json"_s;
const QString _URL_PREUZIMANJA_ZADANO = KORIJEN_PREUZIMANJA + u"BrivoSetup.exe"_s;
const QStringList _DOPUSTENI_PREFIKSI_PREUZIMANJA = {KORIJEN_WEBA, KORIJEN_PREUZIMANJA};

QString putanja_ca_paketa()
{
    return resursi_dir() + u"/ca-bundle.pem"_s;
}

QList<qint64> _verzija_u_tuple(const QString& verzija)
{
    QList<qint64> dijelovi;
    for (const QString& dio : verzija.trimmed().split(u'.')) {
        qint64 broj = 0;
        dijelovi.append(procitaj_cijeli_broj(dio, broj) ? broj : 0);
    }
    return dijelovi;
}

bool _je_novija(const QString& kandidat, const QString& trenutna)
{
    const auto a = _verzija_u_tuple(kandidat);
    const auto b = _verzija_u_tuple(trenutna);
    // The current version goes first, so this asks whether it is less than the candidate. 1.10.0
    // is newer than 1.9.3 because 10 and 9 are compared as numbers; equal versions give false.
    return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end());
}

QByteArray _ssl_kontekst(const QString& ca_paket)
{
    QFile paket(ca_paket);
    if (ca_paket.isEmpty() || !paket.open(QIODevice::ReadOnly))
        return {};
    const QByteArray dodatni = paket.readAll();
    if (dodatni.isEmpty())
        return {};
    QByteArray pem;
#ifndef _WIN32
    // curl takes one CA file; the system's file goes first so its trust stays whole.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    char* sustavni = nullptr;
    // The handle serves only to ask where this curl finds its CA file; no transfer runs on it.
    if (curl && curl_easy_getinfo(curl.get(), CURLINFO_CAINFO, &sustavni) == CURLE_OK && sustavni) {
        QFile sustav(QString::fromLocal8Bit(sustavni));
        // The added line break keeps the bundle's first line from being joined to a system file
        // that does not end with one.
        if (sustav.open(QIODevice::ReadOnly))
            pem = sustav.readAll() + '\n';
    }
#endif
    return pem + dodatni;
}

std::optional<InfoAzuriranja> provjeri_azuriranje(const QString& trenutna_verzija, const QString& url, double timeout,
                                                  const QString& ca_paket)
{
    try {
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
        if (!curl)
            return std::nullopt;
        CURL* c = curl.get();
        const QByteArray adresa = url.toUtf8();
        // At least 1, because curl's time options read 0 as no limit or as their default. A
        // timeout of 2.5 gives 2500 ms here and 3 whole seconds in the next call.
        const long ms = std::max(1L, std::lround(timeout * 1000.0));
        Prijem prijem;
        // Both checks on and the system's trust, to which the bundle is added below.
        _postavi_curl_osnovu(c, "https", TlsKontekst{}, ms, std::max(1L, std::lround(std::ceil(timeout))));
        curl_easy_setopt(c, CURLOPT_URL, adresa.constData());
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(c, CURLOPT_USERAGENT, KORISNICKI_AGENT);
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(NAJVECA_VELICINA_MANIFESTA));
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, primi);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &prijem);
        QByteArray povjerenje = _ssl_kontekst(ca_paket);
        // With NOCOPY curl reads povjerenje in place, so it has to stay alive and unchanged until
        // the transfer has ended.
        curl_blob blob{povjerenje.data(), size_t(povjerenje.size()), CURL_BLOB_NOCOPY};
        if (!povjerenje.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
        if (curl_easy_perform(c) != CURLE_OK || prijem.prevelik)
            return std::nullopt;
        long status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        // By default curl reports success for a 404 too, since the exchange itself worked, so the
        // status needs its own test.
        if (status < 200 || status > 299)
            return std::nullopt;

        const auto manifest = nlohmann::json::parse(prijem.tijelo, nullptr, false);
        if (manifest.is_discarded() || !manifest.is_object())
            return std::nullopt;

        const auto verzija_it = manifest.find("latest_version");
        if (verzija_it == manifest.end() || !verzija_it->is_string())
            return std::nullopt;
        const QString verzija = QString::fromStdString(verzija_it->get<std::string>());
        // The anchors demand the whole string, so not even a trailing line break passes. Parts of
        // at most four digits also cannot overflow in the version parser.
        static const QRegularExpression UZORAK(u"\\A[0-9]{1,4}\\.[0-9]{1,4}\\.[0-9]{1,4}\\z"_s);
        if (!UZORAK.match(verzija).hasMatch() || !_je_novija(verzija, trenutna_verzija))
            return std::nullopt;

        QString preuzimanje = _URL_PREUZIMANJA_ZADANO;
        const auto url_it = manifest.find("download_url");
        if (url_it != manifest.end() && !je_prazno(*url_it)) {
            if (!url_it->is_string())
                return std::nullopt;
            preuzimanje = QString::fromStdString(url_it->get<std::string>());
        }
        // The default address takes the same test and passes, being built from one of these roots.
        const bool dopusteno = std::any_of(_DOPUSTENI_PREFIKSI_PREUZIMANJA.begin(),
                                           _DOPUSTENI_PREFIKSI_PREUZIMANJA.end(),
                                           [&](const QString& p) { return preuzimanje.startsWith(p); });
        if (!dopusteno)
            return std::nullopt;

        // Notes are optional: a missing or wrongly typed value leaves them empty and does not
        // reject the update.
        QString napomene;
        const auto napomene_it = manifest.find("release_notes");
        if (napomene_it != manifest.end() && napomene_it->is_string())
            napomene = QString::fromStdString(napomene_it->get<std::string>());

        return InfoAzuriranja{verzija, preuzimanje, napomene};
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace brivo::core
