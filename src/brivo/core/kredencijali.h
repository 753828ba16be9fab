#pragma once

#include <optional>
#include <utility>

#include <QString>
#include <QStringView>

#include "brivo/core/greska.h"

// Upload passwords and tokens in the operating system's credential store
// (the Secret Service on Linux, the Credential Manager on Windows). This is
// the one place that decides under which (service, user) pair a secret lives.
// Synchronous; called from the GUI thread only.
namespace brivo::core {

inline constexpr QStringView SERVIS_SFTP = u"Brivo-SFTP";
inline constexpr QStringView SERVIS_FTPS = u"Brivo-FTPS";
inline constexpr QStringView SERVIS_WEBDAV = u"Brivo-WebDAV";
inline constexpr QStringView SERVIS_HTTP_BASIC = u"Brivo-HTTP";
inline constexpr QStringView SERVIS_HTTP_BEARER = u"Brivo-HTTP-Bearer";
inline constexpr QStringView SERVIS_CLOUD_SYNC = u"Brivo-CloudSync-Token";

// User of both token entries, and the stand-in for an empty user name.
inline constexpr QStringView KORISNIK_TOKEN = u"token";

// The store could not be used; what() is the Croatian text for the user.
class KredencijaliGreska : public Greska {
public:
    using Greska::Greska;
};

using KljucKredencijala = std::pair<QString, QString>;

// The service of a protocol key ("http" gives the Bearer service), or none.
std::optional<QString> servis_za_protokol(const std::optional<QString>& protokol);

// The (service, user) pair of the secret of these publication settings, or none.
std::optional<KljucKredencijala> kljuc_kredencijala(const std::optional<QString>& protokol,
                                                     const QString& korisnicko_ime = QString(),
                                                     bool koristi_bearer_token = false);

QString _normaliziraj_korisnika(const QString& korisnik);

void spremi_kredencijal(const QString& servis, const QString& korisnik, const QString& tajna_vrijednost);
// The stored secret, or none when nothing is stored under the pair.
std::optional<QString> dohvati_kredencijal(const QString& servis, const QString& korisnik);
// Removing a missing entry succeeds.
void obrisi_kredencijal(const QString& servis, const QString& korisnik);

}  // namespace brivo::core
