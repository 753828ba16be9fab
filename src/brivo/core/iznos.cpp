#include "brivo/core/iznos.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "brivo/core/brojevi.h"
#include "brivo/core/tekst_unicode.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

namespace {

// Exponents beyond this are kept at it: far outside every amount, and safe
// from overflow when digit counts are added.
constexpr qint64 GRANICA_EKSPONENTA = 1'000'000'000'000'000LL;
constexpr int PRECIZNOST = 28;
constexpr qint64 EMAX = 999'999;

bool je_znamenka(QChar c) { return c >= u'0' && c <= u'9'; }

std::string bez_vodecih_nula(std::string z)
{
    const auto prva = z.find_first_not_of('0');
    if (prva == std::string::npos)
        return "0";
    return z.substr(prva);
}

bool jednako_bez_velicine(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

std::optional<Iznos> Iznos::iz_teksta(QStringView ulaz)
{
    const QString obrezano = obrezi(ulaz);
    QStringView t(obrezano);
    Iznos r;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        r._negativan = t[i] == u'-';
        ++i;
    }
    const QStringView ostatak = t.mid(i);
    if (ostatak.isEmpty())
        return std::nullopt;

    if (!je_znamenka(ostatak[0]) && ostatak[0] != u'.') {
        if (jednako_bez_velicine(ostatak, u"inf") || jednako_bez_velicine(ostatak, u"infinity")) {
            r._vrsta = Vrsta::Beskonacno;
            r._znamenke.clear();
            return r;
        }
        qsizetype j = 0;
        if (ostatak.startsWith(u"snan", Qt::CaseInsensitive)) {
            r._vrsta = Vrsta::SignalniNaN;
            j = 4;
        } else if (ostatak.startsWith(u"nan", Qt::CaseInsensitive)) {
            r._vrsta = Vrsta::TihiNaN;
            j = 3;
        } else {
            return std::nullopt;
        }
        std::string dijagnoza;
        for (; j < ostatak.size(); ++j) {
            if (!je_znamenka(ostatak[j]))
                return std::nullopt;
            dijagnoza.push_back(static_cast<char>(ostatak[j].unicode()));
        }
        dijagnoza = bez_vodecih_nula(std::move(dijagnoza));
        r._znamenke = dijagnoza == "0" ? std::string() : dijagnoza;
        return r;
    }

    std::string znamenke;
    qint64 iza_tocke = 0;
    bool tocka = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (je_znamenka(c)) {
            znamenke.push_back(static_cast<char>(c.unicode()));
            if (tocka)
                ++iza_tocke;
        } else if (c == u'.' && !tocka) {
            tocka = true;
        } else {
            break;
        }
    }
    if (znamenke.empty())
        return std::nullopt;
    qint64 eksponent = 0;
    if (i < t.size()) {
        if (t[i] != u'e' && t[i] != u'E')
            return std::nullopt;
        const auto e = cijeli_s_predznakom(t.mid(i + 1), GRANICA_EKSPONENTA);
        if (!e)
            return std::nullopt;
        eksponent = *e;
    }
    r._znamenke = bez_vodecih_nula(std::move(znamenke));
    r._eksponent = eksponent - iza_tocke;
    return r;
}

Iznos Iznos::iz_cijelog(qint64 n)
{
    return *iz_teksta(QString::number(n));
}

Iznos Iznos::iz_realnog(double x)
{
    return *iz_teksta(kratki_tekst_realnog(x));
}

std::optional<Iznos> Iznos::na_dvije_decimale() const
{
    constexpr qint64 CILJ = -2;
    if (_vrsta == Vrsta::Beskonacno || _vrsta == Vrsta::SignalniNaN)
        return std::nullopt;
    if (_vrsta == Vrsta::TihiNaN) {
        Iznos r = *this;
        if (static_cast<int>(r._znamenke.size()) > PRECIZNOST) {
            r._znamenke = bez_vodecih_nula(r._znamenke.substr(r._znamenke.size() - PRECIZNOST));
            if (r._znamenke == "0")
                r._znamenke.clear();
        }
        return r;
    }
    Iznos r;
    r._negativan = _negativan;
    r._eksponent = CILJ;
    if (_znamenke == "0")
        return r;
    const qint64 duljina = static_cast<qint64>(_znamenke.size());
    const qint64 prilagodjeni = _eksponent + duljina - 1;
    if (prilagodjeni > EMAX || prilagodjeni - CILJ + 1 > PRECIZNOST)
        return std::nullopt;
    if (_eksponent >= CILJ) {
        r._znamenke = _znamenke + std::string(static_cast<size_t>(_eksponent - CILJ), '0');
    } else {
        const qint64 zadrzi = duljina + _eksponent - CILJ;
        if (zadrzi < 0)
            return r;  // far below half a cent
        std::string z = _znamenke.substr(0, static_cast<size_t>(zadrzi));
        if (z.empty())
            z = "0";
        if (_znamenke[static_cast<size_t>(zadrzi)] >= '5') {
            // add one cent, carrying through the nines
            qsizetype k = static_cast<qsizetype>(z.size()) - 1;
            while (k >= 0 && z[static_cast<size_t>(k)] == '9') {
                z[static_cast<size_t>(k)] = '0';
                --k;
            }
            if (k < 0)
                z.insert(z.begin(), '1');
            else
                ++z[static_cast<size_t>(k)];
        }
        r._znamenke = bez_vodecih_nula(std::move(z));
    }
    if (static_cast<int>(r._znamenke.size()) > PRECIZNOST)
        return std::nullopt;
    return r;
}

QString Iznos::tekst() const
{
    QString r = _negativan ? u"-"_s : QString();
    switch (_vrsta) {
    case Vrsta::Beskonacno:
        return r + u"Infinity"_s;
    case Vrsta::TihiNaN:
        return r + u"NaN"_s + QString::fromStdString(_znamenke);
    case Vrsta::SignalniNaN:
        return r + u"sNaN"_s + QString::fromStdString(_znamenke);
    case Vrsta::Broj:
        break;
    }
    const QString c = QString::fromStdString(_znamenke);
    const qint64 duljina = c.size();
    const qint64 prilagodjeni = _eksponent + duljina - 1;
    if (_eksponent <= 0 && prilagodjeni >= -6) {
        if (_eksponent == 0)
            return r + c;
        const qint64 tocka = duljina + _eksponent;
        if (tocka <= 0)
            return r + u"0."_s + QString(static_cast<qsizetype>(-tocka), u'0') + c;
        return r + c.left(tocka) + u'.' + c.mid(tocka);
    }
    r += c.left(1);
    if (duljina > 1)
        r += u'.' + c.mid(1);
    r += u'E';
    r += prilagodjeni >= 0 ? u'+' : u'-';
    r += QString::number(prilagodjeni < 0 ? -prilagodjeni : prilagodjeni);
    return r;
}

QString Iznos::pozicijski() const
{
    if (_vrsta != Vrsta::Broj)
        return tekst();
    QString r = _negativan ? u"-"_s : QString();
    const QString c = QString::fromStdString(_znamenke);
    if (_eksponent >= 0) {
        if (_znamenke == "0")
            return r + c;
        return r + c + QString(static_cast<qsizetype>(_eksponent), u'0');
    }
    const qint64 tocka = c.size() + _eksponent;
    if (tocka <= 0)
        return r + u"0."_s + QString(static_cast<qsizetype>(-tocka), u'0') + c;
    return r + c.left(tocka) + u'.' + c.mid(tocka);
}

double Iznos::u_realni() const
{
    switch (_vrsta) {
    case Vrsta::Beskonacno:
        return _negativan ? -HUGE_VAL : HUGE_VAL;
    case Vrsta::TihiNaN:
    case Vrsta::SignalniNaN:
        return std::nan("");
    case Vrsta::Broj:
        break;
    }
    const std::string t = (_negativan ? "-" : "") + _znamenke + "e" + std::to_string(_eksponent);
    return std::strtod(t.c_str(), nullptr);
}

std::partial_ordering Iznos::operator<=>(const Iznos& d) const
{
    const bool nan_a = _vrsta == Vrsta::TihiNaN || _vrsta == Vrsta::SignalniNaN;
    const bool nan_b = d._vrsta == Vrsta::TihiNaN || d._vrsta == Vrsta::SignalniNaN;
    if (nan_a || nan_b)
        return std::partial_ordering::unordered;
    const bool nula_a = _vrsta == Vrsta::Broj && _znamenke == "0";
    const bool nula_b = d._vrsta == Vrsta::Broj && d._znamenke == "0";
    const int znak_a = nula_a ? 0 : (_negativan ? -1 : 1);
    const int znak_b = nula_b ? 0 : (d._negativan ? -1 : 1);
    if (znak_a != znak_b)
        return znak_a <=> znak_b;
    if (znak_a == 0)
        return std::partial_ordering::equivalent;
    // same sign, both non-zero: compare magnitudes, then flip for negatives
    std::partial_ordering m = std::partial_ordering::equivalent;
    const bool bes_a = _vrsta == Vrsta::Beskonacno;
    const bool bes_b = d._vrsta == Vrsta::Beskonacno;
    if (bes_a || bes_b) {
        m = (bes_a ? 1 : 0) <=> (bes_b ? 1 : 0);
    } else {
        const qint64 pa = _eksponent + static_cast<qint64>(_znamenke.size());
        const qint64 pb = d._eksponent + static_cast<qint64>(d._znamenke.size());
        if (pa != pb) {
            m = pa <=> pb;
        } else {
            const size_t n = std::max(_znamenke.size(), d._znamenke.size());
            for (size_t k = 0; k < n && m == std::partial_ordering::equivalent; ++k) {
                const char a = k < _znamenke.size() ? _znamenke[k] : '0';
                const char b = k < d._znamenke.size() ? d._znamenke[k] : '0';
                m = a <=> b;
            }
        }
    }
    if (znak_a < 0) {
        if (m == std::partial_ordering::less)
            return std::partial_ordering::greater;
        if (m == std::partial_ordering::greater)
            return std::partial_ordering::less;
    }
    return m;
}

QString kratki_tekst_realnog(double x)
{
    if (std::isnan(x))
        return u"nan"_s;
    if (std::isinf(x))
        return x < 0 ? u"-inf"_s : u"inf"_s;
    char buf[64];
    const auto [kraj, greska] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    if (greska != std::errc())
        return QString::number(x, 'g', 17);
    const std::string s(buf, kraj);
    // s looks like "-d.ddde+XX"
    const bool negativan = !s.empty() && s[0] == '-';
    const size_t e = s.find('e');
    std::string znamenke;
    for (size_t k = negativan ? 1 : 0; k < e; ++k)
        if (s[k] != '.')
            znamenke.push_back(s[k]);
    const int eksp = std::atoi(s.c_str() + e + 1);
    const int tocka = eksp + 1;  // digits before the decimal point
    const int n = static_cast<int>(znamenke.size());
    std::string r = negativan ? "-" : "";
    if (tocka > -4 && tocka <= 16) {
        if (tocka <= 0)
            r += "0." + std::string(static_cast<size_t>(-tocka), '0') + znamenke;
        else if (tocka >= n)
            r += znamenke + std::string(static_cast<size_t>(tocka - n), '0') + ".0";
        else
            r += znamenke.substr(0, static_cast<size_t>(tocka)) + "." + znamenke.substr(static_cast<size_t>(tocka));
    } else {
        r += znamenke.substr(0, 1);
        if (n > 1)
            r += "." + znamenke.substr(1);
        const int a = eksp < 0 ? -eksp : eksp;
        r += eksp < 0 ? "e-" : "e+";
        if (a < 10)
            r += "0";
        r += std::to_string(a);
    }
    return QString::fromLatin1(r);
}

QString tekst_vrijednosti(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::Double:
        return kratki_tekst_realnog(v.toDouble());
    case QMetaType::Float:
        return kratki_tekst_realnog(static_cast<double>(v.toFloat()));
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        return QString::number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QString::number(v.toULongLong());
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Iznos>())
        return v.value<Iznos>().tekst();
    return v.toString();
}

std::optional<Iznos> iznos_na_dvije(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    const auto broj = Iznos::iz_teksta(tekst_vrijednosti(v));
    if (!broj)
        return std::nullopt;
    auto r = broj->na_dvije_decimale();
    if (!r || !r->je_konacan())
        return std::nullopt;
    return r;
}

std::optional<double> iznos_za_pohranu(const QVariant& v)
{
    const auto r = iznos_na_dvije(v);
    if (!r)
        return std::nullopt;
    return r->u_realni();
}

}  // namespace brivo::core
