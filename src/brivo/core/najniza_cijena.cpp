/*
 * Builds a timeline of price segments from one article's stored records and answers questions on
 * it. vremenska_crta keeps one record per start day and gives each segment its end. The lookups
 * then find the segment covering a day, walk back to the start of a special sale and take the
 * minimum price in the window before it. They rely on segments being sorted and contiguous, so the
 * timeline should come from vremenska_crta. An unreadable id or price ends the work with Greska.
 */
#include "brivo/core/najniza_cijena.h"

#include <algorithm>
#include <map>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "brivo/core/greska.h"
#include "brivo/core/tekst_unicode.h"
#include "brivo/core/vrijeme.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

namespace {

bool ima_vrijednost(const QVariant& v) { return v.isValid() && !v.isNull(); }

bool je_poseban_oblik(const QVariantMap& zapis)
{
    const QVariant v = zapis.value(u"poseban_oblik_prodaje"_s);
    return ima_vrijednost(v) && v.toBool();
}

// A missing id counts as 0, so such a record loses a tie against a positive id; an id that is not
// a number throws.
qint64 id_zapisa(const QVariantMap& zapis)
{
    const QVariant v = zapis.value(u"id"_s);
    if (!ima_vrijednost(v))
        return 0;
    bool ok = false;
    const qint64 id = v.toLongLong(&ok);
    if (!ok)
        throw Greska(u"Zapis cijene ima neispravan identifikator: %1."_s.arg(v.toString()));
    return id;
}

struct KljucUnosa {
    QString vrijeme;
    qint64 id = 0;

    // The moments are compared as text, which gives their order in time only while they are all
    // written in the same form. The id decides only between equal moments.
    bool veci_od(const KljucUnosa& d) const
    {
        const int r = usporedi_po_kodnim_tockama(vrijeme, d.vrijeme);
        if (r != 0)
            return r > 0;
        return id > d.id;
    }
};

}  // namespace

// Reads the day from the first ten characters, so "2026-11-17T08:00" gives 2026-11-17. A missing,
// malformed or impossible date such as "2026-02-30" falls back to the local day of the entry
// moment.
std::optional<QDate> _dan_pocetka(const QVariantMap& zapis)
{
    const QVariant od = zapis.value(u"vrijedi_od"_s);
    if (ima_vrijednost(od)) {
        const QString t = od.toString().left(10);
        if (t.size() == 10 && t[4] == u'-' && t[7] == u'-') {
            bool ok_g = false, ok_m = false, ok_d = false;
            const int g = QStringView(t).mid(0, 4).toInt(&ok_g);
            const int m = QStringView(t).mid(5, 2).toInt(&ok_m);
            const int d = QStringView(t).mid(8, 2).toInt(&ok_d);
            // toInt also accepts a sign, so a year written "+026" would pass without this check of
            // each digit position.
            bool samo_znamenke = true;
            for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
                samo_znamenke = samo_znamenke && t[i] >= u'0' && t[i] <= u'9';
            const QDate dan(g, m, d);
            if (samo_znamenke && ok_g && ok_m && ok_d && g >= 1 && dan.isValid())
                return dan;
        }
    }
    return utc_u_lokalni_datum(zapis.value(u"vrijeme_izmjene"_s));
}

// No price and an unreadable price are kept apart: the first gives no value and is skipped in the
// minimum, the second throws so that it cannot silently drop out of the result.
std::optional<Iznos> _iznos_zapisa(const QVariant& vrijednost)
{
    if (!ima_vrijednost(vrijednost))
        return std::nullopt;
    const auto r = iznos_na_dvije(vrijednost);
    if (!r)
        throw Greska(u"Maloprodajna cijena u povijesti cijena nije iznos: %1."_s.arg(tekst_vrijednosti(vrijednost)));
    return r;
}

QString normaliziraj_naziv_posebnog_oblika(const QString& naziv)
{
    QString spojeno;
    bool u_razmaku = true;  // drops leading white space
    const std::u32string t = naziv.toStdU32String();
    for (const char32_t c : t) {
        if (je_bjelina(c)) {
            u_razmaku = true;
            continue;
        }
        // The blank is written only when another character follows, so a trailing run leaves
        // nothing: "  Ljetna   akcija " becomes "Ljetna akcija".
        if (u_razmaku && !spojeno.isEmpty())
            spojeno += u' ';
        u_razmaku = false;
        spojeno += QString::fromUcs4(&c, 1);
    }
    if (spojeno.isEmpty())
        return spojeno;
    // Full case folding can lengthen the text (one "ß" becomes "ss"), up to three units for one,
    // so the buffer is sized for the worst case.
    QString presavijeno(spojeno.size() * 3 + 4, Qt::Uninitialized);
    UErrorCode g = U_ZERO_ERROR;
    const int32_t n = u_strFoldCase(reinterpret_cast<UChar*>(presavijeno.data()), static_cast<int32_t>(presavijeno.size()),
                                    reinterpret_cast<const UChar*>(spojeno.utf16()), static_cast<int32_t>(spojeno.size()),
                                    U_FOLD_CASE_DEFAULT, &g);
    if (U_FAILURE(g))
        return spojeno.toCaseFolded();
    // Cuts off the uninitialized rest of the buffer behind the n units written.
    presavijeno.truncate(n);
    return presavijeno;
}

// A record without a name gives the empty text, so two unnamed special sales compare as the same
// sale.
QString _naziv(const QVariantMap& zapis)
{
    const QVariant v = zapis.value(u"naziv_posebnog_oblika"_s);
    return normaliziraj_naziv_posebnog_oblika(ima_vrijednost(v) ? v.toString() : QString());
}

std::vector<Odsjecak> vremenska_crta(const QList<QVariantMap>& zapisi)
{
    // Points into zapisi, which stays unchanged during the call; the chosen records are copied
    // only when the segments are built.
    struct Zadrzan {
        KljucUnosa kljuc;
        const QVariantMap* zapis;
    };
    std::map<QDate, Zadrzan> po_danu;
    for (const QVariantMap& z : zapisi) {
        const auto dan = _dan_pocetka(z);
        if (!dan)
            continue;
        const QVariant vrijeme = z.value(u"vrijeme_izmjene"_s);
        KljucUnosa k{ima_vrijednost(vrijeme) ? vrijeme.toString() : QString(), id_zapisa(z)};
        auto it = po_danu.find(*dan);
        // On the same day a greater key replaces the kept record; with equal keys the first one
        // met stays.
        if (it == po_danu.end())
            po_danu.emplace(*dan, Zadrzan{std::move(k), &z});
        else if (k.veci_od(it->second.kljuc))
            it->second = Zadrzan{std::move(k), &z};
    }
    std::vector<Odsjecak> crta;
    crta.reserve(po_danu.size());
    for (auto it = po_danu.begin(); it != po_danu.end(); ++it) {
        const auto sljedeci = std::next(it);
        std::optional<QDate> do_;
        // Each segment ends the day before the next begins: starts on 1 May and 10 May make the
        // first end on 9 May.
        if (sljedeci != po_danu.end())
            do_ = sljedeci->first.addDays(-1);
        crta.push_back(Odsjecak{it->first, do_, *it->second.zapis});
    }
    return crta;
}

std::optional<qsizetype> _odsjecak_na_dan(const std::vector<Odsjecak>& crta, const QDate& dan)
{
    // segments are sorted by od and contiguous: the last one starting on or
    // before the day is the one, if the day is not past its end
    const auto iza = std::upper_bound(crta.begin(), crta.end(), dan,
                                      [](const QDate& d, const Odsjecak& o) { return d < o.od; });
    if (iza == crta.begin())
        return std::nullopt;
    const auto it = std::prev(iza);
    if (it->do_ && *it->do_ < dan)
        return std::nullopt;
    return static_cast<qsizetype>(it - crta.begin());
}

// Walks back while the preceding segment is a special sale with the same normalized name. With a
// regular price from 1 May and the sale "A" from 10 May and again from 15 May, 20 May gives 10
// May.
std::optional<QDate> pocetak_posebnog_oblika(const std::vector<Odsjecak>& crta, const QDate& dan)
{
    const auto i = _odsjecak_na_dan(crta, dan);
    if (!i)
        return std::nullopt;
    const QVariantMap& zapis = crta[static_cast<size_t>(*i)].zapis;
    if (!je_poseban_oblik(zapis))
        return std::nullopt;
    const QString naziv = _naziv(zapis);
    auto k = static_cast<size_t>(*i);
    while (k > 0 && je_poseban_oblik(crta[k - 1].zapis) && _naziv(crta[k - 1].zapis) == naziv)
        --k;
    return crta[k].od;
}

// Both ends of the window are inclusive: a start on 10 June gives 11 May to 9 June, 30 days.
std::optional<NajnizaCijena> najniza_cijena_prije(const std::vector<Odsjecak>& crta, const QDate& pocetak)
{
    const QDate od = pocetak.addDays(-DANA_PRIJE);
    const QDate do_ = pocetak.addDays(-1);
    std::optional<Iznos> najniza;
    for (const Odsjecak& o : crta) {
        // A segment that began before the window still counts when it reaches into it. The form of
        // sale is not looked at, so earlier sale prices count too.
        if (o.od > do_ || (o.do_ && *o.do_ < od))
            continue;
        const auto cijena = _iznos_zapisa(o.zapis.value(u"maloprodajna_cijena"_s));
        if (cijena && (!najniza || *cijena < *najniza))
            najniza = cijena;
    }
    if (!najniza)
        return std::nullopt;
    // front() is valid here, because a found price means that there is at least one segment.
    return NajnizaCijena{*najniza, pocetak, od, do_, crta.front().od <= od};
}

// The new record is not in the timeline, so the day before it decides. If the same sale has run
// since 10 May, a new step on 20 May still uses the window before 10 May.
std::optional<NajnizaCijena> za_novi_zapis(const std::vector<Odsjecak>& crta, const QDate& vrijedi_od,
                                           const QString& naziv_posebnog_oblika)
{
    const QDate dan_prije = vrijedi_od.addDays(-1);
    QDate pocetak = vrijedi_od;
    if (const auto i = _odsjecak_na_dan(crta, dan_prije)) {
        const QVariantMap& zapis = crta[static_cast<size_t>(*i)].zapis;
        if (je_poseban_oblik(zapis) && _naziv(zapis) == normaliziraj_naziv_posebnog_oblika(naziv_posebnog_oblika))
            pocetak = pocetak_posebnog_oblika(crta, dan_prije).value_or(vrijedi_od);
    }
    return najniza_cijena_prije(crta, pocetak);
}

}  // namespace brivo::core
