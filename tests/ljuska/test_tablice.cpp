// Column widths fitted to content between bounds.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableWidget>

#include "brivo/ui/tablice.h"

using namespace Qt::Literals::StringLiterals;
using brivo::ui::prilagodi_sirine_sadrzaju;

namespace {

// A table with text cells whose columns all start at 77 pixels, so a test can tell a column that
// was fitted from one that was left alone.
struct Tablica {
    explicit Tablica(const QStringList& naslovi, const QList<QStringList>& redovi = {})
    {
        t.setColumnCount(int(naslovi.size()));
        t.setHorizontalHeaderLabels(naslovi);
        // In this mode a column keeps the width it is given; a stretching or self-fitting mode
        // would overrule the widths under test.
        t.horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        t.setRowCount(int(redovi.size()));
        // Rows may be shorter than the header; the cells left out simply have no item. The table
        // takes ownership of the items it receives.
        for (int r = 0; r < redovi.size(); ++r)
            for (int c = 0; c < redovi[r].size(); ++c)
                t.setItem(r, c, new QTableWidgetItem(redovi[r][c]));
        for (int c = 0; c < t.columnCount(); ++c)
            t.setColumnWidth(c, 77);
    }
    // The width a column needs without bounds: the larger of its cells' hint and its header's
    // hint.
    int potrebno(int c)
    {
        // Goes through the base class because QTableView makes sizeHintForColumn() protected,
        // while QAbstractItemView has it public.
        const QAbstractItemView* pogled = &t;
        return std::max(pogled->sizeHintForColumn(c), t.horizontalHeader()->sectionSizeHint(c));
    }
    QTableWidget t;
};

}  // namespace

TEST(SirineStupaca, PrvoPunjenjeUnutarGranica)
{
    const QString dugi = QString(u"Čokoladni namaz s lješnjacima "_s).repeated(6);
    Tablica tab({u"Naziv"_s, u"Š"_s, u"Vrlo dugačak naslov stupca"_s, u"Prazno"_s},
                {{dugi, u"1"_s, u"x"_s, u""_s}, {u"Mlijeko"_s, u"2"_s, u"y"_s, u""_s}});
    const int potreban_naslov = tab.potrebno(2);
    // Guards the first row below: unless the text needs more than 400 pixels, the upper bound
    // would never come into play.
    ASSERT_GT(tab.potrebno(0), 400);

    struct Slucaj {
        int stupac;
        brivo::ui::GraniceStupca granice;
        int ocekivano;
        const char* opis;
    };
    // Where the bounds cross, as in {250, 100}, the lower one wins and the column gets 250.
    const std::vector<Slucaj> slucajevi = {
        {0, {100, 400}, 400, "sadržaj širi od gornje granice"},
        {1, {90, 300}, 90, "sadržaj uži od donje granice"},
        {2, {20, 1000}, potreban_naslov, "naslov širi od svih ćelija"},
        {3, {250, 100}, 250, "granice se križaju"},
    };
    for (const auto& s : slucajevi) {
        prilagodi_sirine_sadrzaju(&tab.t, {{s.stupac, s.granice}});
        EXPECT_EQ(tab.t.columnWidth(s.stupac), s.ocekivano) << s.opis;
    }
    // Fitting sets widths only; the user must still be able to drag the columns afterwards.
    EXPECT_EQ(tab.t.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
}

TEST(SirineStupaca, PraznaTablicaIPraznaMapa)
{
    Tablica tab({u"Barkod"_s, u"Marka"_s});
    const int zaglavlje = tab.t.horizontalHeader()->sectionSizeHint(0);
    // Without rows the header alone decides: the first column takes its hint, the second is raised
    // to its lower bound of 200.
    prilagodi_sirine_sadrzaju(&tab.t, {{0, {10, 500}}, {1, {200, 500}}});
    EXPECT_EQ(tab.t.columnWidth(0), zaglavlje);
    EXPECT_EQ(tab.t.columnWidth(1), 200);

    Tablica netaknuta({u"A"_s, u"B"_s}, {{u"jedan"_s, u"dva"_s}});
    // An empty map names no column, so both keep their 77 pixels.
    prilagodi_sirine_sadrzaju(&netaknuta.t, {});
    EXPECT_EQ(netaknuta.t.columnWidth(0), 77);
    EXPECT_EQ(netaknuta.t.columnWidth(1), 77);
}

TEST(SirineStupaca, KasnijaPunjenjaSamoProsiruju)
{
    Tablica tab({u"Naziv"_s, u"Druga"_s}, {{u"Kruh"_s, u"z"_s}});
    const int potrebno = tab.potrebno(0);
    const brivo::ui::GraniceStupca granice{20, 600};

    // The user dragged the column wider than needed.
    tab.t.setColumnWidth(0, potrebno + 150);
    // The third argument allows widening only. The column stands 150 pixels above its need and has
    // to stay there.
    prilagodi_sirine_sadrzaju(&tab.t, {{0, granice}}, true);
    EXPECT_EQ(tab.t.columnWidth(0), potrebno + 150) << "samo proširi ostavlja korisnikovu širinu";
    // Without that argument the same call narrows the column back to what it needs.
    prilagodi_sirine_sadrzaju(&tab.t, {{0, granice}});
    EXPECT_EQ(tab.t.columnWidth(0), potrebno) << "prvo punjenje sužava";

    // Equal width: nothing to do.
    prilagodi_sirine_sadrzaju(&tab.t, {{0, granice}}, true);
    EXPECT_EQ(tab.t.columnWidth(0), potrebno);

    // A longer name widens, at most to the upper bound.
    tab.t.item(0, 0)->setText(QString(u"Kruh polubijeli narezani "_s).repeated(10));
    // Widening still respects the upper bound, so the long name stops at 600. The second column is
    // not in the map and keeps 77.
    prilagodi_sirine_sadrzaju(&tab.t, {{0, granice}}, true);
    EXPECT_EQ(tab.t.columnWidth(0), 600);
    EXPECT_EQ(tab.t.columnWidth(1), 77);
}

TEST(SirineStupaca, MjeriIWidgeteUCelijama)
{
    Tablica tab({u"Akcije"_s}, {{u""_s}});
    // Passed to the table by setCellWidget(), which takes ownership, so the test must not delete
    // it.
    auto* w = new QWidget;
    w->setMinimumWidth(333);
    tab.t.setCellWidget(0, 0, w);
    prilagodi_sirine_sadrzaju(&tab.t, {{0, {10, 1000}}});
    // Not an exact match, since the table may add pixels of its own, for instance for the grid
    // line.
    EXPECT_GE(tab.t.columnWidth(0), 333);
}
