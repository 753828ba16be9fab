#pragma once

#include <QString>
#include <QVariant>

// How amounts and day counts are written for people: decimal comma, exactly
// two decimals, no thousands separator. The CSV and XML writers keep their
// decimal point and never come here.
namespace brivo::core {

// An amount with a decimal comma and, when given, a blank and the currency
// ("4,29 €"). Accepts no value, a text, an integer, a double or an Iznos.
// No value and the empty text give the empty text; a value that is no
// amount comes back as its own text, without the currency, so a screen
// shows what was stored instead of breaking.
QString cijena_hr(const QVariant& vrijednost, const QString& valuta = QString());

// The number with the noun form that goes with it: "1 dan", "21 dan", "11 dana".
QString broj_dana(qint64 n);

}  // namespace brivo::core
