/*
 * Builds the file name of a price list export from the trader's identifier, the place of sale, the
 * kind, the store number and the time. generiraj_naziv_datoteke checks the identifier and the kind
 * first, then collects the parts in fixed order and joins them with underscores. Free texts pass
 * through sanitiziraj, which leaves only A-Z and 0-9, so they cannot bring in a separator of their
 * own.
 */
#include "brivo/export/naziv_datoteke.h"

#include <QStringList>

#include "brivo/core/sat.h"
#include "brivo/export/format_cjenika.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::export_ {

namespace {

// Letters that compatibility decomposition leaves whole.
QString zamijeni_bez_rastava(const QString& t)
{
    QString r;
    r.reserve(t.size());
    for (QChar c : t) {
        switch (c.unicode()) {
        case u'Đ': r += u'D'; break;
        case u'đ': r += u'd'; break;
        case u'Ł': r += u'L'; break;
        case u'ł': r += u'l'; break;
        case u'Ø': r += u'O'; break;
        case u'ø': r += u'o'; break;
        case u'ß': r += u"ss"_s; break;
        case u'Æ': r += u"AE"_s; break;
        case u'æ': r += u"ae"_s; break;
        case u'Œ': r += u"OE"_s; break;
        case u'œ': r += u"oe"_s; break;
        default: r += c;
        }
    }
    return r;
}

// str.zfill: zeros after a leading sign, nothing cut.
QString popuni_nulama(const QString& t, qsizetype sirina)
{
    // A text already wide enough is returned whole. Otherwise "7" at width 3 becomes "007", and
    // "-7" at width 4 becomes "-007".
    if (t.size() >= sirina)
        return t;
    const QString nule(sirina - t.size(), u'0');
    if (!t.isEmpty() && (t.at(0) == u'+' || t.at(0) == u'-'))
        return t.at(0) + nule + t.mid(1);
    return nule + t;
}

QString polje_mjesta(const QVariantMap& mjesto, const QString& kljuc)
{
    // A missing key is an error, but a key with a null value passes and gives an empty text.
    if (!mjesto.contains(kljuc))
        throw NazivDatotekeGreska(
            u"Podaci prodajnog mjesta za naziv datoteke nemaju polje „%1”."_s.arg(kljuc));
    return tekst_vrijednosti(mjesto.value(kljuc));
}

}  // namespace

QString oznaka_vrste(const QString& vrsta)
{
    if (vrsta == u"proizvod"_s)
        return u"ROBA"_s;
    if (vrsta == u"usluga"_s)
        return u"USLUGE"_s;
    // An unknown kind gives an empty text here; generiraj_naziv_datoteke turns that into an
    // exception.
    return {};
}

QString sanitiziraj(const QVariant& tekst)
{
    // The replacement has to come before the filter below, which would otherwise drop letters such
    // as Đ entirely. Č needs no entry: it decomposes into C and a mark, and only the mark is
    // dropped. "Đačka 5" ends as "DACKA5".
    const QString t = zamijeni_bez_rastava(tekst_vrijednosti(tekst))
                          .normalized(QString::NormalizationForm_KD);
    QString r;
    r.reserve(t.size());
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
            r += c;
        else if (u >= u'a' && u <= u'z')
            r += QChar(u - u'a' + u'A');
        // Marks split off by the decomposition and every other character go.
    }
    return r;
}

QString generiraj_naziv_datoteke(const QVariantMap& prodajno_mjesto, qlonglong broj_pohrane,
                                 const QString& ekstenzija, const QString& identifikator,
                                 const QString& vrsta, bool za_sva_prodajna_mjesta,
                                 const std::optional<QDateTime>& vrijeme)
{
    const QString ident = sanitiziraj(identifikator);
    // Tested after sanitising, so an identifier made only of blanks or punctuation is refused too.
    if (ident.isEmpty())
        throw NazivDatotekeGreska(u"Naziv datoteke cjenika traži OIB ili matični broj trgovca."_s);
    const QString oznaka = oznaka_vrste(vrsta);
    if (oznaka.isEmpty())
        throw NazivDatotekeGreska(u"Nepoznata vrsta cjenika: '%1'"_s.arg(vrsta));

    // A given time is formatted as it stands, with no zone conversion; the clock is asked only
    // when none is given.
    const QDateTime kada = vrijeme.has_value() ? *vrijeme : core::Sat::sada();
    const QString vremenska_oznaka = kada.toString(u"yyyyMMdd_HHmm"_s);

    QStringList dijelovi{ident};
    // For all places of sale one fixed part replaces the three place fields, and prodajno_mjesto
    // is not read, so it may be empty.
    if (za_sva_prodajna_mjesta) {
        dijelovi.append(ZA_SVA_PRODAJNA_MJESTA);
    } else {
        dijelovi.append(sanitiziraj(polje_mjesta(prodajno_mjesto, u"oblik_objekta"_s)));
        dijelovi.append(sanitiziraj(polje_mjesta(prodajno_mjesto, u"adresa"_s)));
        dijelovi.append(
            sanitiziraj(popuni_nulama(polje_mjesta(prodajno_mjesto, u"oznaka_objekta"_s), 3)));
    }
    dijelovi.append(oznaka);
    // Four digits at least: 12 becomes "0012", while 12345 stays whole.
    dijelovi.append(popuni_nulama(QString::number(broj_pohrane), 4));
    dijelovi.append(vremenska_oznaka);
    // The extension is appended unsanitised after the point, so it is passed without one. The time
    // part contains an underscore itself, which separates date and time.
    return dijelovi.join(u'_') + u'.' + ekstenzija;
}

}  // namespace brivo::export_
