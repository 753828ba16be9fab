#include "brivo/core/logger.h"

#include <QHash>
#include <QMutex>

namespace brivo::core {

namespace {

QMutex& registar_lock()
{
    static QMutex m;
    return m;
}

QHash<QString, Logger*>& registar()
{
    static QHash<QString, Logger*> r;
    return r;
}

}  // namespace

Logger& dohvati_logger(const QString& ime)
{
    QMutexLocker lock(&registar_lock());
    Logger*& l = registar()[ime];
    if (!l)
        l = new Logger(ime);  // lives until the process ends, like the registry
    return *l;
}

Logger& dohvati_logger()
{
    return dohvati_logger(QStringLiteral("brivo"));
}

QString popuni_poruku(const QString& poruka, const QStringList& vrijednosti)
{
    QString izlaz;
    izlaz.reserve(poruka.size());
    qsizetype i = 0;
    int n = 0;
    while (i < poruka.size()) {
        if (poruka[i] == u'%' && i + 1 < poruka.size() && poruka[i + 1] == u's' && n < vrijednosti.size()) {
            izlaz += vrijednosti[n++];
            i += 2;
        } else {
            izlaz += poruka[i++];
        }
    }
    return izlaz;
}

void Logger::_zapisi(Razina, std::exception_ptr, const QString&, const QStringList&)
{
    // No output until postavi_logiranje() has attached the file.
}

Logger* postavi_logiranje()
{
    return nullptr;
}

void ugasi_logiranje() {}

}  // namespace brivo::core
