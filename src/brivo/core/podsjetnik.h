#pragma once

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// The reminders to publish a changed price list in time; the home page and
// the export page both take their wording from here.
namespace brivo::core {

inline const QString IZVOR_ROKA = QStringLiteral("Pravilnik o načinu objave cjenika proizvoda, NN 132/2026, čl. 3. st. 5.");
inline const QString SAVJET_NAJAVA = QStringLiteral(
    "Promjenu koju znate unaprijed unesite s datumom \u201Evrijedi od\u201D i cjenik izvezite i objavite taj dan ujutro.");

// The general reminder; rok_sat is inserted as the caller holds it. The empty
// text when there is neither a product nor a service.
QString tekst_podsjetnika(const QString& rok_sat, bool ima_proizvoda, bool ima_usluga);

// The deadline of the earliest unpublished change, or that it has passed.
// sada is a local date-time (default: Sat::sada()); the clock is read only
// when there is a change.
QString tekst_roka(const std::optional<QDate>& najranija_promjena, const QVariant& rok_sat,
                   const std::optional<QDateTime>& sada = std::nullopt);

}  // namespace brivo::core
