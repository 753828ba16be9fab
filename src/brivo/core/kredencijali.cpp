#include "brivo/core/kredencijali.h"

#include <memory>

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

namespace {

// Runs a store job to its end. The job may finish inside start() already
// (a missing backend), so the loop only runs while it has not.
void izvrsi(QKeychain::Job& posao)
{
    posao.setAutoDelete(false);
    // A secret must never land in a plain file when the store is missing.
    posao.setInsecureFallback(false);
    bool gotovo = false;
    QEventLoop petlja;
    QObject::connect(&posao, &QKeychain::Job::finished, &petlja, [&] {
        gotovo = true;
        petlja.quit();
    });
    posao.start();
    if (!gotovo)
        petlja.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

std::optional<QString> servis_za_protokol(const std::optional<QString>& protokol)
{
    static const QHash<QString, QString> tablica = {
        {u"sftp"_s, SERVIS_SFTP.toString()},
        {u"ftps"_s, SERVIS_FTPS.toString()},
        {u"webdav"_s, SERVIS_WEBDAV.toString()},
        {u"http"_s, SERVIS_HTTP_BEARER.toString()},
        {u"cloud_sync"_s, SERVIS_CLOUD_SYNC.toString()},
    };
    if (!protokol || protokol->isEmpty())
        return std::nullopt;
    const auto it = tablica.constFind(*protokol);
    if (it == tablica.constEnd())
        return std::nullopt;
    return *it;
}

QString _normaliziraj_korisnika(const QString& korisnik)
{
    return korisnik.isEmpty() ? KORISNIK_TOKEN.toString() : korisnik;
}

std::optional<KljucKredencijala> kljuc_kredencijala(const std::optional<QString>& protokol,
                                                     const QString& korisnicko_ime, bool koristi_bearer_token)
{
    if (protokol == u"cloud_sync"_s)
        return KljucKredencijala{SERVIS_CLOUD_SYNC.toString(), KORISNIK_TOKEN.toString()};
    if (protokol == u"http"_s) {
        if (koristi_bearer_token)
            return KljucKredencijala{SERVIS_HTTP_BEARER.toString(), KORISNIK_TOKEN.toString()};
        return KljucKredencijala{SERVIS_HTTP_BASIC.toString(), _normaliziraj_korisnika(korisnicko_ime)};
    }
    const auto servis = servis_za_protokol(protokol);
    if (!servis)
        return std::nullopt;
    return KljucKredencijala{*servis, _normaliziraj_korisnika(korisnicko_ime)};
}

void spremi_kredencijal(const QString& servis, const QString& korisnik, const QString& tajna_vrijednost)
{
    QKeychain::WritePasswordJob posao(servis);
    posao.setKey(_normaliziraj_korisnika(korisnik));
    posao.setTextData(tajna_vrijednost);
    izvrsi(posao);
    if (posao.error() != QKeychain::NoError)
        throw KredencijaliGreska(u"Spremanje u OS keyring nije uspjelo: "_s + posao.errorString());
}

std::optional<QString> dohvati_kredencijal(const QString& servis, const QString& korisnik)
{
    QKeychain::ReadPasswordJob posao(servis);
    posao.setKey(_normaliziraj_korisnika(korisnik));
    izvrsi(posao);
    if (posao.error() == QKeychain::EntryNotFound)
        return std::nullopt;
    if (posao.error() != QKeychain::NoError)
        throw KredencijaliGreska(u"Dohvat iz OS keyringa nije uspio: "_s + posao.errorString());
    return posao.textData();
}

void obrisi_kredencijal(const QString& servis, const QString& korisnik)
{
    QKeychain::DeletePasswordJob posao(servis);
    posao.setKey(_normaliziraj_korisnika(korisnik));
    izvrsi(posao);
    if (posao.error() != QKeychain::NoError && posao.error() != QKeychain::EntryNotFound)
        throw KredencijaliGreska(u"Brisanje iz OS keyringa nije uspjelo: "_s + posao.errorString());
}

}  // namespace brivo::core
