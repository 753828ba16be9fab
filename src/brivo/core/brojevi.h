#pragma once

#include <optional>

#include <QStringView>
#include <QVariant>

// Small rules for numbers shared by the database layer, the amounts and the
// export formats.
namespace brivo::core {

// Whether the value is held as one of C++'s integer types (a bool is not
// counted: each caller decides what a bool means to it).
bool je_cijeli_tip(const QVariant& vrijednost);

// A decimal integer written as an optional sign and one or more ASCII digits,
// nothing else (no blanks). A magnitude above `granica` (not negative) is read
// as `granica`, so any number of digits is safe; no value for anything else.
std::optional<qint64> cijeli_s_predznakom(QStringView tekst, qint64 granica);

}  // namespace brivo::core
