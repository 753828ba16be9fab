#include "brivo/core/kontakt.h"

#include "brivo/core/sat.h"
#include "brivo/postavke_izgradnje.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

const QString AUTOR = QString::fromUtf8(izgradnja::AUTOR);
const QString EMAIL = QString::fromUtf8(izgradnja::EMAIL_PODRSKE);
const QString TELEFON = QString::fromUtf8(izgradnja::TELEFON);
const QString URL_USLUGA = QString::fromUtf8(izgradnja::URL_USLUGA);
const QString MAILTO_POMOC = u"mailto:"_s + QString::fromUtf8(izgradnja::EMAIL_PODRSKE)
                             + u"?subject=Brivo%20-%20pomo%C4%87"_s;

const QDate AKCIJA_POMOCI_DO(2026, 11, 17);

bool akcija_pomoci_vrijedi(std::optional<QDate> danas)
{
    return (danas ? *danas : Sat::danas()) <= AKCIJA_POMOCI_DO;
}

}  // namespace brivo::core
