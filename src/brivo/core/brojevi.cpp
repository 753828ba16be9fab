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

}  // namespace brivo::core
