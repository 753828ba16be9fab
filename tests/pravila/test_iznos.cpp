/*
 * Checks how amounts are read, rounded, ordered and shown, and how a number of days is worded.
 * Input arrives as a QVariant holding nothing, text, a number or an Iznos. Doubles are rounded
 * from their shortest decimal text, so the written digits decide and not the stored binary value;
 * the test of kratki_tekst_realnog fixes that text. cijena_hr makes text for display and hands
 * unreadable input back, while iznos_na_dvije gives no value for it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QVariant>

#include "brivo/core/iznos.h"
#include "brivo/core/oblikovanje.h"

using namespace brivo::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// The text must be readable as a number: the optional is dereferenced without a check.
QVariant decimalni(const QString& t)
{
    return QVariant::fromValue(*Iznos::iz_teksta(t));
}

}  // namespace

TEST(CijenaHr, DisplayTable)
{
    const QString eur = u"€"_s;
    struct Slucaj {
        QVariant ulaz;
        QString valuta;
        QString ocekivano;
    };
    // A missing value gives an empty text, and text that is no number comes back unchanged and
    // without the currency, such as 4,29 with its decimal comma. Halves round away from zero:
    // 2.675 gives 2,68 and -2.675 gives -2,68, and a negative value rounded to zero keeps its
    // sign. Very large values also come back as they are: the row ending in .994 still fits, while
    // .995 would carry into one more digit.
    const Slucaj slucajevi[] = {
        {QVariant(), eur, u""_s},
        {QVariant(u""_s), eur, u""_s},
        {QVariant(0), eur, u"0,00 €"_s},
        {QVariant(u"4.29"_s), {}, u"4,29"_s},
        {QVariant(4.29), {}, u"4,29"_s},
        {decimalni(u"4.29"_s), eur, u"4,29 €"_s},
        {QVariant(1250.5), {}, u"1250,50"_s},
        {QVariant(1250.5), eur, u"1250,50 €"_s},
        {QVariant(5), u"EUR"_s, u"5,00 EUR"_s},
        {QVariant(2.675), {}, u"2,68"_s},
        {QVariant(1.005), {}, u"1,01"_s},
        {QVariant(-2.675), {}, u"-2,68"_s},
        {QVariant(-0.001), {}, u"-0,00"_s},
        {QVariant(0.004), {}, u"0,00"_s},
        {QVariant(0.125), {}, u"0,13"_s},
        {QVariant(0.005), {}, u"0,01"_s},
        {QVariant(-0.005), {}, u"-0,01"_s},
        {QVariant(1e16), {}, u"10000000000000000,00"_s},
        {QVariant(1e-7), {}, u"0,00"_s},
        {QVariant(u"1e3"_s), {}, u"1000,00"_s},
        {QVariant(u" 4.29 "_s), {}, u"4,29"_s},
        {QVariant(u"4,29"_s), eur, u"4,29"_s},
        {QVariant(u"abc"_s), eur, u"abc"_s},
        {QVariant(u"   "_s), {}, u"   "_s},
        {QVariant(u"1 0"_s), eur, u"1 0"_s},
        {QVariant(u"NaN"_s), eur, u"NaN €"_s},
        {QVariant(u"-nan0012"_s), eur, u"-NaN12 €"_s},
        {QVariant(u"sNaN"_s), eur, u"sNaN"_s},
        {QVariant(u"Infinity"_s), eur, u"Infinity"_s},
        {QVariant(std::numeric_limits<double>::infinity()), eur, u"inf"_s},
        {QVariant(std::nan("")), eur, u"NaN €"_s},
        {QVariant(1e30), eur, u"1e+30"_s},
        {decimalni(u"100000000000000000000000000"_s), {}, u"100000000000000000000000000"_s},
        {decimalni(u"99999999999999999999999999"_s), {}, u"99999999999999999999999999,00"_s},
        {decimalni(u"99999999999999999999999999.995"_s), {}, u"99999999999999999999999999.995"_s},
        {decimalni(u"99999999999999999999999999.994"_s), {}, u"99999999999999999999999999,99"_s},
        {decimalni(u"4.2900"_s), eur, u"4,29 €"_s},
        {QVariant(u"1e1000000"_s), {}, u"1e1000000"_s},
        {QVariant(u"-1e-999999999999999999999"_s), {}, u"-0,00"_s},
        {QVariant(u"0.9999"_s), {}, u"1,00"_s},
        {QVariant(u"+.5"_s), {}, u"0,50"_s},
        {QVariant(u"5."_s), {}, u"5,00"_s},
        {QVariant(u"."_s), {}, u"."_s},
        {QVariant(u"1e"_s), {}, u"1e"_s},
        {QVariant(u"1_000"_s), {}, u"1_000"_s},
        {QVariant(qint64(-1234567890123)), {}, u"-1234567890123,00"_s},
    };
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.ulaz.toString().toStdString());
        EXPECT_EQ(cijena_hr(s.ulaz, s.valuta), s.ocekivano);
    }
}

TEST(KratkiTekstRealnog, ShortestRoundTripForms)
{
    struct Slucaj {
        double x;
        const char* ocekivano;
    };
    // The digits are the fewest that read back as the same double, and a whole number keeps its
    // .0. The exponent form is used from 1e16 up and below 1e-4, with at least two exponent
    // digits, hence 1e-05.
    const Slucaj slucajevi[] = {
        {2.675, "2.675"}, {0.1 + 0.2, "0.30000000000000004"}, {5.0, "5.0"}, {-0.0, "-0.0"},
        {1e16, "1e+16"}, {1e15, "1000000000000000.0"}, {1e30, "1e+30"}, {1.5e30, "1.5e+30"},
        {1e-5, "1e-05"}, {1e-4, "0.0001"}, {1250.5, "1250.5"}, {-1.5e-300, "-1.5e-300"},
        {std::numeric_limits<double>::infinity(), "inf"}, {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& s : slucajevi)
        EXPECT_EQ(kratki_tekst_realnog(s.x), QString::fromLatin1(s.ocekivano)) << s.ocekivano;
}

TEST(Iznos, AmountRuleRoundsFromDecimalText)
{
    // 4.285 is stored just below the half as a double; the rule reads its
    // shortest text and so still rounds up.
    struct Slucaj {
        QVariant ulaz;
        std::optional<QString> ocekivano;
    };
    // NaN and infinity can be held by an Iznos, but here they give no amount, just like a missing
    // value.
    const Slucaj slucajevi[] = {
        {QVariant(4.285), u"4.29"_s},   {QVariant(2.675), u"2.68"_s},   {QVariant(4.284999), u"4.28"_s},
        {QVariant(5.0), u"5.00"_s},     {QVariant(5), u"5.00"_s},        {QVariant(u"12.5"_s), u"12.50"_s},
        {QVariant(), std::nullopt},     {QVariant(u"abc"_s), std::nullopt}, {QVariant(u"NaN"_s), std::nullopt},
        {QVariant(u"inf"_s), std::nullopt},
    };
    for (const auto& s : slucajevi) {
        SCOPED_TRACE(s.ulaz.toString().toStdString());
        const auto r = iznos_na_dvije(s.ulaz);
        ASSERT_EQ(r.has_value(), s.ocekivano.has_value());
        if (r) {
            EXPECT_EQ(r->tekst(), *s.ocekivano);
        }
    }
    // The stored form is a double again, so the result must be exactly the double that 2.68 reads
    // as.
    EXPECT_EQ(iznos_za_pohranu(QVariant(2.675)), 2.68);
    EXPECT_EQ(iznos_za_pohranu(QVariant(u"0.125"_s)), 0.13);
}

TEST(Iznos, OrdersNumerically)
{
    auto iz = [](const char* t) { return *Iznos::iz_teksta(QString::fromLatin1(t)); };
    EXPECT_TRUE(iz("10.0") == iz("10.00"));
    EXPECT_TRUE(iz("0.00") == iz("-0"));
    EXPECT_TRUE(iz("9.99") < iz("10"));
    EXPECT_TRUE(iz("-10") < iz("-9.99"));
    EXPECT_TRUE(iz("1E+2") > iz("99.999"));
    EXPECT_TRUE(iz("-Infinity") < iz("-1E+30"));
    // NaN equals nothing, itself included, while trailing zeros and the sign of zero make no
    // difference to equality.
    EXPECT_FALSE(iz("NaN") == iz("NaN"));
    EXPECT_EQ(iz("1E+2").tekst(), u"1E+2"_s);
    // Small values change to the exponent form below 0.000001, which is itself still written out.
    EXPECT_EQ(iz("0.0000001").tekst(), u"1E-7"_s);
    EXPECT_EQ(iz("0.000001").tekst(), u"0.000001"_s);
}

TEST(BrojDana, NounFormFollowsLastDigits)
{
    struct Slucaj {
        qint64 n;
        const char* ocekivano;
    };
    // The singular dan needs a last digit of 1 and last two digits other than 11: 21 and 1001 take
    // it, 11 and 1011 do not, and the sign plays no part. The smallest qint64 is included because
    // its absolute value does not fit the type.
    const Slucaj slucajevi[] = {
        {0, "0 dana"},     {1, "1 dan"},       {2, "2 dana"},     {5, "5 dana"},     {11, "11 dana"},
        {12, "12 dana"},   {21, "21 dan"},     {31, "31 dan"},    {22, "22 dana"},   {32, "32 dana"},
        {101, "101 dan"},  {121, "121 dan"},   {111, "111 dana"}, {1001, "1001 dan"}, {1011, "1011 dana"},
        {-1, "-1 dan"},    {-21, "-21 dan"},   {-11, "-11 dana"},
        {std::numeric_limits<qint64>::min(), "-9223372036854775808 dana"},
    };
    for (const auto& s : slucajevi)
        EXPECT_EQ(broj_dana(s.n), QString::fromLatin1(s.ocekivano));
}
