#pragma once

#include <QString>
#include <QVariant>

// The Croatian personal identification number: eleven ASCII digits, the last
// a check digit over the first ten (ISO 7064, MOD 11,10). The check is strict:
// only white space at the ends is dropped; a blank, a hyphen or an "HR"
// prefix makes the number invalid rather than being cleaned away.
namespace brivo::core {

// The empty text for a valid OIB, else one sentence for the user.
QString provjeri_oib(const QVariant& oib);
bool valjan_oib(const QVariant& oib);
// The check digit (0 to 9) over a text of ASCII digits.
int kontrolna_znamenka(const QString& prvih_deset);
bool _samo_ascii_znamenke(const QString& vrijednost);

}  // namespace brivo::core
