/*
 * Writes amounts and day counts for the screen, falling back to the stored text when an amount
 * cannot be parsed or rounded.
 */
#include "brivo/core/oblikovanje.h"

#include "brivo/core/iznos.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

QString cijena_hr(const QVariant& vrijednost, const QString& valuta)
{
    if (!vrijednost.isValid() || vrijednost.isNull())
        return {};
    const QString tekst = tekst_vrijednosti(vrijednost);
    if (vrijednost.metaType().id() == QMetaType::QString && tekst.isEmpty())
        return {};
    const auto broj = Iznos::iz_teksta(tekst);
    if (!broj)
        return tekst;
    const auto dvije = broj->na_dvije_decimale();
    if (!dvije)
        return tekst;
    QString r = dvije->je_konacan() ? dvije->pozicijski().replace(u'.', u',') : dvije->tekst();
    if (!valuta.isEmpty())
        r += u' ' + valuta;
    return r;
}

QString broj_dana(qint64 n)
{
    // Negating as unsigned keeps the smallest qint64 from overflowing.
    const quint64 m = n < 0 ? 0 - static_cast<quint64>(n) : static_cast<quint64>(n);
    // The last digit 1 takes the singular except after 11: 21 and 101 do, 111 does not.
    const bool jednina = m % 10 == 1 && m % 100 != 11;
    return QString::number(n) + (jednina ? u" dan"_s : u" dana"_s);
}

}  // namespace brivo::core
