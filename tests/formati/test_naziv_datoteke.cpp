// Generated export file names for each kind of subject and point of sale.
#include <gtest/gtest.h>

#include "brivo/export/naziv_datoteke.h"

using namespace Qt::Literals::StringLiterals;
using namespace brivo::export_;

namespace {

// Checks the generated name part by part against full literal names: identifier, then either the
// place or a fixed text for all places, kind, serial number, and time. A fixed time is passed in,
// so the results do not depend on the clock. Its 42 seconds must be cut, not rounded, to give
// 0755. Refused input is checked through the exception and its message.
const QDateTime VRIJEME(QDate(2026, 11, 17), QTime(7, 55, 42));

// Takes variants so that a test can pass a number or a null for a field while the key itself stays
// present.
QVariantMap mjesto(const QVariant& oblik, const QVariant& adresa, const QVariant& oznaka)
{
    return {{u"oblik_objekta"_s, oblik}, {u"adresa"_s, adresa}, {u"oznaka_objekta"_s, oznaka}};
}

TEST(NazivDatoteke, PrimjeriZaMjestoISvaMjesta)
{
    struct Slucaj {
        QVariantMap mjesto;
        qlonglong broj;
        QString ekstenzija;
        QString identifikator;
        QString vrsta;
        bool sva;
        QString naziv;
    };
    // The serial number is padded to four digits but not cut: 1 gives 0001 and 12345 stays whole.
    // The label is padded to three, so 7 gives 007 and an empty one 000. Empty parts keep their
    // underscores, which is why the row of nulls has three in a row. Blanks inside the identifier
    // are dropped.
    const Slucaj slucajevi[] = {
        // natural person: registration number
        {mjesto(u"prodavaonica"_s, u"Zagrebačka 10"_s, u"1"_s), 1, u"csv"_s, u"12345678"_s,
         u"proizvod"_s, false, u"12345678_PRODAVAONICA_ZAGREBACKA10_001_ROBA_0001_20261117_0755.csv"_s},
        // legal person: OIB; the label may come as a number
        {mjesto(u"Frizerski salon"_s, u"Ilica 150, Zagreb"_s, 7), 12345, u"pdf"_s, u"12345678903"_s,
         u"usluga"_s, false, u"12345678903_FRIZERSKISALON_ILICA150ZAGREB_007_USLUGE_12345_20261117_0755.pdf"_s},
        // every point of sale: the place record is not read at all
        {QVariantMap(), 3, u"xml"_s, u"12345678"_s, u"usluga"_s, true,
         u"12345678_ZA_SVA_PRODAJNA_MJESTA_USLUGE_0003_20261117_0755.xml"_s},
        // an address of punctuation only leaves an empty part
        {mjesto(u"kiosk"_s, u" .,- "_s, u""_s), 12, u"csv"_s, u"123 456 78"_s, u"proizvod"_s,
         false, u"12345678_KIOSK__000_ROBA_0012_20261117_0755.csv"_s},
        {mjesto(QVariant(), QVariant(), QVariant()), 1, u"csv"_s, u"1"_s, u"proizvod"_s, false,
         u"1___000_ROBA_0001_20261117_0755.csv"_s},
    };
    for (const Slucaj& s : slucajevi)
        EXPECT_EQ(generiraj_naziv_datoteke(s.mjesto, s.broj, s.ekstenzija, s.identifikator,
                                           s.vrsta, s.sva, VRIJEME),
                  s.naziv);
}

TEST(NazivDatoteke, SabijanjeSlobodnogTekstaIOznake)
{
    struct Slucaj {
        QString adresa;
        QString oznaka;
        QString adresa_dio;
        QString oznaka_dio;
    };
    // Letters without a plain decomposition are spelled out too: Đ gives D, ß gives SS, Æ gives
    // AE. The label "-5" ends as 05, not 005: the dash counts towards the width of three though it
    // is missing from the result.
    const Slucaj slucajevi[] = {
        {u"Zagrebačka 10"_s, u"1"_s, u"ZAGREBACKA10"_s, u"001"_s},
        {u"Đakovština"_s, u"7a"_s, u"DAKOVSTINA"_s, u"07A"_s},
        {u"Straße"_s, u"P- 01"_s, u"STRASSE"_s, u"P01"_s},
        {u"Łódź Ærø Œuvre"_s, u"12345"_s, u"LODZAEROOEUVRE"_s, u"12345"_s},
        {u"ČĆŽŠ čćžš"_s, u"-5"_s, u"CCZSCCZS"_s, u"05"_s},
        {u"ﬁ ①"_s, u""_s, u"FI1"_s, u"000"_s},
    };
    for (const Slucaj& s : slucajevi) {
        const QString n = generiraj_naziv_datoteke(mjesto(u"X"_s, s.adresa, s.oznaka), 1, u"csv"_s,
                                                   u"1"_s, u"proizvod"_s, false, VRIJEME);
        EXPECT_EQ(n, u"1_X_%1_%2_ROBA_0001_20261117_0755.csv"_s.arg(s.adresa_dio, s.oznaka_dio))
            << s.adresa.toStdString();
    }
    // A one-digit month, day and hour keep their leading zero, and 59 seconds still do not move
    // the minute.
    const QString vrijeme = generiraj_naziv_datoteke(
        {}, 1, u"csv"_s, u"1"_s, u"usluga"_s, true, QDateTime(QDate(2027, 3, 1), QTime(9, 5, 59)));
    EXPECT_TRUE(vrijeme.endsWith(u"_20270301_0905.csv"_s)) << vrijeme.toStdString();
}

TEST(NazivDatoteke, OdbijeniUlazi)
{
    // Returns the message of the exception, or an empty string if nothing was thrown, so a missing
    // error also fails the comparison. It asks for all places, so the empty place record cannot be
    // the cause.
    auto poruka = [](const QString& ident, const QString& vrsta) -> QString {
        try {
            generiraj_naziv_datoteke({}, 1, u"csv"_s, ident, vrsta, true, VRIJEME);
        } catch (const NazivDatotekeGreska& g) {
            return g.poruka();
        }
        return {};
    };
    const QString bez_id = u"Naziv datoteke cjenika traži OIB ili matični broj trgovca."_s;
    EXPECT_EQ(poruka(u""_s, u"proizvod"_s), bez_id);
    // Punctuation alone counts as no identifier, since nothing is left of it once it is stripped.
    EXPECT_EQ(poruka(u" -./ "_s, u"proizvod"_s), bez_id);
    EXPECT_EQ(poruka(u""_s, u"Proizvod"_s), bez_id);  // the identifier is checked first
    EXPECT_EQ(poruka(u"1"_s, u"Proizvod"_s), u"Nepoznata vrsta cjenika: 'Proizvod'"_s);
    EXPECT_EQ(poruka(u"1"_s, u""_s), u"Nepoznata vrsta cjenika: ''"_s);
    // For a single place the keys must exist: a null value is accepted above, but a record with
    // just the address is refused.
    EXPECT_THROW(generiraj_naziv_datoteke({{u"adresa"_s, u"x"_s}}, 1, u"csv"_s, u"1"_s,
                                          u"proizvod"_s, false, VRIJEME),
                 NazivDatotekeGreska);
}

}  // namespace
