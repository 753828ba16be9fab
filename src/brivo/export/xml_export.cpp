/*
 * Builds the price list as one XML string in memory, encodes it as UTF-8 and hands the bytes to a
 * file or to an open device. Text from outside passes two stages in a fixed order: characters that
 * XML forbids are dropped first, then the markup characters are escaped. The file exports fix the
 * kind of list and share one helper, while the device export takes the kind from its caller. Both
 * routes get their bytes from xml_sadrzaj, so a change to the layout there reaches both.
 */
#include "brivo/export/xml_export.h"

#include "brivo/core/sat.h"
#include "brivo/export/datoteka_izvoza.h"
#include "brivo/export/format_cjenika.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::export_ {

namespace {

const QString KRAJ_RETKA = u"\r\n"_s;

// The Char production of XML 1.0, tested on a whole code point. The gap from 0xD800 to 0xDFFF
// excludes surrogates, so a pair has to be combined before it is tested here.
bool dopusten(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
           || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// tekst must already be free of characters XML does not allow. An attribute
// also keeps its quote and its line breaks and tabs, which a parser would
// otherwise fold into blanks.
void dodaj_escapirano(QString& izlaz, const QString& tekst, bool atribut)
{
    // Each character is looked at once and replacements go straight to izlaz, so the ampersand of
    // an entity just written is not escaped again. The continue statements move on to the next
    // character; the break leads to the attribute checks.
    for (QChar c : tekst) {
        switch (c.unicode()) {
        case u'&': izlaz += u"&amp;"_s; continue;
        case u'<': izlaz += u"&lt;"_s; continue;
        case u'>': izlaz += u"&gt;"_s; continue;
        default: break;
        }
        if (atribut) {
            switch (c.unicode()) {
            case u'"': izlaz += u"&quot;"_s; continue;
            case u'\r': izlaz += u"&#13;"_s; continue;
            case u'\n': izlaz += u"&#10;"_s; continue;
            case u'\t': izlaz += u"&#09;"_s; continue;
            default: break;
            }
        }
        izlaz += c;
    }
}

void dodaj_atribut(QString& izlaz, const QString& ime, const QString& vrijednost)
{
    // The value is wrapped in double quotes, which is why the escaping below runs in attribute
    // mode.
    izlaz += u' ' + ime + u"=\""_s;
    dodaj_escapirano(izlaz, bez_nedopustenih_znakova(vrijednost), true);
    izlaz += u'"';
}

void izvezi_u_datoteku(const QString& vrsta, const QList<QVariantMap>& artikli, const QString& oib,
                       const QString& naziv_subjekta, const QString& putanja,
                       const QString& maticni_broj)
{
    // The whole document is made before the file is touched.
    const QByteArray sadrzaj = xml_sadrzaj(vrsta, artikli, oib, naziv_subjekta, maticni_broj);
    // An exception from xml_sadrzaj leaves before this call, so an existing file at putanja is
    // then not replaced by a partial one.
    zapisi_datoteku(putanja, sadrzaj);
}

}  // namespace

QString bez_nedopustenih_znakova(const QString& tekst)
{
    // A first pass without allocation: ordinary text is returned as it came. A surrogate, even in
    // a valid pair, sends the text to the slower pass, which can tell pairs from lone halves.
    bool sve_dopusteno = true;
    for (QChar c : tekst) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || u == 0xFFFE || u == 0xFFFF
            || c.isSurrogate()) {
            sve_dopusteno = false;
            break;
        }
    }
    if (sve_dopusteno)
        return tekst;
    QString r;
    r.reserve(tekst.size());
    const qsizetype n = tekst.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = tekst.at(i);
        // A valid pair is judged as one code point and both halves are kept together. The extra
        // step over the second half stops the loop from meeting it again as a lone surrogate.
        if (c.isHighSurrogate() && i + 1 < n && tekst.at(i + 1).isLowSurrogate()) {
            const char32_t kod = QChar::surrogateToUcs4(c, tekst.at(i + 1));
            if (dopusten(kod)) {
                r += c;
                r += tekst.at(i + 1);
            }
            ++i;
            continue;
        }
        if (!c.isSurrogate() && dopusten(c.unicode()))
            r += c;
    }
    return r;
}

QByteArray xml_sadrzaj(const QString& vrsta, const QList<QVariantMap>& artikli, const QString& oib,
                       const QString& naziv_subjekta, const QString& maticni_broj,
                       const QDateTime& trenutak)
{
    const QString redak = xml_redak(vrsta);
    const QList<Stupac> stupci = stupci_xml(vrsta);
    const QDateTime sada = trenutak.isValid() ? trenutak : core::Sat::sada();

    QString izlaz;
    // Only an estimate to save reallocations: 10 articles with 12 columns reserve 128 + 10 * 12 *
    // 48 = 5888 characters. Longer content still grows the string.
    izlaz.reserve(128 + artikli.size() * stupci.size() * 48);
    izlaz += u"<?xml version='1.0' encoding='UTF-8'?>"_s + KRAJ_RETKA;
    izlaz += u'<' + XML_KORIJEN;
    if (!maticni_broj.isEmpty())
        dodaj_atribut(izlaz, u"maticniBroj"_s, maticni_broj);
    else
        dodaj_atribut(izlaz, u"oib"_s, oib);
    dodaj_atribut(izlaz, u"nazivObrta"_s, naziv_subjekta);
    dodaj_atribut(izlaz, u"datumIzvoza"_s, sada.toString(u"yyyy-MM-dd'T'HH:mm:ss"_s));
    // An empty list gives a self-closing root, without a line end after it, just as the full
    // document has none.
    if (artikli.isEmpty()) {
        izlaz += u" />"_s;
        return izlaz.toUtf8();
    }
    izlaz += u'>' + KRAJ_RETKA;
    for (const QVariantMap& artikl : artikli) {
        izlaz += u"    <"_s + redak + u'>' + KRAJ_RETKA;
        for (const Stupac& s : stupci) {
            const QString& ime = *s.xml;
            izlaz += u"        <"_s + ime;
            // Cleaned before the test for emptiness, so a value made up only of forbidden
            // characters also becomes an empty element.
            const QString cisto = bez_nedopustenih_znakova(s.vrijednost(artikl));
            if (cisto.isEmpty()) {
                izlaz += u" />"_s;
            } else {
                izlaz += u'>';
                dodaj_escapirano(izlaz, cisto, false);
                izlaz += u"</"_s + ime + u'>';
            }
            izlaz += KRAJ_RETKA;
        }
        izlaz += u"    </"_s + redak + u'>' + KRAJ_RETKA;
    }
    izlaz += u"</"_s + XML_KORIJEN + u'>';
    return izlaz.toUtf8();
}

void izvezi_xml(const QString& vrsta, const QList<QVariantMap>& artikli, const QString& oib,
                const QString& naziv_subjekta, QIODevice* uredaj, const QString& maticni_broj)
{
    zapisi_na_uredaj(uredaj, xml_sadrzaj(vrsta, artikli, oib, naziv_subjekta, maticni_broj));
}

void izvezi_usluge_xml(const QList<QVariantMap>& artikli, const QString& oib,
                       const QString& naziv_subjekta, const QString& putanja,
                       const QString& maticni_broj)
{
    izvezi_u_datoteku(u"usluga"_s, artikli, oib, naziv_subjekta, putanja, maticni_broj);
}

void izvezi_proizvode_xml(const QList<QVariantMap>& artikli, const QString& oib,
                          const QString& naziv_subjekta, const QString& putanja,
                          const QString& maticni_broj)
{
    izvezi_u_datoteku(u"proizvod"_s, artikli, oib, naziv_subjekta, putanja, maticni_broj);
}

}  // namespace brivo::export_
