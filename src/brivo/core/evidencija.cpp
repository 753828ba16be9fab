#include "brivo/core/evidencija.h"

#include <QCryptographicHash>
#include <QFile>

#include "brivo/core/mrezni_prijenos.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

const QMap<QString, QString>& NAZIVI_PROTOKOLA()
{
    static const QMap<QString, QString> nazivi = {
        {u"sftp"_s, u"SFTP"_s},     {u"ftps"_s, u"FTPS"_s},       {u"webdav"_s, u"WebDAV"_s},
        {u"http"_s, u"HTTP"_s},     {u"cloud_sync"_s, u"Cloud Sync"_s},
    };
    return nazivi;
}

std::pair<QString, qint64> otisak_datoteke(const QString& putanja)
{
    QFile datoteka(putanja);
    if (!datoteka.open(QIODevice::ReadOnly))
        throw GreskaDatoteke(u"Datoteka %1 ne može se otvoriti: %2."_s.arg(putanja, datoteka.errorString()));
    QCryptographicHash sazetak(QCryptographicHash::Sha256);
    qint64 velicina = 0;
    QByteArray blok(_BLOK, Qt::Uninitialized);
    for (;;) {
        const qint64 n = datoteka.read(blok.data(), _BLOK);
        if (n < 0)
            throw GreskaDatoteke(u"Datoteka %1 ne može se pročitati: %2."_s.arg(putanja, datoteka.errorString()));
        if (n == 0)
            break;
        sazetak.addData(QByteArrayView(blok.constData(), n));
        velicina += n;
    }
    return {QString::fromLatin1(sazetak.result().toHex()), velicina};
}

namespace {

QString tekst(const QVariant& v)
{
    return v.isValid() ? v.toString().trimmed() : QString();
}

// Drops "user:secret@" from the authority of an address or a bare host.
QString bez_korisnika(const QString& host)
{
    const qsizetype shema = host.indexOf(u"://"_s);
    const qsizetype pocetak = shema < 0 ? 0 : shema + 3;
    qsizetype kraj = host.size();
    for (const QChar c : {u'/', u'?', u'#'}) {
        const qsizetype i = host.indexOf(c, pocetak);
        if (i >= 0 && i < kraj)
            kraj = i;
    }
    if (kraj <= pocetak)
        return host;
    const qsizetype at = host.lastIndexOf(u'@', kraj - 1);
    if (at < pocetak)
        return host;
    return host.left(pocetak) + host.mid(at + 1);
}

}  // namespace

QString opis_odredista(const QString& protokol, const QVariant& host_, const QVariant& udaljena_putanja)
{
    const QString host = bez_korisnika(tekst(host_));
    const QString put = tekst(udaljena_putanja);
    if (protokol == u"webdav"_s || protokol == u"http"_s)
        return pridruzi_putanju(host, put);
    if (protokol == u"cloud_sync"_s)
        return u"Dravonest Cloud Sync"_s;
    if (!host.isEmpty())
        return host + u':' + put;
    return put;
}

}  // namespace brivo::core
