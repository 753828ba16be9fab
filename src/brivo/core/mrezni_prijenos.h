#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "brivo/core/greska.h"

// Sending finished price-list files to the retailer's web server (SFTP, FTPS,
// WebDAV, HTTP(S)) or to the Dravonest Cloud Sync service, one connection per
// file. A plain transport layer: everything arrives as plain values, and what
// it learns goes back in RezultatSlanja. It touches no database, widget,
// credential store or log.
namespace brivo::core {

// ---------------------------------------------------------------------------
// Types shared with the caller

// Upload settings of one batch: host, username, password, port,
// ne_provjeravaj_certifikat, poznati_kljuc_posluzitelja, bearer_token,
// metoda, api_token, oib, cloud_sync_url. Every key is optional.
using PostavkePrijenosa = QVariantMap;

// (local path, remote path), sent in list order.
using DatotekeZaSlanje = QList<std::pair<QString, QString>>;

// (file name, error text); no error text means the file was sent.
using IshodDatoteke = std::pair<QString, std::optional<QString>>;

struct RezultatSlanja {
    // "file name: error text" for every attempted file that failed, in list order.
    QStringList greske;
    // The SFTP server key seen at the first successful upload of a batch that
    // began without a remembered key; the caller remembers it.
    std::optional<QString> novi_kljuc_posluzitelja;
    // One entry per file of the list, in list order.
    QList<IshodDatoteke> ishodi;
};

// An upload failed; what() is the whole Croatian text the user reads.
class PrijenosGreska : public Greska {
public:
    explicit PrijenosGreska(const QString& poruka, std::exception_ptr uzrok = nullptr)
        : Greska(poruka), _uzrok(std::move(uzrok)) {}
    // The client error this one was made from, if any.
    std::exception_ptr uzrok() const { return _uzrok; }

private:
    std::exception_ptr _uzrok;
};

// The SFTP server presented another key than the remembered one; the password
// was not sent. Catch it before PrijenosGreska.
class PromijenjenKljucPosluziteljaGreska : public PrijenosGreska {
public:
    using PrijenosGreska::PrijenosGreska;
};

inline constexpr int TIMEOUT_SPAJANJA_S = 15;
inline constexpr int TIMEOUT_PRIJENOSA_S = 60;

// Default endpoint of the cloud upload (a build setting).
QString CLOUD_SYNC_URL();

// ---------------------------------------------------------------------------
// Entry points

// Sends every file of the list in order; never throws an upload error, each
// one is recorded in the result. Other errors (internal faults) leave it.
RezultatSlanja posalji_datoteke(const QString& protokol, const PostavkePrijenosa& postavke,
                                const DatotekeZaSlanje& datoteke);

// Sends one file with the sender of the protocol; returns the SFTP server key,
// nothing for the other protocols. Throws PrijenosGreska.
std::optional<QString> posalji_datoteku(const QString& protokol, const PostavkePrijenosa& postavke,
                                        const QString& local_path, const QString& remote_path);

// The senders. Options are the remaining entries of the settings map, read by
// name; keys a sender does not know are ignored.
QString posalji_sftp(const QString& host, const QString& username, const QString& password,
                     const QString& local_path, const QString& remote_path, const QVariantMap& opcije = {});
void posalji_ftps(const QString& host, const QString& username, const QString& password,
                  const QString& local_path, const QString& remote_path, const QVariantMap& opcije = {});
void posalji_webdav(const QString& host, const QString& username, const QString& password,
                    const QString& local_path, const QString& remote_path, const QVariantMap& opcije = {});
void posalji_http(const QString& host, const QString& username, const QString& password,
                  const QString& local_path, const QString& remote_path, const QVariantMap& opcije = {});
// The option cloud_sync_url defaults to CLOUD_SYNC_URL().
void posalji_cloud_sync(const QString& api_token, const QString& oib, const QString& local_path,
                        const QVariantMap& opcije = {});

// The OpenSSH-style fingerprint ("SHA256:…") of a server key record
// ("type Base64"); "" for an empty record; the stripped record itself when it
// cannot be read.
QString otisak_kljuca(const std::optional<QString>& zapis);

// ---------------------------------------------------------------------------
// Waits and trusted roots that only tests change. Set before a batch runs.
struct TestnePostavkePrijenosa {
    int timeout_spajanja_s = TIMEOUT_SPAJANJA_S;
    int timeout_prijenosa_s = TIMEOUT_PRIJENOSA_S;
    int timeout_clouda_s = 30;
    // PEM file of trusted roots for every TLS sender; empty keeps the
    // program's own (the CA bundle in the program folder, the system store for FTPS).
    QString ca_datoteka;
};
void postavi_testne_postavke_prijenosa(const std::optional<TestnePostavkePrijenosa>& postavke);

// ---------------------------------------------------------------------------
// Errors of the transfer clients, before the senders turn them into one
// PrijenosGreska. Each may carry linked errors (the errors it wraps), which
// the certificate search walks.
class KlijentGreska : public std::runtime_error {
public:
    explicit KlijentGreska(const QString& tekst, QList<std::exception_ptr> povezane = {})
        : std::runtime_error(tekst.toStdString()), _povezane(std::move(povezane)) {}
    QString tekst() const { return QString::fromUtf8(what()); }
    const QList<std::exception_ptr>& povezane() const { return _povezane; }
    void dodaj_povezanu(std::exception_ptr p) { _povezane.append(std::move(p)); }
    void zaboravi_povezane() { _povezane.clear(); }

private:
    QList<std::exception_ptr> _povezane;
};

// The TLS layer's certificate-verification failure, with its readable reason.
class CertifikatGreska : public KlijentGreska {
public:
    CertifikatGreska(const QString& tekst, const QString& razlog, QList<std::exception_ptr> povezane = {})
        : KlijentGreska(tekst, std::move(povezane)), _razlog(razlog) {}
    const QString& razlog() const { return _razlog; }

private:
    QString _razlog;
};

// Any other failure of the HTTP client's TLS handshake.
class TlsGreska : public KlijentGreska {
public:
    using KlijentGreska::KlijentGreska;
};

// An FTP server's refusal; the text is its reply line ("550 …").
class FtpOdgovorGreska : public KlijentGreska {
public:
    using KlijentGreska::KlijentGreska;
};

// The SSH server refused the password or does not take password logins.
class SshPrijavaGreska : public KlijentGreska {
public:
    using KlijentGreska::KlijentGreska;
};

// A missing file: with a name, a local file; without one, the SSH client's
// missing remote file or folder.
class NemaDatotekeGreska : public KlijentGreska {
public:
    NemaDatotekeGreska(const QString& tekst, const QString& datoteka) : KlijentGreska(tekst), _datoteka(datoteka) {}
    const QString& datoteka() const { return _datoteka; }

private:
    QString _datoteka;
};

// The WebDAV server has no such parent folder or resource (409, 404).
class WebDavNemaMapeGreska : public KlijentGreska {
public:
    using KlijentGreska::KlijentGreska;
};

// The WebDAV server has no room for the file (507).
class WebDavNemaProstoraGreska : public KlijentGreska {
public:
    using KlijentGreska::KlijentGreska;
};

// A final HTTP status that is not a success.
class HttpStatusGreska : public KlijentGreska {
public:
    HttpStatusGreska(const QString& tekst, int status) : KlijentGreska(tekst), _status(status) {}
    int status() const { return _status; }

private:
    int _status;
};

// The address a WebDAV or HTTP upload goes to: the server's address and the
// remote path joined by exactly one slash.
QString pridruzi_putanju(const QString& host, const QString& remote_path);

// How a TLS connection checks the server (the "context" of a sender).
struct TlsKontekst {
    bool provjeri_certifikat = true;
    bool provjeri_ime = true;
    // Trusted roots; empty means the TLS layer's default store.
    QString ca_datoteka;
};

// What every libcurl request of the program sets alike, so the uploads and
// the update check cannot drift apart on it: only `protokoli` (redirects
// included), no .netrc, no signals, the server checked as `tls` says, at most
// `spajanje_ms` to connect and `tisina_s` seconds without a byte before the
// transfer is given up. `rucka` is the CURL handle.
void _postavi_curl_osnovu(void* rucka, const char* protokoli, const TlsKontekst& tls, long spajanje_ms,
                          long tisina_s);

TlsKontekst _tls_kontekst(bool ne_provjeravaj_certifikat);
std::exception_ptr _nadji_gresku_certifikata(std::exception_ptr ex);
QString _poruka_greske_certifikata(const QString& host, std::exception_ptr greska);
std::optional<QString> _opis_greske_posluzitelja(std::exception_ptr ex);
void _odbij_nesifrirani_url(const QString& url, bool salje_tajnu);

}  // namespace brivo::core

Q_DECLARE_METATYPE(brivo::core::RezultatSlanja)
