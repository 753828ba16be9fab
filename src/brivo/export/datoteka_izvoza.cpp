/*
 * Writes finished bytes to a named file or to a device the caller has opened, and turns each
 * failure it detects into an IzvozGreska.
 */
#include "brivo/export/datoteka_izvoza.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace brivo::export_ {

void zapisi_datoteku(const QString& putanja, const QByteArray& sadrzaj)
{
    QFile f(putanja);
    // A successful open already discards the old content.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw IzvozGreska(u"Datoteku %1 nije moguće otvoriti za pisanje (%2)."_s.arg(
            QDir::toNativeSeparators(putanja), f.errorString()));
    const qint64 zapisano = f.write(sadrzaj);
    // QFile buffers writes, so a full disk may show only when the buffer is flushed; the result is
    // therefore checked too.
    const bool zatvoreno = f.flush();
    f.close();
    if (zapisano != sadrzaj.size() || !zatvoreno || f.error() != QFileDevice::NoError)
        throw IzvozGreska(u"Datoteku %1 nije moguće zapisati do kraja (%2)."_s.arg(
            QDir::toNativeSeparators(putanja), f.errorString()));
}

void zapisi_na_uredaj(QIODevice* uredaj, const QByteArray& sadrzaj)
{
    if (uredaj == nullptr || !uredaj->isWritable())
        throw IzvozGreska(u"Izlaz za izvoz nije otvoren za pisanje."_s);
    // A short write counts as failure, just like -1. The device is neither flushed nor closed
    // here.
    if (uredaj->write(sadrzaj) != sadrzaj.size())
        throw IzvozGreska(u"Izvoz nije moguće zapisati do kraja (%1)."_s.arg(uredaj->errorString()));
}

}  // namespace brivo::export_
