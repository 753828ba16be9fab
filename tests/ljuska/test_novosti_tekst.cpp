// Which release notes a start shows and how they read.
#include <gtest/gtest.h>

#include "brivo/core/novosti_tekst.h"
#include "brivo/verzija.h"

using namespace Qt::Literals::StringLiterals;
using namespace brivo::core;

namespace {
// Reduces notes to their version strings, keeping their order, so one EXPECT_EQ can compare a
// whole selection, its length included.
QStringList verzije(const QList<Novost>& n)
{
    QStringList v;
    for (const auto& x : n)
        v << x.verzija;
    return v;
}
}  // namespace

TEST(Novosti, PrvaJeTrenutnaVerzijaINovijeSuPrve)
{
    ASSERT_FALSE(NOVOSTI.isEmpty());
    // Ties the list to the built version: raising VERZIJA without adding a note at the front fails
    // here.
    EXPECT_EQ(NOVOSTI.first().verzija, QString::fromUtf8(brivo::VERZIJA));
    EXPECT_EQ(verzije(NOVOSTI), (QStringList{u"0.3.0"_s, u"0.2.0"_s, u"0.1.0"_s}));
    EXPECT_EQ(NOVOSTI[0].stavke.size(), 7);
    EXPECT_EQ(NOVOSTI[1].stavke.size(), 9);
    EXPECT_EQ(NOVOSTI[2].stavke.size(), 1);
}

TEST(Novosti, IzborNakonPokretanja)
{
    struct Slucaj {
        std::optional<QString> procitana;
        bool bila_koristena;
        QString trenutna;
        QStringList prikaz;
        std::optional<QString> upis;
        const char* opis;
    };
    const QString t = u"0.3.0"_s;
    // With 0.2.0 read and 0.3.0 running, only 0.3.0 is shown and 0.3.0 is to be recorded. A record
    // of 0.4.0 shows nothing and yields no new record, so it is not lowered. An empty record
    // differs from a missing one: it brings up all three notes.
    const std::vector<Slucaj> slucajevi = {
        {std::nullopt, false, t, {}, t, "nova instalacija"},
        {std::nullopt, true, t, {u"0.3.0"_s, u"0.2.0"_s}, t, "nadogradnja s 0.1.0"},
        {u"0.2.0"_s, false, t, {u"0.3.0"_s}, t, "pročitana 0.2.0"},
        {u"0.2.0"_s, true, t, {u"0.3.0"_s}, t, "pročitana 0.2.0, korištena"},
        {u"0.3.0"_s, true, t, {}, std::nullopt, "ista verzija opet"},
        {u"0.4.0"_s, true, t, {}, std::nullopt, "starija verzija programa"},
        {u""_s, true, t, {u"0.3.0"_s, u"0.2.0"_s, u"0.1.0"_s}, t, "prazan zapis"},
        {u"0.1.0"_s, false, u"0.2.0"_s, {u"0.2.0"_s}, u"0.2.0"_s, "ne pokazuje novije od trenutne"},
    };
    for (const auto& s : slucajevi) {
        const auto [prikaz, upis] = odredi_novosti_za_prikaz(s.procitana, s.bila_koristena, s.trenutna);
        EXPECT_EQ(verzije(prikaz), s.prikaz) << s.opis;
        EXPECT_EQ(upis, s.upis) << s.opis;
    }
}

TEST(Novosti, Markdown)
{
    // No notes still give a single newline, not an empty string.
    EXPECT_EQ(novosti_markdown({}), u"\n"_s);
    const Novost a{u"9.0.0"_s, u"Uvod A."_s, {u"prva"_s, u"druga"_s}};
    const Novost b{u"8.0.0"_s, u"Uvod B."_s, {u"jedina"_s}};
    EXPECT_EQ(novosti_markdown({a, b}),
              u"## Brivo 9.0.0\n\nUvod A.\n\n- prva\n- druga\n\n## Brivo 8.0.0\n\nUvod B.\n\n- jedina\n"_s);

    const QString sve = novosti_markdown(NOVOSTI);
    EXPECT_TRUE(sve.startsWith(u"## Brivo 0.3.0\n\n"_s));
    const auto i3 = sve.indexOf(u"## Brivo 0.3.0\n\n"_s);
    const auto i2 = sve.indexOf(u"## Brivo 0.2.0\n\n"_s);
    const auto i1 = sve.indexOf(u"## Brivo 0.1.0\n\n"_s);
    // The check above puts i3 at 0. A missing heading gives -1, which breaks the rising order, so
    // this line also proves that all three headings exist.
    EXPECT_TRUE(i3 < i2 && i2 < i1 && i1 > 0);
    EXPECT_TRUE(sve.endsWith(u".\n"_s));
    EXPECT_FALSE(sve.endsWith(u"\n\n"_s));
}
