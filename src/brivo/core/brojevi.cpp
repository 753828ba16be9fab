/*
 * Recognises integer values by the type a QVariant holds, and reads signed decimal text with a cap
 * in place of overflow.
 */
#include "brivo/core/brojevi.h"

#include <QMetaType>

namespace brivo::core {

bool je_cijeli_tip(const QVariant& vrijednost)
{
    switch (vrijednost.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

std::optional<qint64> cijeli_s_predznakom(QStringView tekst, qint64 granica)
{
    qsizetype i = 0;
    bool negativan = false;
    if (i < tekst.size() && (tekst[i] == u'+' || tekst[i] == u'-')) {
        negativan = tekst[i] == u'-';
        ++i;
    }
    if (i >= tekst.size())
        return std::nullopt;
    qint64 v = 0;
    for (; i < tekst.size(); ++i) {
        if (tekst[i] < u'0' || tekst[i] > u'9')
            return std::nullopt;
        const int znamenka = tekst[i].unicode() - u'0';
        // Both tests come before the multiplication, so v cannot pass granica: with granica 100, v
        // = 10 and the digit 5, 100 > 95 gives 100. The loop goes on after that, because a later
        // character that is no digit must still reject the text.
        v = v > granica / 10 || v * 10 > granica - znamenka ? granica : v * 10 + znamenka;
    }
    return negativan ? -v : v;
}

}  // namespace brivo::core
