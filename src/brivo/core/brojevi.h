#pragma once

#include <QVariant>

// Small rules for numbers shared by the database layer, the amounts and the
// export formats.
namespace brivo::core {

// Whether the value is held as one of C++'s integer types (a bool is not
// counted: each caller decides what a bool means to it).
bool je_cijeli_tip(const QVariant& vrijednost);

}  // namespace brivo::core
