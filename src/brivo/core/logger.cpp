/*
 * Writes log records to one size-rotated text file and hooks the process-wide failure handlers so
 * that a crash leaves a record. A call on a Logger ends in Logger::_zapisi, which filters by level
 * and name, takes the current output and hands it one finished record; the loggers themselves hold
 * only a name. The registry of loggers and the current output are shared state, each behind its
 * own mutex, and the output has a further lock around its file. postavi_logiranje must succeed
 * before any record reaches the disk, and ugasi_logiranje detaches the output again.
 */
#include "brivo/core/logger.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include "brivo/core/db_manager.h"

namespace brivo::core {

namespace {

QMutex& registar_lock()
{
    // A function-local static is built on first use, so a logger may be requested while other
    // static objects are still being initialised.
    static QMutex m;
    return m;
}

QHash<QString, Logger*>& registar()
{
    // Never destroyed: loggers are used up to the last moment of the process,
    // and a registry torn down at exit would leave dangling loggers behind.
    static auto* r = new QHash<QString, Logger*>;
    return *r;
}

// The size-rotated file of "brivo". A record is written under the lock whole,
// so records from different threads never mix, and never split between files.
class DatotecniIzlaz {
public:
    explicit DatotecniIzlaz(QString put) : _put(std::move(put)) {}

    // Runs either before the output is published to other threads or from code already holding
    // _lock, so it takes no lock itself. Append mode keeps the records of earlier runs.
    bool otvori()
    {
        _datoteka.setFileName(_put);
        return _datoteka.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    }

    void zapisi(const QString& zapis)
    {
        QMutexLocker lock(&_lock);
        if (!_datoteka.isOpen() && !otvori())
            return;  // this record is lost; the next one tries again
        // Characters, not bytes, as the bound has always been counted.
        const qint64 znakova = zapis.toUcs4().size() + 1;
        // The size test keeps an empty file from being rotated for one oversized record. With
        // 999950 already in the file and a record of 49 characters plus its newline, the sum is
        // 1000000 and the file rotates first.
        const qint64 velicina = _datoteka.size();
        if (velicina > 0 && velicina + znakova >= _MAX_BAJTOVA && QFileInfo(_put).isFile())
            _rotiraj();
        // Rotation reopens the file without reporting the outcome, so a failed reopen is noticed
        // here.
        if (!_datoteka.isOpen())
            return;
        const QByteArray bajtovi = zapis.toUtf8() + '\n';
        // Closing after a short write or failed flush makes the next record go through otvori()
        // again.
        if (_datoteka.write(bajtovi) != bajtovi.size() || !_datoteka.flush())
            _datoteka.close();
    }

    void zatvori()
    {
        QMutexLocker lock(&_lock);
        if (_datoteka.isOpen()) {
            _datoteka.flush();
            _datoteka.close();
        }
    }

private:
    // The caller holds _lock. Files move from the oldest down so none is overwritten before it has
    // moved: with three backups .2 becomes .3, .1 becomes .2, then the current file becomes .1.
    void _rotiraj()
    {
        _datoteka.close();
        for (int n = _BROJ_BACKUPA - 1; n >= 1; --n) {
            const QString izvor = _put + u'.' + QString::number(n);
            const QString cilj = _put + u'.' + QString::number(n + 1);
            if (QFile::exists(izvor)) {
                // QFile::rename does not replace an existing target, so the target is removed
                // first.
                QFile::remove(cilj);
                QFile::rename(izvor, cilj);
            }
        }
        const QString prvi = _put + QStringLiteral(".1");
        QFile::remove(prvi);
        QFile::rename(_put, prvi);
        otvori();
    }

    QString _put;
    QFile _datoteka;
    QMutex _lock;
};

QMutex& izlaz_lock()
{
    static QMutex m;
    return m;
}

// Shared so that a record being written keeps its output alive while set-up
// or shut-down replaces it.
std::shared_ptr<DatotecniIzlaz>& izlaz()
{
    // Read or replace this pointer only while holding izlaz_lock().
    static std::shared_ptr<DatotecniIzlaz> i;
    return i;
}

const char* ime_razine(Razina r)
{
    switch (r) {
    case Razina::Debug: return "DEBUG";
    case Razina::Info: return "INFO";
    case Razina::Warning: return "WARNING";
    case Razina::Error: return "ERROR";
    case Razina::Critical: return "CRITICAL";
    }
    return "INFO";
}

QString demangliraj(const char* ime)
{
    // The demangled text is allocated with malloc and must be freed; when demangling fails, the
    // raw name is used.
    int status = 0;
    char* d = abi::__cxa_demangle(ime, nullptr, nullptr, &status);
    QString s = QString::fromUtf8(status == 0 && d ? d : ime);
    std::free(d);
    return s;
}

// Adds one line for this error and calls itself for the nested cause. A cause at depth 1 is
// indented by two spaces, one at depth 2 by four, and the depth bound ends an overlong chain.
void opisi(std::exception_ptr g, QStringList& redovi, int dubina)
{
    if (!g || dubina > 16)
        return;
    const QString uvod = dubina == 0 ? QString() : QString(dubina * 2, u' ') + QStringLiteral("Uzrok: ");
    try {
        std::rethrow_exception(g);
    } catch (const std::exception& e) {
        redovi << uvod + demangliraj(typeid(e).name()) + QStringLiteral(": ") + QString::fromUtf8(e.what());
        try {
            std::rethrow_if_nested(e);
        } catch (...) {
            opisi(std::current_exception(), redovi, dubina + 1);
        }
    } catch (...) {
        // An error not derived from std::exception has no what(), so only its type name can be
        // given.
        const std::type_info* t = abi::__cxa_current_exception_type();
        redovi << uvod + (t ? demangliraj(t->name()) : QStringLiteral("nepoznata greška"));
    }
}

std::terminate_handler g_prethodni_terminate = nullptr;
QtMessageHandler g_prethodni_qt = nullptr;
Logger* g_logger_kuke = nullptr;

void na_neuhvacenu_iznimku()
{
    // If logging itself ends in std::terminate on this thread, the second entry skips logging and
    // goes straight to the previous handler.
    static thread_local bool u_obradi = false;
    if (!u_obradi) {
        u_obradi = true;
        if (std::exception_ptr g = std::current_exception(); g && g_logger_kuke)
            g_logger_kuke->critical_s_greskom(g, QStringLiteral("NEUHVAĆENA IZNIMKA — aplikacija se ruši"));
    }
    if (g_prethodni_terminate)
        g_prethodni_terminate();
    // A terminate handler must not return, so this covers a previous handler that is absent or
    // comes back.
    std::abort();
}

void na_qt_poruku(QtMsgType tip, const QMessageLogContext& kontekst, const QString& poruka)
{
    // Only a fatal message ends the program; the others stay where Qt puts them.
    if (tip == QtFatalMsg && g_logger_kuke)
        g_logger_kuke->critical(QStringLiteral("Kobna greška Qt-a — aplikacija se ruši: %s"), poruka);
    if (g_prethodni_qt)
        g_prethodni_qt(tip, kontekst, poruka);
}

}  // namespace

Logger& dohvati_logger(const QString& ime)
{
    QMutexLocker lock(&registar_lock());
    // The reference points into the hash and is valid only under the lock, as another insertion
    // may move the slot; the Logger it points to stays put.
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
    // Only the template is scanned, so inserted values are not searched again. "%s od %s" with the
    // single value "3" gives "3 od %s"; surplus values are ignored.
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

QString opis_greske(std::exception_ptr greska)
{
    QStringList redovi;
    opisi(greska, redovi, 0);
    return redovi.join(u'\n');
}

void Logger::_zapisi(Razina razina, std::exception_ptr greska, const QString& poruka, const QStringList& vrijednosti)
{
    if (razina < Razina::Info)
        return;
    // The dot matters: "brivo.baza" passes, "brivox" does not.
    if (_ime != QLatin1String("brivo") && !_ime.startsWith(QLatin1String("brivo.")))
        return;
    std::shared_ptr<DatotecniIzlaz> cilj;
    {
        // Only the pointer is copied under this lock, so slow file work does not block set-up or
        // other loggers here.
        QMutexLocker lock(&izlaz_lock());
        cilj = izlaz();
    }
    if (!cilj)
        return;
    try {
        QString zapis = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                        QStringLiteral(" [") + QLatin1String(ime_razine(razina)) + QStringLiteral("] ") +
                        popuni_poruku(poruka, vrijednosti);
        if (greska)
            zapis += u'\n' + opis_greske(greska);
        cilj->zapisi(zapis);
    } catch (...) {
        // Logging never becomes the reason the program fails.
    }
}

void _postavi_excepthook(Logger& logger)
{
    g_logger_kuke = &logger;
    // Set up again, the handler found the first time stays the one handed over to.
    std::terminate_handler prethodni_terminate = std::set_terminate(na_neuhvacenu_iznimku);
    // Storing our own handler as the previous one would make it call itself without end.
    if (prethodni_terminate != na_neuhvacenu_iznimku)
        g_prethodni_terminate = prethodni_terminate;
    QtMessageHandler prethodni = qInstallMessageHandler(na_qt_poruku);
    if (prethodni != na_qt_poruku)
        g_prethodni_qt = prethodni;
}

void zabiljezi_neuhvacenu_iznimku(std::exception_ptr greska)
{
    dohvati_logger().critical_s_greskom(greska, QStringLiteral("NEUHVAĆENA IZNIMKA — aplikacija se ruši"));
}

Logger* postavi_logiranje()
{
    QString put;
    try {
        const QString mapa_baze = QFileInfo(get_db_path()).absolutePath();
        // mkdir also returns false when the folder exists, so its result is ignored and a truly
        // missing folder shows up when the file is opened.
        QDir(mapa_baze).mkdir(QStringLiteral("logs"));
        put = mapa_baze + QStringLiteral("/logs/brivo.log");
    } catch (const std::runtime_error&) {
        return nullptr;
    }
    Logger& logger = dohvati_logger();
    auto novi = std::make_shared<DatotecniIzlaz>(put);
    {
        QMutexLocker lock(&izlaz_lock());
        // The old output is closed and detached before the new one opens, so a failed open leaves
        // no output at all.
        if (izlaz())
            izlaz()->zatvori();
        izlaz().reset();
    }
    if (!novi->otvori())
        return nullptr;
    {
        QMutexLocker lock(&izlaz_lock());
        izlaz() = novi;
    }
    // The hooks go in only once there is an output to receive their records.
    _postavi_excepthook(logger);
    logger.info(QStringLiteral("=== Brivo pokrenuta ==="));
    return &logger;
}

void ugasi_logiranje()
{
    std::shared_ptr<DatotecniIzlaz> stari;
    {
        QMutexLocker lock(&izlaz_lock());
        // Detached under the lock and closed outside it, so new records find no output while the
        // old file is being closed.
        stari = std::move(izlaz());
        izlaz().reset();
    }
    if (stari)
        stari->zatvori();
}

}  // namespace brivo::core
