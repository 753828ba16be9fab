#pragma once

#include <compare>
#include <optional>
#include <string>

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>

// Exact decimal numbers for amounts of money. A price is never rounded through
// binary floating point: its decimal text is read digit by digit, brought to
// two places half-up (ties away from zero) and only then, for storage, turned
// into a double. Comparisons of amounts go through the same two-place form.
namespace brivo::core {

class Iznos {
public:
    enum class Vrsta : quint8 { Broj, Beskonacno, TihiNaN, SignalniNaN };

    // Zero.
    Iznos() = default;

    // Reads a decimal text exactly (sign, digits with one optional point, an
    // optional exponent, or Infinity/Inf/NaN/sNaN in any case); white space at
    // the ends is ignored. No value for any other text. Every digit is kept.
    static std::optional<Iznos> iz_teksta(QStringView tekst);
    static Iznos iz_cijelog(qint64 n);
    // Through the shortest text that reads back as the same double, so 2.675
    // is 2.675 and not the binary value just below it.
    static Iznos iz_realnog(double x);

    Vrsta vrsta() const { return _vrsta; }
    bool je_konacan() const { return _vrsta == Vrsta::Broj; }
    bool je_negativan() const { return _negativan; }

    // Two decimal places, half-up, at most 28 significant digits. No value for
    // an infinity, a signalling NaN, or an amount that reaches 10^26 at two
    // places. A quiet NaN comes back as it is.
    std::optional<Iznos> na_dvije_decimale() const;

    // The decimal standard's text form: "4.2900", "1E+3", "-0.00", "NaN123".
    QString tekst() const;
    // Plain positional notation without exponent ("12.50", "1000"); for a
    // finite number only, otherwise the same as tekst().
    QString pozicijski() const;
    double u_realni() const;

    // Numeric order; NaNs are unordered. 10.0 and 10.00 are equal here.
    std::partial_ordering operator<=>(const Iznos& drugi) const;
    bool operator==(const Iznos& drugi) const { return (*this <=> drugi) == std::partial_ordering::equivalent; }

private:
    Vrsta _vrsta = Vrsta::Broj;
    bool _negativan = false;
    std::string _znamenke = "0";  // coefficient without leading zeros; NaN payload ("" for none)
    qint64 _eksponent = 0;
};

// The shortest decimal text that reads back as the same double, written with
// a point: "2.675", "5.0", "0.30000000000000004", exponent form from 1e16 up
// and below 1e-4 ("1e+30", "1.5e+30", "1e-05"), "inf", "-inf", "nan".
QString kratki_tekst_realnog(double x);

// The text form of a value that should hold an amount: a text as it is, an
// integer with all its digits, a double as kratki_tekst_realnog, an Iznos as
// its tekst(); the empty text for no value.
QString tekst_vrijednosti(const QVariant& vrijednost);

// The amount rule: the value's text form read exactly and brought to two
// places half-up. No value for no value and for anything that is no finite
// amount (a text that is no number, an infinity, a NaN, 10^26 and above).
std::optional<Iznos> iznos_na_dvije(const QVariant& vrijednost);

// The amount as it is stored: the two-place value as a double.
std::optional<double> iznos_za_pohranu(const QVariant& vrijednost);

}  // namespace brivo::core

Q_DECLARE_METATYPE(brivo::core::Iznos)
