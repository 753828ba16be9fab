/*
 * Chooses the identifier that represents the trader in file names and XML, from a settings record
 * read by key. The stored kind steers the choice: identifikator_za_naziv() returns a message
 * instead of an identifier when the kind is not set. pretpostavi_vrstu() works apart from this, on
 * the name alone.
 */
#include "brivo/core/subjekt.h"

#include <QRegularExpression>

#include "brivo/core/tekst_unicode.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

namespace {

const QRegularExpression& pravni_oblici()
{
    // The lookarounds keep a short form from matching inside a word: "Mlin doo" matches, "Voodoo"
    // does not. Dots are optional for d.o.o. and j.d.o.o., but the inner ones are required for
    // d.d., j.t.d. and k.d., so a bare "dd" is no match.
    static const QRegularExpression r(
        uR"((?<![a-zčćđšž])(j\.?\s?d\.?\s?o\.?\s?o|d\.?\s?o\.?\s?o|d\.\s?d|j\.\s?t\.\s?d|k\.\s?d)\.?(?![a-zčćđšž])|\b(udruga|zadruga|ustanova)\b)"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return r;
}

const QRegularExpression& fizicki_oblici()
{
    // Only the start of the word is anchored, so "obrtnik" matches as well as "obrt".
    static const QRegularExpression r(uR"(\b(obrt|opg|vl\.|vlasni(k|ca)))"_s,
                                      QRegularExpression::CaseInsensitiveOption
                                          | QRegularExpression::UseUnicodePropertiesOption);
    return r;
}

QString tekst_ili_prazno(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// A missing record, a missing key and a null value all give the empty text, so callers need one
// test only.
QString polje(const std::optional<QVariantMap>& zapis, const QString& ime)
{
    if (!zapis)
        return {};
    return tekst_ili_prazno(zapis->value(ime));
}

bool samo_ascii_znamenke_6_do_8(const QString& t)
{
    if (t.size() < 6 || t.size() > 8)
        return false;
    // Compared with '0' to '9' because QChar::isDigit() would also accept digits of other scripts.
    // The number stays text, so leading zeros survive.
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

}  // namespace

QString provjeri_maticni_broj(const QVariant& mb)
{
    const QString t = obrezi(tekst_ili_prazno(mb));
    if (t.isEmpty())
        return u"Upišite matični broj (obrt: matični broj obrta iz Obrtnog registra)."_s;
    if (!samo_ascii_znamenke_6_do_8(t))
        return u"Matični broj ima 6 do 8 znamenaka, bez razmaka i slova."_s;
    return {};
}

std::optional<QString> pretpostavi_vrstu(const QVariant& naziv_subjekta)
{
    const QString naziv = tekst_ili_prazno(naziv_subjekta);
    // Legal forms go first because a company name may hold a word from the other list: "Obrtni
    // centar d.o.o." is PRAVNA.
    if (pravni_oblici().match(naziv).hasMatch())
        return PRAVNA;
    if (fizicki_oblici().match(naziv).hasMatch())
        return FIZICKA;
    return std::nullopt;
}

std::pair<QString, QString> identifikacija_za_xml(const std::optional<QVariantMap>& podaci)
{
    // For a natural person the OIB slot stays empty even if an OIB is stored.
    if (polje(podaci, u"vrsta_subjekta"_s) == FIZICKA)
        return {QString(), obrezi(polje(podaci, u"maticni_broj"_s))};
    return {obrezi(polje(podaci, u"oib"_s)), QString()};
}

std::pair<std::optional<QString>, QString> identifikator_za_naziv(const std::optional<QVariantMap>& podaci)
{
    const QString vrsta = polje(podaci, u"vrsta_subjekta"_s);
    if (vrsta == PRAVNA) {
        const QString oib = obrezi(polje(podaci, u"oib"_s));
        if (!oib.isEmpty())
            return {oib, QString()};
        return {std::nullopt, u"Upišite OIB u Postavke → Podaci o poslovnom subjektu."_s};
    }
    if (vrsta == FIZICKA) {
        const QString mb = obrezi(polje(podaci, u"maticni_broj"_s));
        // An empty answer from provjeri_maticni_broj() means the form is valid. Five digits, such
        // as "12345", lead to the message and never reach a file name.
        if (!mb.isEmpty() && provjeri_maticni_broj(mb).isEmpty())
            return {mb, QString()};
        return {std::nullopt, u"Upišite matični broj u Postavke → Podaci o poslovnom subjektu."_s};
    }
    return {std::nullopt,
            u"U Postavke → Podaci o poslovnom subjektu odaberite je li subjekt pravna ili fizička osoba: o tome ovisi naziv datoteke cjenika (OIB ili matični broj)."_s};
}

}  // namespace brivo::core
