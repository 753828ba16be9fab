/*
 * Reads a stored ISO day strictly and words the countdown to it. procitaj_iso_datum() tries the
 * calendar forms first, then the week forms, and gives no value for anything else.
 * formatiraj_odbrojavanje() turns that into an empty line, or picks one of three sentences by the
 * sign of the day difference.
 */
#include "brivo/core/rokovi.h"

#include "brivo/core/oblikovanje.h"
#include "brivo/core/sat.h"
#include "brivo/core/vrijeme.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

namespace {

// Succeeds only if n ASCII digits stand at od, and writes *izlaz only then. The length check comes
// first, so callers may pass a position past the end.
bool znamenke(const QString& t, qsizetype od, qsizetype n, int* izlaz)
{
    if (od + n > t.size())
        return false;
    int v = 0;
    for (qsizetype i = od; i < od + n; ++i) {
        if (t[i] < u'0' || t[i] > u'9')
            return false;
        v = v * 10 + (t[i].unicode() - u'0');
    }
    *izlaz = v;
    return true;
}

std::optional<QDate> u_kalendaru(const QDate& d)
{
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return std::nullopt;
    return d;
}

// Monday of ISO week 1 is the Monday of the week that holds 4 January.
std::optional<QDate> iz_tjedna(int godina, int tjedan, int dan)
{
    if (godina < 1 || tjedan < 1 || dan < 1 || dan > 7)
        return std::nullopt;
    const QDate cetvrti(godina, 1, 4);
    // Qt numbers Monday 1 to Sunday 7. In 2026, 4 January is a Sunday, so the shift is 1 - 7 = -6
    // and week 1 starts on 29 December 2025.
    const QDate prvi_ponedjeljak = cetvrti.addDays(1 - cetvrti.dayOfWeek());
    // a year has 53 weeks when 28 December falls in week 53
    if (tjedan > QDate(godina, 12, 28).weekNumber())
        return std::nullopt;
    // The last week of year 9999 runs into year 10000, so a valid week number can still end in no
    // value.
    return u_kalendaru(prvi_ponedjeljak.addDays((tjedan - 1) * 7 + (dan - 1)));
}

}  // namespace

std::optional<QDate> procitaj_iso_datum(const QString& t)
{
    int g = 0, m = 0, d = 0, w = 0;
    if (!znamenke(t, 0, 4, &g))
        return std::nullopt;
    if (t.size() == 10 && t[4] == u'-' && t[7] == u'-' && znamenke(t, 5, 2, &m) && znamenke(t, 8, 2, &d))
        return g >= 1 ? u_kalendaru(QDate(g, m, d)) : std::nullopt;
    // The tail is read as one number: 1117 splits into month 11 and day 17. "2026W471" and
    // "2026-W47" are also eight characters long, but fail the digit test and fall through to the
    // week forms.
    if (t.size() == 8 && znamenke(t, 4, 4, &m))
        return g >= 1 ? u_kalendaru(QDate(g, m / 100, m % 100)) : std::nullopt;
    // week dates
    qsizetype i = 4;
    const bool crtice = i < t.size() && t[i] == u'-';
    if (crtice)
        ++i;
    if (i >= t.size() || t[i] != u'W' || !znamenke(t, i + 1, 2, &w))
        return std::nullopt;
    i += 3;
    if (i == t.size())
        return iz_tjedna(g, w, 1);
    if (crtice) {
        if (t[i] != u'-')
            return std::nullopt;
        ++i;
    }
    // Exactly one digit may remain. Hyphens must be used throughout or not at all: "2026W47-1"
    // fails here and "2026-W471" fails in the check above.
    if (i + 1 != t.size() || !znamenke(t, i, 1, &d))
        return std::nullopt;
    return iz_tjedna(g, w, d);
}

QString formatiraj_odbrojavanje(const QVariant& vrijednost_roka, std::optional<QDate> danas)
{
    if (!vrijednost_roka.isValid() || vrijednost_roka.isNull())
        return {};
    const QString tekst = vrijednost_roka.toString();
    if (tekst.isEmpty())
        return {};
    const auto dan = procitaj_iso_datum(tekst);
    if (!dan)
        return {};
    const QDate danasnji = danas.value_or(Sat::danas());
    const qint64 razlika = danasnji.daysTo(*dan);
    const QString prikaz = oblikuj_datum_vrijeme(QDateTime(*dan, QTime(0, 0)), u"%d.%m.%Y."_s);
    if (razlika > 0)
        return _PRAVILA + u" primjenjuju se od "_s + prikaz + u" — još "_s + broj_dana(razlika);
    if (razlika == 0)
        return _PRAVILA + u" na snazi su od danas ("_s + prikaz + u')';
    return _PRAVILA + u" na snazi su od "_s + prikaz;
}

}  // namespace brivo::core
