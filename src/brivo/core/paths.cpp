#include "brivo/core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "brivo/postavke_izgradnje.h"

namespace brivo::core {

QString mapa_programa()
{
    if (je_pakirana_izvedba()) {
        QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                   : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        QFileInfo info(exe);
        QString stvarna = info.canonicalFilePath();
        return QFileInfo(stvarna.isEmpty() ? info.absoluteFilePath() : stvarna).absolutePath();
    }
    // This file lives in src/brivo/core/: the root of the tree is three levels above its folder.
    QFileInfo izvor(QString::fromUtf8(__FILE__));
    // A compiler cache may hand the compiler a relative source path; the source
    // root fixed at build time names the same folder.
    if (!izvor.isAbsolute())
        izvor = QFileInfo(QString::fromUtf8(izgradnja::IZVORNO_STABLO) + QStringLiteral("/src/brivo/core/paths.cpp"));
    QString stvarna = izvor.canonicalFilePath();
    QDir mapa = QFileInfo(stvarna.isEmpty() ? izvor.absoluteFilePath() : stvarna).absoluteDir();
    mapa.cdUp();
    mapa.cdUp();
    mapa.cdUp();
    return mapa.absolutePath();
}

bool je_pakirana_izvedba()
{
#ifdef BRIVO_PAKIRANA_IZVEDBA
    return true;
#else
    return false;
#endif
}

QString resursi_dir()
{
    return QDir::toNativeSeparators(mapa_programa() + QStringLiteral("/resources"));
}

QString schema_putanja()
{
    return QDir::toNativeSeparators(mapa_programa() + QStringLiteral("/db/schema.sql"));
}

}  // namespace brivo::core
