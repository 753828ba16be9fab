#pragma once

#include <exception>
#include <type_traits>

#include <QString>
#include <QStringList>
#include <QVariant>

// The application log: one logger "brivo" writing to logs/brivo.log beside the
// database, and child loggers ("brivo.baza", "brivo.backup", ...) whose records
// go to the same file. A child may be taken before set-up; until set-up has
// run (or when it failed) records go nowhere.
//
// Messages carry "%s" placeholders filled in order from the further values.
// A value is never read as a format: "%s" inside a value stays as it is.
namespace brivo::core {

enum class Razina { Debug = 10, Info = 20, Warning = 30, Error = 40, Critical = 50 };

class Logger {
public:
    const QString& ime() const { return _ime; }

    template <typename... A> void debug(const QString& poruka, const A&... v) { _zapisi(Razina::Debug, {}, poruka, {_tekst(v)...}); }
    template <typename... A> void info(const QString& poruka, const A&... v) { _zapisi(Razina::Info, {}, poruka, {_tekst(v)...}); }
    template <typename... A> void warning(const QString& poruka, const A&... v) { _zapisi(Razina::Warning, {}, poruka, {_tekst(v)...}); }
    template <typename... A> void error(const QString& poruka, const A&... v) { _zapisi(Razina::Error, {}, poruka, {_tekst(v)...}); }
    template <typename... A> void critical(const QString& poruka, const A&... v) { _zapisi(Razina::Critical, {}, poruka, {_tekst(v)...}); }

    // The same with an error attached: its description and trace follow the
    // message line. Pass std::current_exception() inside a catch block.
    template <typename... A> void warning_s_greskom(std::exception_ptr g, const QString& poruka, const A&... v) { _zapisi(Razina::Warning, g, poruka, {_tekst(v)...}); }
    template <typename... A> void error_s_greskom(std::exception_ptr g, const QString& poruka, const A&... v) { _zapisi(Razina::Error, g, poruka, {_tekst(v)...}); }
    template <typename... A> void critical_s_greskom(std::exception_ptr g, const QString& poruka, const A&... v) { _zapisi(Razina::Critical, g, poruka, {_tekst(v)...}); }

    explicit Logger(QString ime) : _ime(std::move(ime)) {}

private:
    template <typename T> static QString _tekst(const T& v)
    {
        if constexpr (std::is_convertible_v<const T&, QString>)
            return QString(v);
        else if constexpr (std::is_arithmetic_v<T>)
            return QString::number(v);
        else if constexpr (std::is_same_v<T, std::string>)
            return QString::fromStdString(v);
        else
            return QVariant::fromValue(v).toString();
    }
    void _zapisi(Razina razina, std::exception_ptr greska, const QString& poruka, const QStringList& vrijednosti);

    QString _ime;
};

// The logger of that name from the one process-wide registry ("brivo" or a child "brivo.x").
Logger& dohvati_logger(const QString& ime);
// The logger "brivo", whether set up or not.
Logger& dohvati_logger();

// Sets up logs/brivo.log with rotation and the uncaught-error hook. Returns the
// logger "brivo", or nullptr when set-up failed (then the program runs without a log).
Logger* postavi_logiranje();

// Flushes and closes every log file (before a forced exit).
void ugasi_logiranje();

// Installs, over whatever handles them now, the hook that logs an error nothing
// caught (std::terminate) and a fatal Qt message at CRITICAL through `logger`
// before handing over to the previous handler. postavi_logiranje() calls it.
void _postavi_excepthook(Logger& logger);

// Logs `greska` at CRITICAL as "NEUHVAĆENA IZNIMKA — aplikacija se ruši" with
// its description and chain of causes; for an error that escaped the entry point.
void zabiljezi_neuhvacenu_iznimku(std::exception_ptr greska);

// Description of an error, one line per error in its chain of nested causes:
// "<type>: <what()>", the causes indented under "Uzrok: ".
QString opis_greske(std::exception_ptr greska);

// Bounds of logs/brivo.log: rotated before a record would make it reach
// _MAX_BAJTOVA bytes; _BROJ_BACKUPA older files are kept.
inline constexpr qint64 _MAX_BAJTOVA = 1000000;
inline constexpr int _BROJ_BACKUPA = 3;

// The message with its "%s" placeholders filled in order; extra placeholders stay.
QString popuni_poruku(const QString& poruka, const QStringList& vrijednosti);

}  // namespace brivo::core
