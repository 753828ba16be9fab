// Cell texts and column lists of the machine-readable price list.
#include <gtest/gtest.h>

#include "brivo/export/format_cjenika.h"

using namespace Qt::Literals::StringLiterals;
using namespace brivo::export_;

namespace {

// Pins the cell texts and column lists of the price list by comparing function results with
// literal strings, so no file is written. Tables of input and expected text feed the cell
// functions, and the failure message carries the input to show which row broke. The later tests
// move up a level: they check header names per kind of list, match the CSV columns against the XML
// ones, and run an empty record through the column getters.
struct Slucaj {
    QVariant ulaz;
    QString ocekivano;
};

TEST(FormatCjenika, CijenaDvijeDecimaleSaTockom)
{
    // A null gives a blank cell while a real 0 gives 0.00, so a missing price stays distinct from
    // a zero one. Ties go to the even digit: 2.345 becomes 2.34 but 2.355 becomes 2.36, and 9.995
    // carries into 10.00. 2.3451 is past the tie and rounds up. -0.001 loses its sign as well, so
    // no -0.00 appears.
    const Slucaj slucajevi[] = {
        {QVariant(), u""_s},
        {QVariant(QMetaType::fromType<double>()), u""_s},
        {u""_s, u""_s},
        {0, u"0.00"_s},
        {0.0, u"0.00"_s},
        {4.29, u"4.29"_s},  // never 4.2899999…
        {5, u"5.00"_s},
        {-3, u"-3.00"_s},
        {1234567.891, u"1234567.89"_s},
        {2.675, u"2.68"_s},  // decided on the decimal text, not the binary value
        {u"2.345"_s, u"2.34"_s},
        {u"2.355"_s, u"2.36"_s},
        {u"2.3451"_s, u"2.35"_s},
        {u"9.995"_s, u"10.00"_s},
        {u"12.5"_s, u"12.50"_s},
        {u" 12.5 "_s, u"12.50"_s},
        {u".5"_s, u"0.50"_s},
        {u"1e-05"_s, u"0.00"_s},
        {1e-05, u"0.00"_s},
        {u"1.5E2"_s, u"150.00"_s},
        {u"-0.001"_s, u"0.00"_s},
        {u"12,50"_s, u"12,50"_s},  // not a number: unchanged
        {u"   "_s, u"   "_s},
        {u"abc"_s, u"abc"_s},
        {u"1e99999"_s, u"1e99999"_s},
        {u"+5"_s, u"5.00"_s},
        {u"5."_s, u"5.00"_s},
        {u"1.5e+2"_s, u"150.00"_s},
        {u"0.125"_s, u"0.12"_s},
        {u"0.135"_s, u"0.14"_s},
        {u"1e"_s, u"1e"_s},
        {u"."_s, u"."_s},
        {u"- 5"_s, u"- 5"_s},
        {u"5 5"_s, u"5 5"_s},
    };
    for (const Slucaj& s : slucajevi)
        EXPECT_EQ(cijena(s.ulaz), s.ocekivano) << s.ulaz.toString().toStdString();
}

TEST(FormatCjenika, TekstIliPraznoIDaNe)
{
    // A numeric zero counts as empty here, but the text "0" is kept, and outer blanks are not
    // trimmed.
    const Slucaj prazno[] = {
        {QVariant(), u""_s}, {u""_s, u""_s}, {0, u""_s}, {0.0, u""_s},
        {u"0"_s, u"0"_s}, {7, u"7"_s}, {u" A1 "_s, u" A1 "_s},
    };
    for (const Slucaj& s : prazno)
        EXPECT_EQ(tekst_ili_prazno(s.ulaz), s.ocekivano) << s.ulaz.toString().toStdString();
    EXPECT_EQ(tekst(QVariant()), u""_s);
    EXPECT_EQ(tekst(0), u"0"_s);

    // Nonzero numbers, true and non-empty text count as yes; null, zero, false and empty text as
    // no.
    const Slucaj dane[] = {
        {1, u"DA"_s}, {2, u"DA"_s}, {u"x"_s, u"DA"_s}, {true, u"DA"_s},
        {0, u"NE"_s}, {QVariant(), u"NE"_s}, {u""_s, u"NE"_s}, {false, u"NE"_s}, {0.0, u"NE"_s},
    };
    for (const Slucaj& s : dane)
        EXPECT_EQ(da_ne(s.ulaz), s.ocekivano) << s.ulaz.toString().toStdString();
}

TEST(FormatCjenika, BarkodIdeUTocnoJedanStupac)
{
    struct Kod {
        QVariant ulaz;
        QString barkod;
        QString ean;
    };
    // A code goes to the EAN column if its check digit fits, otherwise to the other one. For
    // 3850102123452 the weights 1 and 3 give the first twelve digits a sum of 68, so the last
    // digit must be 2; with 7 it moves over. Null, blanks and the number 0 fill neither.
    const Kod kodovi[] = {
        {u"3850102123452"_s, u""_s, u"3850102123452"_s},
        {u"  3850102123452 "_s, u""_s, u"3850102123452"_s},  // trimmed
        {u"3850102123457"_s, u"3850102123457"_s, u""_s},     // wrong check digit
        {u"385010212345"_s, u"385010212345"_s, u""_s},       // 12 digits (UPC-A)
        {u"38501021234524"_s, u"38501021234524"_s, u""_s},   // 14 digits
        {u"96385074"_s, u""_s, u"96385074"_s},               // EAN-8
        {u"00000000"_s, u""_s, u"00000000"_s},
        {u"385010212345A"_s, u"385010212345A"_s, u""_s},
        {u"385010 123452"_s, u"385010 123452"_s, u""_s},     // inner blank stays
        {u" INT-1 "_s, u"INT-1"_s, u""_s},
        {QVariant(), u""_s, u""_s},
        {u"   "_s, u""_s, u""_s},
        {0, u""_s, u""_s},
    };
    for (const Kod& k : kodovi) {
        EXPECT_EQ(barkod_bez_ean(k.ulaz), k.barkod) << k.ulaz.toString().toStdString();
        EXPECT_EQ(samo_ean(k.ulaz), k.ean) << k.ulaz.toString().toStdString();
    }
    // je_ean itself does not trim: a leading blank makes a valid EAN-8 fail.
    EXPECT_FALSE(je_ean(u""_s));
    EXPECT_FALSE(je_ean(u" 96385074"_s));
}

TEST(FormatCjenika, PopisiStupaca)
{
    EXPECT_EQ(zaglavlje_csv(u"usluga"_s),
              (QStringList{u"Naziv usluge"_s, u"Maloprodajna cijena"_s,
                           u"Poseban oblik prodaje (DA/NE)"_s, u"Bazna cijena"_s}));
    EXPECT_EQ(zaglavlje_csv(u"proizvod"_s),
              (QStringList{u"Naziv"_s, u"Šifra"_s, u"Marka"_s, u"Neto količina"_s,
                           u"Jedinica mjere"_s, u"Maloprodajna cijena"_s,
                           u"Poseban oblik prodaje (DA/NE)"_s, u"Cijena za jedinicu mjere"_s,
                           u"Barkod"_s, u"EAN barkod"_s, u"Bazna cijena"_s}));
    for (const QString& vrsta : {u"usluga"_s, u"proizvod"_s}) {
        const auto csv = stupci_csv(vrsta);
        const auto xml = stupci_xml(vrsta);
        // Stops the test on unequal lengths, as the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(csv.size(), xml.size());
        for (qsizetype i = 0; i < csv.size(); ++i)
            EXPECT_EQ(csv[i].polje, xml[i].polje);
    }
    // Kinds match by exact case, and an empty kind has no default.
    for (const QString& kriva : {u"Proizvod"_s, u""_s, u"roba"_s}) {
        EXPECT_THROW(stupci_csv(kriva), NepoznataVrstaCjenika);
        EXPECT_THROW(stupci_xml(kriva), NepoznataVrstaCjenika);
        EXPECT_THROW(zaglavlje_csv(kriva), NepoznataVrstaCjenika);
    }
}

TEST(FormatCjenika, ZapisBezPoljaDajeNistaIliNe)
{
    const QVariantMap prazan;
    QStringList celije;
    for (const Stupac& s : stupci_csv(u"proizvod"_s))
        celije.append(s.vrijednost(prazan));
    // Eleven columns give ten separators. The seventh is the DA/NE column, which turns a missing
    // flag into NE; the rest stay blank.
    EXPECT_EQ(celije.join(u';'), u";;;;;;NE;;;;"_s);
}

}  // namespace
