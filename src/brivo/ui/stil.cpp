#include "brivo/ui/stil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "brivo/core/paths.h"
#include "brivo/postavke_izgradnje.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::ui {

namespace {

// Folder of this module: the sources' folder in a run from the source tree,
// brivo/ui below the executable's folder in the packaged build.
QString mapa_modula()
{
    if (core::je_pakirana_izvedba()) {
        const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                         : QFileInfo(u"/proc/self/exe"_s).canonicalFilePath();
        const QFileInfo info(exe);
        const QString stvarna = info.canonicalFilePath();
        return QFileInfo(stvarna.isEmpty() ? info.absoluteFilePath() : stvarna).absolutePath() + u"/brivo/ui"_s;
    }
    const QFileInfo izvor(QString::fromUtf8(__FILE__));
    if (izvor.isAbsolute()) {
        const QString stvarna = izvor.canonicalFilePath();
        return QFileInfo(stvarna.isEmpty() ? izvor.absoluteFilePath() : stvarna).absolutePath();
    }
    // A compiler cache may hand the compiler a relative source path; the
    // source root fixed at build time names the same folder.
    return QString::fromUtf8(izgradnja::IZVORNO_STABLO) + u"/src/brivo/ui"_s;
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
