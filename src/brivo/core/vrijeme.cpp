/*
 * Converts stored UTC texts into local date-times, local days and display texts, and a local day
 * back into the UTC text of its start. Both readers of stored moments go through lokalni_trenutak,
 * which trims the value, parses it with procitaj_trenutak and moves the UTC result into the
 * system's time zone. iso_datum_u_prikaz parses by itself, accepts one-digit months and days, and
 * shifts nothing between zones. Unreadable input is not an error: the text functions hand back the
 * trimmed text, and utc_u_lokalni_datum gives no value.
 */
#include "brivo/core/vrijeme.h"

#include <QTime>
#include <QTimeZone>

#include "brivo/core/tekst_unicode.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

namespace {

bool je_znamenka(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads exactly n ASCII digits at i.
bool broj(QStringView t, qsizetype i, int n, int* izlaz)
{
    // Checking the length first lets callers ask for digits past the end of the text and simply
    // get false; izlaz is then left untouched.
    if (i + n > t.size())
        return false;
    int v = 0;
    for (int k = 0; k < n; ++k) {
        const QChar c = t[i + k];
        if (!je_znamenka(c))
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    *izlaz = v;
    return true;
}

std::optional<QDate> iso_dan_strogo(QStringView t)
{
    int g = 0, m = 0, d = 0;
    // The length test has to stay first, because t[4] and t[7] are read without any further bounds
    // check.
    if (t.size() != 10 || !broj(t, 0, 4, &g) || t[4] != u'-' || !broj(t, 5, 2, &m) || t[7] != u'-' || !broj(t, 8, 2, &d))
        return std::nullopt;
    if (g < 1)
        return std::nullopt;
    const QDate dan(g, m, d);
    if (!dan.isValid())
        return std::nullopt;
    return dan;
}

// The ISO 8601 moment reading: a date alone, or date, one separator
// character and a time of day with an optional fraction and offset. A moment
// without an offset is UTC.
std::optional<QDateTime> procitaj_trenutak(QStringView t)
{
    const auto dan = iso_dan_strogo(t.left(10));
    if (!dan)
        return std::nullopt;
    if (t.size() == 10)
        return QDateTime(*dan, QTime(0, 0), QTimeZone::utc());
    // After the date, the shortest accepted tail is a separator and a two-digit hour, 13
    // characters in all; 11 or 12 characters are refused.
    if (t.size() < 13)
        return std::nullopt;
    qsizetype i = 11;  // t[10] is the separator, whatever it is
    int sat = 0, minuta = 0, sekunda = 0, mikro = 0;
    if (!broj(t, i, 2, &sat))
        return std::nullopt;
    i += 2;
    // Minutes, seconds and fraction are nested because each may appear only after the one before
    // it. Whatever is left unread at i must then be an offset.
    if (i < t.size() && t[i] == u':') {
        if (!broj(t, i + 1, 2, &minuta))
            return std::nullopt;
        i += 3;
        if (i < t.size() && t[i] == u':') {
            if (!broj(t, i + 1, 2, &sekunda))
                return std::nullopt;
            i += 3;
            if (i < t.size() && (t[i] == u'.' || t[i] == u',')) {
                ++i;
                int n = 0;
                while (i < t.size() && je_znamenka(t[i])) {
                    // Digits after the sixth are consumed but ignored, which also keeps mikro
                    // below one million.
                    if (n < 6)
                        mikro = mikro * 10 + (t[i].unicode() - u'0');
                    ++n;
                    ++i;
                }
                if (n == 0)
                    return std::nullopt;
                // Scales a short fraction up to microseconds: ".5" gives 5 with n = 1, and five
                // multiplications make it 500000, which becomes 500 ms below.
                for (int k = n; k < 6; ++k)
                    mikro *= 10;
            }
        }
    }
    int pomak_sekundi = 0;
    if (i < t.size()) {
        if (t[i] != u'+' && t[i] != u'-')
            return std::nullopt;
        const int predznak = t[i] == u'-' ? -1 : 1;
        ++i;
        int ph = 0, pm = 0;
        if (!broj(t, i, 2, &ph))
            return std::nullopt;
        i += 2;
        // The minutes of the offset and their colon are optional, so "+02", "+0200" and "+02:00"
        // all mean 7200 seconds.
        if (i < t.size()) {
            if (t[i] == u':')
                ++i;
            if (!broj(t, i, 2, &pm))
                return std::nullopt;
            i += 2;
        }
        if (i != t.size() || ph > 23 || pm > 59)
            return std::nullopt;
        pomak_sekundi = predznak * (ph * 3600 + pm * 60);
    }
    // broj lets any two digits through, so the ranges are enforced here: "24:00" and a seconds
    // value of 60 are refused.
    if (sat > 23 || minuta > 59 || sekunda > 59)
        return std::nullopt;
    const QTime vrijeme(sat, minuta, sekunda, mikro / 1000);
    const QDateTime u_pomaku(*dan, vrijeme, QTimeZone(pomak_sekundi));
    // The time was read as wall-clock time at its offset, so "08:30+02:00" leaves here as 06:30
    // UTC.
    return u_pomaku.toUTC();
}

// Fills obrezano before parsing, so a caller still has the trimmed text when no moment comes back.
// For a missing value obrezano is not touched.
std::optional<QDateTime> lokalni_trenutak(const QVariant& vrijednost, QString* obrezano)
{
    if (!vrijednost.isValid() || vrijednost.isNull())
        return std::nullopt;
    *obrezano = obrezi(vrijednost.toString());
    if (obrezano->isEmpty())
        return std::nullopt;
    QString t = *obrezano;
    // The parser knows only signed numeric offsets, so the UTC mark is rewritten as a zero offset
    // first.
    t.replace(u"Z"_s, u"+00:00"_s);
    const auto utc = procitaj_trenutak(t);
    if (!utc)
        return std::nullopt;
    return utc->toLocalTime();
}

QString dvije(int n) { return QString::number(n).rightJustified(2, u'0'); }

}  // namespace

QString oblikuj_datum_vrijeme(const QDateTime& tr, const QString& uzorak)
{
    QString r;
    r.reserve(uzorak.size() + 8);
    const QDate d = tr.date();
    const QTime v = tr.time();
    for (qsizetype i = 0; i < uzorak.size(); ++i) {
        if (uzorak[i] == u'%' && i + 1 < uzorak.size()) {
            const QChar s = uzorak[i + 1];
            QString dio;
            if (s == u'd')
                dio = dvije(d.day());
            else if (s == u'm')
                dio = dvije(d.month());
            else if (s == u'Y')
                dio = QString::number(d.year()).rightJustified(4, u'0');
            else if (s == u'H')
                dio = dvije(v.hour());
            else if (s == u'M')
                dio = dvije(v.minute());
            else if (s == u'S')
                dio = dvije(v.second());
            // A null dio means the letter after the percent sign is unknown. The percent sign is
            // then copied like any other character and the letter follows in the next round, so
            // "%x" stays "%x".
            if (!dio.isNull()) {
                r += dio;
                ++i;
                continue;
            }
        }
        r += uzorak[i];
    }
    return r;
}

QString utc_u_lokalno(const QVariant& vrijednost, const QString& format_prikaza)
{
    QString obrezano;
    const auto lokalno = lokalni_trenutak(vrijednost, &obrezano);
    if (!lokalno)
        return obrezano;
    return oblikuj_datum_vrijeme(*lokalno, format_prikaza);
}

std::optional<QDate> utc_u_lokalni_datum(const QVariant& vrijednost)
{
    QString obrezano;
    const auto lokalno = lokalni_trenutak(vrijednost, &obrezano);
    if (!lokalno)
        return std::nullopt;
    return lokalno->date();
}

QString iso_datum_u_prikaz(const QVariant& vrijednost)
{
    if (!vrijednost.isValid() || vrijednost.isNull())
        return {};
    const QString t = obrezi(vrijednost.toString());
    const QStringView prvih = QStringView(t).left(10);
    // "%Y-%m-%d": four-digit year, month and day of one or two digits
    int g = 0;
    // broj fails on fewer than four characters, and the size test guards index 4.
    if (!broj(prvih, 0, 4, &g) || prvih.size() < 5 || prvih[4] != u'-')
        return t;
    qsizetype i = 5;
    // Takes at most two digits and moves i past them. In "2026-123-1" it reads month 12, and the 3
    // found where a hyphen is needed makes the whole text come back unchanged.
    auto jedan_ili_dva = [&](int* izlaz) {
        int n = 0, v = 0;
        while (n < 2 && i < prvih.size() && je_znamenka(prvih[i])) {
            v = v * 10 + (prvih[i].unicode() - u'0');
            ++n;
            ++i;
        }
        *izlaz = v;
        return n > 0;
    };
    int m = 0, d = 0;
    if (!jedan_ili_dva(&m) || i >= prvih.size() || prvih[i] != u'-')
        return t;
    ++i;
    // The day must end exactly where the ten-character cut ends. "2026-9-1" becomes "01.09.2026.",
    // but the same day followed by a time is returned as it came.
    if (!jedan_ili_dva(&d) || i != prvih.size() || g < 1)
        return t;
    const QDate dan(g, m, d);
    if (!dan.isValid())
        return t;
    return oblikuj_datum_vrijeme(QDateTime(dan, QTime(0, 0)), u"%d.%m.%Y."_s);
}

QString pocetak_lokalnog_dana_u_utc(const QDate& dan)
{
    // Midnight is taken in local time and converted afterwards, so the result usually falls on the
    // previous UTC day east of Greenwich: at two hours ahead, 2026-07-01 gives "2026-06-30
    // 22:00:00".
    const QDateTime ponoc(QDate(dan.year(), dan.month(), dan.day()), QTime(0, 0), Qt::LocalTime);
    return oblikuj_datum_vrijeme(ponoc.toUTC(), u"%Y-%m-%d %H:%M:%S"_s);
}

}  // namespace brivo::core
