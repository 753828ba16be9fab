/*
 * Composes the general publishing reminder and the message on a concrete deadline, both from
 * shared wording.
 */
#include "brivo/core/podsjetnik.h"

#include "brivo/core/radni_dani.h"
#include "brivo/core/sat.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

QString tekst_podsjetnika(const QString& rok_sat, bool ima_proizvoda, bool ima_usluga)
{
    if (!ima_proizvoda && !ima_usluga)
        return {};
    return u"Kad se cijena promijeni, izmijenjeni cjenik objavite najkasnije do "_s + rok_sat
           + u" na dan od kojeg nova cijena vrijedi ("_s + IZVOR_ROKA + u"). "_s + SAVJET_NAJAVA;
}

QString tekst_roka(const std::optional<QDate>& najranija_promjena, const QVariant& rok_sat,
                   const std::optional<QDateTime>& sada)
{
    if (!najranija_promjena)
        return {};
    const QDateTime rok = rok_na_dan_izmjene(*najranija_promjena, rok_sat);
    QDateTime sad = sada.value_or(Sat::sada());
    // The deadline is compared by its date and time fields, so a moment in another time zone must
    // first be turned into local time.
    if (sad.timeSpec() != Qt::LocalTime)
        sad = sad.toLocalTime();
    // wall-clock values compared field by field, as the user's clock shows them
    const bool proslo = sad.date() > rok.date() || (sad.date() == rok.date() && sad.time() > rok.time());
    // The deadline moment itself is still in time: with a deadline of 11:00, exactly 11:00:00 is
    // not late, but one second after is.
    if (proslo)
        return u"Rok za objavu je prošao ("_s + rok_kao_tekst(rok) + u") — objavite cjenik odmah. "_s + SAVJET_NAJAVA;
    return u"Rok za objavu: "_s + rok_kao_tekst(rok) + u'.';
}

}  // namespace brivo::core
