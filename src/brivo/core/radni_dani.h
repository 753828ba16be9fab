#pragma once

#include <array>
#include <memory>
#include <optional>

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QTime>
#include <QVariant>

#include "brivo/core/greska.h"

// The Croatian calendar of public holidays and working days, and the
// publication deadline of a price change. Saturday is a working day: shops
// are open on it, so a deadline counted in working days never ends up later
// than the real one. Days of the week are numbered Monday 0 to Sunday 6.
namespace brivo::core {

// A year or a day outside the years 1 to 9999.
class NevaljaniDatum : public Greska {
public:
    using Greska::Greska;
};

using SkupBlagdana = std::shared_ptr<const QSet<QDate>>;

// Easter Sunday (Gregorian, Meeus/Jones/Butcher).
QDate uskrs(int godina);
// The holidays and non-working days of the year. The sets of the 16 most
// recently requested years are kept; callers share them and never change them.
SkupBlagdana blagdani(int godina);
bool je_radni_dan(const QDate& dan);
// The first working day strictly after dan.
QDate sljedeci_radni_dan(const QDate& dan);

inline const std::array<QString, 7> _DANI = {
    QStringLiteral("ponedjeljak"), QStringLiteral("utorak"), QStringLiteral("srijeda"), QStringLiteral("četvrtak"),
    QStringLiteral("petak"),       QStringLiteral("subota"), QStringLiteral("nedjelja")};

// The configured deadline hour "HH:MM" as a time of day; 11:00 whenever it
// cannot be read, so a bad setting never leaves a deadline undefined.
QTime _sat(const QVariant& vrijednost);

// Deadlines are local wall-clock values (Qt::LocalTime): the day of the
// change at the deadline hour, never moved off a Sunday or a holiday.
QDateTime rok_na_dan_izmjene(const QDate& dan_promjene, const QVariant& rok_sat = QStringLiteral("11:00"));
// The deadline under the earlier draft of the rule: the next working day.
QDateTime rok_objave(const QDate& dan_promjene, const QVariant& rok_sat = QStringLiteral("11:00"));
// "subota 17. 10. 2026. do 11:00"
QString rok_kao_tekst(const QDateTime& rok);

}  // namespace brivo::core
