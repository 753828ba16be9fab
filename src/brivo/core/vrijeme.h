#pragma once

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Stored moments are UTC texts "YYYY-MM-DD HH:MM:SS" without a zone. They are
// turned into local time only for display and for the local day of an entry,
// each with the offset in force at that very moment (never today's offset),
// so a summer entry at 06:30 UTC shows as 08:30.
namespace brivo::core {

// strftime-like pattern with %d %m %Y %H %M %S; everything else is copied.
inline const QString FORMAT_DATUM_VRIJEME = QStringLiteral("%d.%m.%Y. %H:%M");

// The stored moment in local time, written with the pattern. "" for no value
// or blanks; the trimmed text itself when it cannot be read as a moment.
QString utc_u_lokalno(const QVariant& vrijednost, const QString& format_prikaza = FORMAT_DATUM_VRIJEME);

// An ISO day (anything may follow the tenth character) as "10.09.2026.".
// "" for no value; the trimmed text itself when it holds no valid day.
QString iso_datum_u_prikaz(const QVariant& vrijednost);

// The local calendar day of a stored moment; the same day SQLite's
// date(x, 'localtime') gives. No value for no value or an unreadable text.
std::optional<QDate> utc_u_lokalni_datum(const QVariant& vrijednost);

// The UTC moment at which the local day begins, in the stored form, so that
// it compares with stored moments as plain text.
QString pocetak_lokalnog_dana_u_utc(const QDate& dan);

// Writes a date-time with the strftime-like pattern above.
QString oblikuj_datum_vrijeme(const QDateTime& trenutak, const QString& uzorak);

}  // namespace brivo::core
