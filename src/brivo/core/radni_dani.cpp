/*
 * Decides which days are working days and turns the day of a price change into a deadline and its
 * Croatian text. Easter is computed for the year, the movable holidays are counted from it, and
 * the resulting set is cached per year for je_radni_dan(). sljedeci_radni_dan() steps through that
 * test day by day. The two deadline functions differ only in the day they pick; both read the hour
 * through _sat() and build the moment in na_lokalnom_satu().
 */
#include "brivo/core/radni_dani.h"

#include <list>
#include <mutex>
#include <utility>

#include <QStringList>

#include "brivo/core/brojevi.h"
#include "brivo/core/tekst_unicode.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

namespace {

constexpr size_t KAPACITET_PRIRUCNE = 16;

void provjeri_godinu(int godina)
{
    if (godina < 1 || godina > 9999)
        throw NevaljaniDatum(u"Godina %1 je izvan kalendara (1 do 9999)."_s.arg(godina));
}

void provjeri_dan(const QDate& dan)
{
    if (!dan.isValid() || dan.year() < 1 || dan.year() > 9999)
        throw NevaljaniDatum(u"Datum je izvan kalendara (godine 1 do 9999)."_s);
}

int dan_u_tjednu(const QDate& dan) { return dan.dayOfWeek() - 1; }

SkupBlagdana izracunaj_blagdane(int godina)
{
    const QDate e = uskrs(godina);
    // Three dates move with Easter: the Sunday, the Monday after it and the day 60 days later.
    // With Easter on 5 April the last one is 4 June. Two entries may coincide: Easter on 31 March
    // puts day 60 on 30 May, already a fixed holiday, and the set then holds 13 dates instead of
    // 14.
    return std::make_shared<const QSet<QDate>>(QSet<QDate>{
        QDate(godina, 1, 1), QDate(godina, 1, 6), e, e.addDays(1), e.addDays(60), QDate(godina, 5, 1),
        QDate(godina, 5, 30), QDate(godina, 6, 22), QDate(godina, 8, 5), QDate(godina, 8, 15),
        QDate(godina, 11, 1), QDate(godina, 11, 18), QDate(godina, 12, 25), QDate(godina, 12, 26)});
}

// Read as a decimal integer: blanks around it, an optional sign, ASCII digits.
std::optional<int> cijeli_broj(QStringView dio)
{
    const auto v = cijeli_s_predznakom(obrezi(dio), 1'000'000);
    if (!v)
        return std::nullopt;
    return static_cast<int>(*v);
}

QString bez_vodece_nule(int n) { return QString::number(n); }

// A local wall-clock value. An hour that the spring clock change skips
// (02:00 to 03:00) has no local moment; it is kept at that day's winter
// offset so that its day and hour stay as configured.
QDateTime na_lokalnom_satu(const QDate& dan, const QTime& vrijeme)
{
    QDateTime r(dan, vrijeme, Qt::LocalTime);
    // An invalid dan skips this and stays an invalid moment, for which rok_kao_tekst() returns the
    // empty text.
    if (!r.isValid() && dan.isValid())
        r = QDateTime(dan, vrijeme, Qt::OffsetFromUTC, QDateTime(dan, QTime(0, 0), Qt::LocalTime).offsetFromUtc());
    return r;
}

}  // namespace

QDate uskrs(int godina)
{
    provjeri_godinu(godina);
    const int y = godina;
    const int a = y % 19;
    const int b = y / 100;
    const int c = y % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    // The 32 keeps the operand from going negative (h is at most 29 and k at most 3), since %
    // would then give a negative remainder. For 2026: a = 12, h = 12, l = 2, m = 0, n = 128, so
    // the month is 128 / 31 = 4 and the day 128 % 31 + 1 = 5.
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = h + l - 7 * m + 114;
    return QDate(y, n / 31, n % 31 + 1);
}

SkupBlagdana blagdani(int godina)
{
    provjeri_godinu(godina);
    static std::mutex brava;
    static std::list<std::pair<int, SkupBlagdana>> nedavni;  // most recent first
    {
        const std::lock_guard zakljucano(brava);
        for (auto it = nedavni.begin(); it != nedavni.end(); ++it) {
            if (it->first == godina) {
                // Moves the node to the front without copying it, which keeps the least recently
                // used year at the back for eviction.
                nedavni.splice(nedavni.begin(), nedavni, it);
                return nedavni.front().second;
            }
        }
    }
    // Computed without the lock, so lookups of cached years need not wait. Two threads may compute
    // the same year; the search repeated under the lock keeps the list free of duplicates.
    SkupBlagdana skup = izracunaj_blagdane(godina);
    const std::lock_guard zakljucano(brava);
    for (const auto& [g, s] : nedavni)
        if (g == godina)
            return s;  // another thread was first
    nedavni.emplace_front(godina, skup);
    // Eviction drops only the cache's reference; a caller still holding the set keeps it alive.
    if (nedavni.size() > KAPACITET_PRIRUCNE)
        nedavni.pop_back();
    return skup;
}

bool je_radni_dan(const QDate& dan)
{
    provjeri_dan(dan);
    if (dan_u_tjednu(dan) == 6)
        return false;
    return !blagdani(dan.year())->contains(dan);
}

QDate sljedeci_radni_dan(const QDate& dan)
{
    provjeri_dan(dan);
    QDate d = dan.addDays(1);
    // The step from the last day of year 9999 leaves the calendar and throws here. Otherwise the
    // walk passes Sundays and holidays: from Thursday 24 December it skips the 25th, the 26th and
    // Sunday the 27th and returns Monday the 28th.
    provjeri_dan(d);
    while (!je_radni_dan(d)) {
        d = d.addDays(1);
        provjeri_dan(d);
    }
    return d;
}

QTime _sat(const QVariant& vrijednost)
{
    const QTime zadano(11, 0);
    const QString t = vrijednost.isValid() && !vrijednost.isNull() ? obrezi(vrijednost.toString()) : QString();
    const QStringList dijelovi = t.split(u':');
    // Parts after the second are ignored: "8:5:59" gives 08:05, while "8" and "24:00" give the
    // default.
    if (dijelovi.size() < 2)
        return zadano;
    const auto sat = cijeli_broj(dijelovi[0]);
    const auto minuta = cijeli_broj(dijelovi[1]);
    if (!sat || !minuta || *sat < 0 || *sat > 23 || *minuta < 0 || *minuta > 59)
        return zadano;
    return QTime(*sat, *minuta);
}

QDateTime rok_na_dan_izmjene(const QDate& dan_promjene, const QVariant& rok_sat)
{
    return na_lokalnom_satu(dan_promjene, _sat(rok_sat));
}

QDateTime rok_objave(const QDate& dan_promjene, const QVariant& rok_sat)
{
    // An invalid day throws NevaljaniDatum here, whereas rok_na_dan_izmjene() returns an invalid
    // moment for it.
    return na_lokalnom_satu(sljedeci_radni_dan(dan_promjene), _sat(rok_sat));
}

QString rok_kao_tekst(const QDateTime& rok)
{
    const QDate d = rok.date();
    const QTime v = rok.time();
    if (!d.isValid() || !v.isValid())
        return {};
    return _DANI[static_cast<size_t>(dan_u_tjednu(d))] + u' ' + bez_vodece_nule(d.day()) + u". "_s
           + bez_vodece_nule(d.month()) + u". "_s + QString::number(d.year()) + u". do "_s
           + QString::number(v.hour()).rightJustified(2, u'0') + u':' + QString::number(v.minute()).rightJustified(2, u'0');
}

}  // namespace brivo::core
