#include "brivo/ui/stil.h"

#include <QFile>

#include "brivo/core/paths.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::ui {

namespace {

// Folder of this module: src/brivo/ui in a run from the source tree,
// brivo/ui below the executable's folder in the packaged build.
QString mapa_modula()
{
    return core::mapa_programa() + (core::je_pakirana_izvedba() ? u"/brivo/ui"_s : u"/src/brivo/ui"_s);
}

}  // namespace

QString putanja_qss()
{
    return mapa_modula() + u"/styles/brivo.qss"_s;
}

QString ucitaj_qss()
{
    return ucitaj_qss_iz(putanja_qss());
}

QString ucitaj_qss_iz(const QString& putanja)
{
    QFile datoteka(putanja);
    if (!datoteka.open(QIODevice::ReadOnly))
        return {};
    const QByteArray sadrzaj = datoteka.readAll();
    if (datoteka.error() != QFileDevice::NoError)
        return {};
    QString tekst = QString::fromUtf8(sadrzaj);
    QString ikone = core::resursi_dir() + u"/icons"_s;
    ikone.replace(u'\\', u'/');
    tekst.replace(QString::fromUtf16(OZNAKA_IKONA), ikone);
    return tekst;
}

}  // namespace brivo::ui
