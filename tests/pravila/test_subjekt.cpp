/*
 * Checks the two Croatian identifiers, the OIB with its check digit and the registration number,
 * and how a stored business record yields the one used in the price list's file name and the pair
 * written to XML. The validators return a message for the user, empty when the input is accepted,
 * so tables of input and message cover both outcomes. The kind of subject in the record decides
 * which identifier applies. A separate guess derives that kind from the business name and may give
 * no answer.
 */
#include <gtest/gtest.h>

#include <QVariantMap>

#include "brivo/core/oib.h"
#include "brivo/core/subjekt.h"

using namespace brivo::core;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString OIB_OBAVEZAN = u"OIB je obavezan."_s;
const QString OIB_ZNAMENKE = u"OIB smije sadržavati samo znamenke."_s;
const QString OIB_DULJINA = u"OIB mora imati točno 11 znamenki."_s;
const QString OIB_KONTROLNA = u"OIB nije ispravan — provjerite je li broj točno prepisan (pogrešna kontrolna znamenka)."_s;
const QString MB_UPISITE = u"Upišite matični broj (obrt: matični broj obrta iz Obrtnog registra)."_s;
const QString MB_OBLIK = u"Matični broj ima 6 do 8 znamenaka, bez razmaka i slova."_s;
const QString NAZIV_OIB = u"Upišite OIB u Postavke → Podaci o poslovnom subjektu."_s;
const QString NAZIV_MB = u"Upišite matični broj u Postavke → Podaci o poslovnom subjektu."_s;
const QString NAZIV_VRSTA =
    u"U Postavke → Podaci o poslovnom subjektu odaberite je li subjekt pravna ili fizička osoba: o tome ovisi naziv datoteke cjenika (OIB ili matični broj)."_s;

// A valid OIB: ten digits and the check digit computed here by hand.
const QString VALJAN = u"00000000001"_s;

}  // namespace

TEST(Oib, CheckDigit)
{
    // The check digit follows ISO 7064 MOD 11,10. The remainder starts at 10, and each digit is
    // added, reduced modulo 10 (0 becomes 10), doubled and reduced modulo 11. Ten zeros lead back
    // to 10, and 11 - 10 = 1.
    EXPECT_EQ(kontrolna_znamenka(u"0000000000"_s), 1);
    // After nine zeros the remainder is 5; 5 + 1 = 6, doubled is 12, modulo 11 is 1, and 11 - 1 =
    // 10 is written as 0.
    EXPECT_EQ(kontrolna_znamenka(u"0000000001"_s), 0);
    // With no digits the starting remainder of 10 is used as it is, which again gives 1.
    EXPECT_EQ(kontrolna_znamenka(u""_s), 1);
    // every last digit but one is refused for the same first ten
    int valjanih = 0;
    // The first ten digits determine the last one, so exactly one of the ten endings may pass.
    for (int z = 0; z <= 9; ++z)
        valjanih += valjan_oib(u"6945603287"_s + QString::number(z)) ? 1 : 0;
    EXPECT_EQ(valjanih, 1);
}

TEST(Oib, MessagesInOrder)
{
    struct Slucaj {
        QVariant ulaz;
        QString poruka;
    };
    // Faults are reported in a fixed order: empty, then characters other than digits, then length,
    // then check digit. That is why "12a" is told about digits and not about its length. Outer
    // whitespace, the no-break space included, is trimmed, but a space inside is a fault.
    const Slucaj slucajevi[] = {
        {VALJAN, u""_s},
        {u"00000000010"_s, u""_s},
        {u" \t"_s + VALJAN + u"\u00A0 "_s, u""_s},
        {u"00000000002"_s, OIB_KONTROLNA},
        {u"HR"_s + VALJAN, OIB_ZNAMENKE},
        {u"00000 000001"_s, OIB_ZNAMENKE},
        {u"0000-0000001"_s, OIB_ZNAMENKE},
        {u"12a"_s, OIB_ZNAMENKE},
        {u"０００００００００００１"_s, OIB_ZNAMENKE},
        {VALJAN + u"1"_s, OIB_DULJINA},
        {u"1234"_s, OIB_DULJINA},
        {QVariant(), OIB_OBAVEZAN},
        {u""_s, OIB_OBAVEZAN},
        {u"   "_s, OIB_OBAVEZAN},
    };
    for (const auto& s : slucajevi) {
        EXPECT_EQ(provjeri_oib(s.ulaz), s.poruka) << s.ulaz.toString().toStdString();
        // Both functions must agree on each input: valid exactly when there is no message.
        EXPECT_EQ(valjan_oib(s.ulaz), s.poruka.isEmpty()) << s.ulaz.toString().toStdString();
    }
    EXPECT_TRUE(_samo_ascii_znamenke(u"0123"_s));
    EXPECT_FALSE(_samo_ascii_znamenke(u""_s));
    // An Arabic-Indic digit is a digit to Unicode, yet only 0 to 9 may pass.
    EXPECT_FALSE(_samo_ascii_znamenke(u"٣"_s));
}

TEST(Subjekt, RegistrationNumberForm)
{
    struct Slucaj {
        QVariant ulaz;
        QString poruka;
    };
    // Outer spaces are ignored and a leading zero counts as a digit, so 0123456 has seven. Six to
    // eight ASCII digits are enough; no check digit is involved.
    const Slucaj slucajevi[] = {
        {u"  0123456 "_s, u""_s},     {u"123456"_s, u""_s},       {u"12345678"_s, u""_s},
        {u"12345"_s, MB_OBLIK},       {u"123456789"_s, MB_OBLIK}, {u"12 345 67"_s, MB_OBLIK},
        {u"１２３４５６"_s, MB_OBLIK}, {u""_s, MB_UPISITE},      {u" \u00A0 "_s, MB_UPISITE},
        {QVariant(), MB_UPISITE},
    };
    for (const auto& s : slucajevi)
        EXPECT_EQ(provjeri_maticni_broj(s.ulaz), s.poruka) << s.ulaz.toString().toStdString();
}

TEST(Subjekt, GuessesKindFromName)
{
    // Company forms match in either case, with or without spaces between the letters, and win over
    // "Obrt" in the same name. A digit or hyphen may stand directly before the form, but a letter
    // may not, as "Čdoo" below shows.
    const QString pravne[] = {u"Pekara j.d.o.o."_s, u"PEKARA D.O.O"_s, u"Trgovina doo."_s, u"J. D. O. O."_s,
                              u"Tvrtka d.d"_s, u"Tvrtka k.d."_s, u"j.t.d."_s, u"Udruga potrošača"_s,
                              u"ZADRUGA"_s, u"Ustanova"_s, u"Obrt d.o.o."_s, u"2doo"_s, u"x-d.o.o."_s,
                              u"d.o.o.x"_s, u"ČEVAPI D.O.O."_s};
    // "Obrt" also matches as the beginning of a longer word, and "vl" needs its full stop to
    // count.
    const QString fizicke[] = {u"Obrt za usluge"_s, u"Obrtnička radnja"_s, u"OPG Brdo"_s, u"Pekara, vl."_s,
                               u"Vlasnica salona"_s, u"Salon, vlasnik"_s};
    // Without a clear sign the result is empty and not a default kind. "doo" counts without full
    // stops, but "dd" and "KD" do not, since such short letter pairs turn up in ordinary names.
    const QString nijedna[] = {u"Doors"_s, u"Badoo"_s, u"dd"_s, u"KD Brdo"_s, u"Udruge grada"_s, u"vl Pekara"_s,
                               u"nazivobrt"_s, u"Čdoo"_s, u"čudruga"_s, u"d.o.ox"_s, u""_s, u"ŠDOO"_s};
    for (const auto& n : pravne)
        EXPECT_EQ(pretpostavi_vrstu(n), PRAVNA) << n.toStdString();
    for (const auto& n : fizicke)
        EXPECT_EQ(pretpostavi_vrstu(n), FIZICKA) << n.toStdString();
    for (const auto& n : nijedna)
        EXPECT_EQ(pretpostavi_vrstu(n), std::nullopt) << n.toStdString();
    EXPECT_EQ(pretpostavi_vrstu(QVariant()), std::nullopt);
}

TEST(Subjekt, IdentifiersFromRecord)
{
    using Zapis = std::optional<QVariantMap>;
    const Zapis nema;
    const Zapis bez_vrste = QVariantMap{{u"oib"_s, VALJAN}, {u"vrsta_subjekta"_s, QVariant()}};
    const Zapis pravna = QVariantMap{{u"vrsta_subjekta"_s, PRAVNA}, {u"oib"_s, u"  "_s + VALJAN + u" "_s}};
    // Holds a usable registration number to show that it does not stand in for a missing OIB.
    const Zapis pravna_bez_oiba =
        QVariantMap{{u"vrsta_subjekta"_s, PRAVNA}, {u"oib"_s, u""_s}, {u"maticni_broj"_s, u"1234567"_s}};
    // Holds both identifiers, so the checks below can tell which one is picked for a natural
    // person.
    const Zapis fizicka =
        QVariantMap{{u"vrsta_subjekta"_s, FIZICKA}, {u"oib"_s, VALJAN}, {u"maticni_broj"_s, u" 0123456 "_s}};
    const Zapis fizicka_krivi_mb = QVariantMap{{u"vrsta_subjekta"_s, FIZICKA}, {u"maticni_broj"_s, u"12345"_s}};
    const Zapis fizicka_bez_mb = QVariantMap{{u"vrsta_subjekta"_s, FIZICKA}};
    // The kind is compared exactly; a capital letter makes it unknown, and the result is the same
    // as for no kind at all.
    const Zapis krivo_napisana = QVariantMap{{u"vrsta_subjekta"_s, u"Pravna"_s}, {u"oib"_s, VALJAN}};

    using Id = std::pair<std::optional<QString>, QString>;
    // The pair holds either an identifier and an empty message, or no identifier and a message
    // saying what to fill in.
    EXPECT_EQ(identifikator_za_naziv(nema), (Id{std::nullopt, NAZIV_VRSTA}));
    EXPECT_EQ(identifikator_za_naziv(bez_vrste), (Id{std::nullopt, NAZIV_VRSTA}));
    EXPECT_EQ(identifikator_za_naziv(krivo_napisana), (Id{std::nullopt, NAZIV_VRSTA}));
    EXPECT_EQ(identifikator_za_naziv(pravna), (Id{VALJAN, u""_s}));
    EXPECT_EQ(identifikator_za_naziv(pravna_bez_oiba), (Id{std::nullopt, NAZIV_OIB}));
    // The identifier comes back trimmed, with its leading zero kept, because it becomes part of a
    // file name.
    EXPECT_EQ(identifikator_za_naziv(fizicka), (Id{u"0123456"_s, u""_s}));
    EXPECT_EQ(identifikator_za_naziv(fizicka_krivi_mb), (Id{std::nullopt, NAZIV_MB}));
    EXPECT_EQ(identifikator_za_naziv(fizicka_bez_mb), (Id{std::nullopt, NAZIV_MB}));

    using Xml = std::pair<QString, QString>;
    EXPECT_EQ(identifikacija_za_xml(nema), (Xml{u""_s, u""_s}));
    // The order is OIB, then registration number. For a natural person the OIB stays empty
    // although the record has one.
    EXPECT_EQ(identifikacija_za_xml(fizicka), (Xml{u""_s, u"0123456"_s}));
    // Here a missing kind does not block the OIB, unlike for the file name.
    EXPECT_EQ(identifikacija_za_xml(bez_vrste), (Xml{VALJAN, u""_s}));
    EXPECT_EQ(identifikacija_za_xml(pravna), (Xml{VALJAN, u""_s}));
    EXPECT_EQ(identifikacija_za_xml(fizicka_bez_mb), (Xml{u""_s, u""_s}));
}
