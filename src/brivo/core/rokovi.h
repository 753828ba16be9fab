#pragma once

#include <optional>

#include <QDate>
#include <QString>
#include <QVariant>

// The one line about the day from which the price-display rules apply, shown
// in the status bar and on the home page alike.
namespace brivo::core {

inline const QString _PRAVILA = QStringLiteral("Pravilnici o baznoj cijeni i objavi cjenika (NN 132/2026)");

// vrijednost_roka is the stored ISO day; danas defaults to today's local date
// (Sat::danas()). The empty text for no value or a text that is no ISO date.
QString formatiraj_odbrojavanje(const QVariant& vrijednost_roka, std::optional<QDate> danas = std::nullopt);

// An ISO 8601 calendar date: "YYYY-MM-DD", "YYYYMMDD" or a week date
// ("YYYY-Www-D", "YYYYWwwD", "YYYY-Www", "YYYYWww"); nothing else around it.
std::optional<QDate> procitaj_iso_datum(const QString& tekst);

}  // namespace brivo::core
