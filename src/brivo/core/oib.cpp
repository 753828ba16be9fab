/*
 * Validates an OIB in steps, from presence through digits and length to the check digit, and
 * reports the first rule broken.
 */
#include "brivo/core/oib.h"

#include "brivo/core/tekst_unicode.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

bool _samo_ascii_znamenke(const QString& vrijednost)
{
    if (vrijednost.isEmpty())
        return false;
    for (const QChar c : vrijednost)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The text must already be checked for digits. The remainder r stays between 1 and 10, so k is 1
// to 10 and 10 is written as 0. For "1234567890" r ends at 8, which gives 3.
int kontrolna_znamenka(const QString& prvih_deset)
{
    int r = 10;
    for (const QChar c : prvih_deset) {
        r = (r + (c.unicode() - u'0')) % 10;
        if (r == 0)
            r = 10;
        r = (2 * r) % 11;
    }
    const int k = 11 - r;
    return k == 10 ? 0 : k;
}

QString provjeri_oib(const QVariant& oib)
{
    const QString t = obrezi(oib.isValid() && !oib.isNull() ? oib.toString() : QString());
    if (t.isEmpty())
        return u"OIB je obavezan."_s;
    if (!_samo_ascii_znamenke(t))
        return u"OIB smije sadržavati samo znamenke."_s;
    if (t.size() != 11)
        return u"OIB mora imati točno 11 znamenki."_s;
    // The length check above makes the index 10 valid.
    if (kontrolna_znamenka(t.left(10)) != t[10].unicode() - u'0')
        return u"OIB nije ispravan — provjerite je li broj točno prepisan (pogrešna kontrolna znamenka)."_s;
    return {};
}

bool valjan_oib(const QVariant& oib)
{
    if (!oib.isValid() || oib.isNull() || oib.toString().isEmpty())
        return false;
    return provjeri_oib(oib).isEmpty();
}

}  // namespace brivo::core
