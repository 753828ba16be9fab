// The import dialog driven as a user would, offscreen, with a real database,
// and the preview table's model on its own.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

#include "brivo/core/db_manager.h"
#include "brivo/core/sat.h"
#include "brivo/core/uvoz_brivo.h"
#include "brivo/ui/dialogs/uvoz_dialog.h"
#include "brivo/ui/stil.h"
#include "ispis_qt.h"
#include "support/test_podrska.h"

using namespace brivo;
using namespace brivo::core;
using namespace brivo::ui::dialogs;
using namespace Qt::Literals::StringLiterals;

namespace {

// Wraps the given items in a minimal .brivo JSON text and parses it under the name cjenik.brivo,
// which later shows up in the dialog's label and in the suggested CSV name. `zaglavlje` is spliced
// in right after the version, so it must start with a comma, as in `, "izvor": "..."`. `stavke` is
// one or more objects separated by commas, without the enclosing brackets.
UvoznaDatoteka datoteka(const QString& stavke, const QString& zaglavlje = {})
{
    return ucitaj_iz_teksta(
        u"{\"format\": \"brivo-uvoz\", \"verzija\": 1"_s + zaglavlje + u", \"stavke\": ["_s + stavke + u"]}"_s,
        u"cjenik.brivo"_s);
}

// One window seen by odgovori(). For a message box `tekst` is its message; for a file dialog it is
// the file name already filled in when the dialog opened.
struct Poruka {
    QString naslov;
    QString tekst;
    Qt::TextFormat format = Qt::AutoText;
};

// Answers every modal window that opens while `radnja` runs: a message box is
// recorded and closed, a file dialog gets `datoteka` (or is cancelled).
QList<Poruka> odgovori(const std::function<void()>& radnja, const QString& datoteka = {})
{
    QList<Poruka> poruke;
    // QPointer turns null when its window is destroyed, so a later window allocated at the same
    // address is not mistaken for one already answered.
    QList<QPointer<QWidget>> odgovoreni;
    QTimer sat;
    sat.setInterval(10);
    // The handler can run only while `radnja` is inside an event loop, such as the one a modal
    // window runs until it closes. If no window opens, the returned list is empty.
    QObject::connect(&sat, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        // A window may still be open at the next 10 ms tick. It is then answered again but
        // recorded once, so the tests can compare the number of messages exactly.
        const bool nov = !odgovoreni.contains(w);
        if (nov)
            odgovoreni << w;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            if (nov)
                poruke << Poruka{box->windowTitle(), box->text(), box->textFormat()};
            box->accept();
        } else if (auto* fd = qobject_cast<QFileDialog*>(w)) {
            // A file dialog may still be reading its folder; it is answered again until it closes.
            if (nov)
                poruke << Poruka{fd->windowTitle(), fd->findChild<QLineEdit*>()->text(), Qt::PlainText};
            // An empty path means the user cancels.
            if (datoteka.isEmpty()) {
                // Queued, so the dialog closes from its own event loop after this timer handler
                // has returned.
                QMetaObject::invokeMethod(fd, "reject", Qt::QueuedConnection);
            } else {
                fd->selectFile(datoteka);
                // Called by name because accept() is protected in QFileDialog. Queuing also keeps
                // any window that accept() might open from running nested inside this handler,
                // where the timer could not answer it.
                QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
            }
        }
    });
    sat.start();
    radnja();
    sat.stop();
    return poruke;
}

// Fixture with a new database in a temporary folder for each test and two active points of sale.
// "Aleja 2" is added second but sorts first by address, so the dialog starts on `drugo`, and index
// 1 of its list is `mjesto`.
class UvozDijalog : public ::testing::Test {
protected:
    void SetUp() override
    {
        baza = std::make_unique<DatabaseManager>(dom.put() + u"/brivo.db"_s);
        mjesto = baza->dodaj_prodajno_mjesto(u"prodavaonica"_s, u"Ilica 1"_s, u"PJ-1"_s);
        drugo = baza->dodaj_prodajno_mjesto(u"prodavaonica"_s, u"Aleja 2"_s, u"PJ-2"_s);
    }

    // Reads a column through the model's display role, so it returns the texts of the rows left by
    // the current filter, in table order.
    QStringList stupac(const UvozDialog& d, int s)
    {
        QStringList r;
        for (int i = 0; i < d.model->rowCount(); ++i)
            r << d.model->index(i, s).data().toString();
        return r;
    }

    // Declared before `baza` so that it is destroyed after it: the database object goes away while
    // its folder still exists.
    test::PrivremeniDom dom;
    std::unique_ptr<DatabaseManager> baza;
    qint64 mjesto = 0, drugo = 0;
};

// One item for each case the tests need. Kruh has no price for the reference day, so its base
// price must be assumed; Šišanje gives both prices and needs no assumption; Sok is rejected
// because "2,50" uses a decimal comma.
const QString TRI_STAVKE =
    u"{\"vrsta\": \"proizvod\", \"naziv\": \"Kruh\", \"barkod\": \"1\", \"mpc\": \"1.00\", \"marka\": \"P\", \"jedinica_mjere\": \"kom\"},"
    u"{\"vrsta\": \"usluga\", \"naziv\": \"Šišanje\", \"mpc\": \"12.5\", \"cijena_na_referentni_dan\": \"12.50\", \"jedinica_mjere\": \"usl\"},"
    u"{\"vrsta\": \"proizvod\", \"naziv\": \"Sok\", \"mpc\": \"2,50\"}"_s;

}  // namespace

TEST_F(UvozDijalog, OpensWithItsFirstPlan)
{
    // The source name contains markup on purpose: a label that interpreted rich text would show it
    // in bold instead of showing the tags.
    UvozDialog d(*baza, datoteka(TRI_STAVKE, u", \"izvor\": \"<b>Blagajna</b>\""_s));
    EXPECT_EQ(d.windowTitle(), u"Uvoz artikala iz datoteke"_s);
    EXPECT_EQ(d.size(), QSize(1080, 680));
    const auto oznake = d.findChildren<QLabel*>(u"StranicaOpis"_s);
    ASSERT_EQ(oznake.size(), 2);
    EXPECT_EQ(oznake[0]->text(), u"Datoteka: cjenik.brivo · stavki: 3 · izvor: <b>Blagajna</b>"_s);
    // Every label that can hold a text from the file or the database shows it as it is.
    for (QLabel* l : d.findChildren<QLabel*>())
        if (!l->objectName().isEmpty()) {
            EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->text().toStdString();
        }
    // Points of sale by address.
    ASSERT_EQ(d.polje_mjesto->count(), 2);
    EXPECT_EQ(d.polje_mjesto->itemText(0), u"Aleja 2 (PJ-2)"_s);
    EXPECT_EQ(d.polje_mjesto->currentData().toLongLong(), drugo);
    EXPECT_EQ(d.polje_referentni->itemText(0), u"10.09.2026. — opći referentni datum"_s);
    EXPECT_TRUE(d.polje_referentni->itemText(1).startsWith(u"02.05.2025. — hrana, piće"_s));
    EXPECT_TRUE(d.polje_referentni->isEnabled());
    EXPECT_EQ(d.polje_vrijedi_od->date(), Sat::danas());
    EXPECT_EQ(d.polje_vrijedi_od->maximumDate(), Sat::danas().addDays(365));

    // The counts add up to the three items of the file: Kruh and Šišanje are new, Sok is rejected.
    EXPECT_EQ(d.oznaka_sazetka->text(), u"Novih artikala: 2 · Novih cijena: 0 · Bez promjene: 0 · Odbijeno: 1"_s);
    EXPECT_EQ(stupac(d, 1), (QStringList{u"Novi artikl"_s, u"Novi artikl"_s, u"Odbijeno"_s}));
    // Prices are shown with two decimals and a comma, so "12.5" becomes "12,50 €". A rejected item
    // has no usable price and its cell stays empty.
    EXPECT_EQ(stupac(d, 6), (QStringList{u"1,00 €"_s, u"12,50 €"_s, u""_s}));
    EXPECT_EQ(d.tablica->columnWidth(8), 420);
    EXPECT_TRUE(d.tablica->verticalHeader()->isHidden());
    // Kruh has no price on the reference day: its base is assumed and must be confirmed.
    EXPECT_EQ(d.oznaka_bazne->text().left(6), u"⚠ Za 1"_s);
    EXPECT_FALSE(d.potvrda_bazne->isHidden());
    EXPECT_FALSE(d.gumb_uvezi->isEnabled());
    d.potvrda_bazne->setChecked(true);
    EXPECT_TRUE(d.gumb_uvezi->isEnabled());
    // The button must follow the tick in both directions, not just be enabled once.
    d.potvrda_bazne->setChecked(false);
    EXPECT_FALSE(d.gumb_uvezi->isEnabled());
    EXPECT_TRUE(d.gumb_pregled_csv->isEnabled());
    EXPECT_EQ(d.gumb_uvezi->objectName(), u"AkcentGumb"_s);

    // The filter narrows the table only.
    d.polje_filtera->setCurrentIndex(4);
    EXPECT_EQ(stupac(d, 2), QStringList{u"Sok"_s});
    // Filter 2 selects a status that no item of this plan has, so the table is empty while the
    // summary below still counts the whole plan.
    d.polje_filtera->setCurrentIndex(2);
    EXPECT_EQ(d.model->rowCount(), 0);
    EXPECT_EQ(d.oznaka_sazetka->text(), u"Novih artikala: 2 · Novih cijena: 0 · Bez promjene: 0 · Odbijeno: 1"_s);

    // A tick survives a new plan with assumed bases.
    d.potvrda_bazne->setChecked(true);
    // Changing the point of sale makes a new plan at once; index 1 is "Ilica 1", which is
    // `mjesto`.
    d.polje_mjesto->setCurrentIndex(1);
    EXPECT_EQ(d.plan->prodajno_mjesto_id, mjesto);
    EXPECT_TRUE(d.gumb_uvezi->isEnabled());
}

TEST_F(UvozDijalog, NoColumnTitleIsClippedUnderTheStyleSheet)
{
    // The style sheet's header font is bold; an initial width narrower than a
    // title would cut it off ("Stavka", "Dosadašnja MPC").
    qApp->setStyleSheet(ui::ucitaj_qss());
    // The sheet must be set before the dialog is built, since its initial column widths are what
    // is measured. Stopping here leaves nothing to undo, because the sheet is empty.
    ASSERT_FALSE(qApp->styleSheet().isEmpty());
    {
        UvozDialog d(*baza, datoteka(TRI_STAVKE));
        QHeaderView* zaglavlje = d.tablica->horizontalHeader();
        // sectionSizeHint() is the width the header needs for the whole title in the current font.
        for (int i = 0; i < d.tablica->model()->columnCount(); ++i)
            EXPECT_GE(d.tablica->columnWidth(i), zaglavlje->sectionSizeHint(i))
                << d.tablica->model()->headerData(i, Qt::Horizontal).toString().toStdString();
        EXPECT_EQ(d.tablica->columnWidth(2), 240);
    }
    // The style sheet belongs to the application, which all tests in this process share, so it is
    // cleared once the dialog in the inner block is gone.
    qApp->setStyleSheet(QString());
}

// A reference date in the file takes precedence: the choice is locked, a tooltip says why, and the
// date ends up in the planned price record.
TEST_F(UvozDijalog, FileWithItsOwnReferenceDate)
{
    UvozDialog d(*baza, datoteka(TRI_STAVKE, u", \"referentni_datum\": \"2026-09-15\""_s));
    EXPECT_FALSE(d.polje_referentni->isEnabled());
    EXPECT_EQ(d.polje_referentni->toolTip(), u"Referentni datum zadan je u datoteci."_s);
    EXPECT_EQ(d.plan->stavke[0].nova_cijena->value(u"referentni_datum"_s), u"2026-09-15"_s);
    EXPECT_EQ(d.findChildren<QLabel*>(u"StranicaOpis"_s)[0]->text(), u"Datoteka: cjenik.brivo · stavki: 3"_s);
}

TEST_F(UvozDijalog, NoPointOfSale)
{
    // Both points are deactivated before the dialog is built, so it has nothing to plan for and
    // opens with both buttons disabled.
    baza->deaktiviraj_prodajno_mjesto(mjesto);
    baza->deaktiviraj_prodajno_mjesto(drugo);
    UvozDialog d(*baza, datoteka(TRI_STAVKE));
    EXPECT_EQ(d.oznaka_sazetka->text(), u"Nema prodajnog mjesta — dodajte ga u Postavkama."_s);
    EXPECT_FALSE(d.plan);
    EXPECT_EQ(d.model->rowCount(), 0);
    EXPECT_FALSE(d.gumb_uvezi->isEnabled());
    EXPECT_FALSE(d.gumb_pregled_csv->isEnabled());
}

TEST_F(UvozDijalog, SavesTheReview)
{
    UvozDialog d(*baza, datoteka(TRI_STAVKE));
    d.show();
    const QString put = dom.put() + u"/pregled.csv"_s;
    auto poruke = odgovori([&] { d.gumb_pregled_csv->click(); }, put);
    ASSERT_EQ(poruke.size(), 1);
    EXPECT_EQ(poruke[0].naslov, u"Spremi pregled uvoza"_s);
    // The suggested name is built from the imported file's name: cjenik.brivo gives
    // cjenik_pregled.csv.
    EXPECT_EQ(poruke[0].tekst, u"cjenik_pregled.csv"_s);
    const QByteArray csv = test::procitaj(put);
    // The file starts with the UTF-8 byte order mark, followed by a header with semicolons between
    // the columns.
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBFStavka;Status;Vrsta;"));
    // One line ending for the header and one for each of the three items, the rejected one
    // included.
    EXPECT_EQ(csv.count("\r\n"), 4);

    // A path that cannot be written (its folder is a file) is reported and the dialog stays.
    poruke = odgovori([&] { d.gumb_pregled_csv->click(); }, put + u"/drugi.csv"_s);
    // The file dialog is recorded first and the error box second, hence index 1 below.
    ASSERT_EQ(poruke.size(), 2);
    EXPECT_EQ(poruke[1].naslov, u"Pregled nije spremljen"_s);
    EXPECT_TRUE(poruke[1].tekst.startsWith(u"Spremanje nije uspjelo: Datoteka „"_s));
    EXPECT_EQ(poruke[1].format, Qt::PlainText);
    EXPECT_TRUE(d.isVisible());
}

TEST_F(UvozDijalog, ImportsAndReportsTheCounts)
{
    UvozDialog d(*baza, datoteka(TRI_STAVKE));
    d.show();
    d.polje_vrijedi_od->setDate(Sat::danas().addDays(3));
    // Without the tick the button stays disabled and click() would do nothing, because Kruh has an
    // assumed base price.
    d.potvrda_bazne->setChecked(true);
    const auto poruke = odgovori([&] { d.gumb_uvezi->click(); });
    ASSERT_EQ(poruke.size(), 1);
    EXPECT_EQ(poruke[0].naslov, u"Uvoz završen"_s);
    // Kruh and Šišanje each add one article and one price record; Sok is counted as rejected and
    // does not stop the import of the others.
    EXPECT_EQ(poruke[0].tekst, u"Novih artikala: 2\nNovih zapisa cijena: 2\nDopunjenih artikala: 0\nOdbijenih stavki: 1\n"
                               u"Nove cijene vrijede od "_s
                                   + Sat::danas().addDays(3).toString(u"dd.MM.yyyy."_s)
                                   + u"\n\nProvjerite cijene na stranici „Povijest cijena” pa izvezite i objavite cjenik."_s);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_TRUE(d.rezultat);
    EXPECT_EQ(d.rezultat->value(u"novi_artikli"_s).toInt(), 2);
    EXPECT_EQ(baza->dohvati_artikle().size(), 2);
}

TEST_F(UvozDijalog, AFailedImportKeepsThePlan)
{
    // The barcode matches the item in the file, so the plan refers to this existing article by its
    // id. The item also carries a reference-day price, so the button is enabled without a tick.
    const qint64 sok = baza->dodaj_artikl(u"proizvod"_s, u"Sok"_s, {{u"barkod"_s, u"5"_s}});
    UvozDialog d(*baza, datoteka(u"{\"vrsta\": \"proizvod\", \"naziv\": \"Sok\", \"barkod\": \"5\", \"mpc\": \"2.00\", \"cijena_na_referentni_dan\": \"2.00\"}"_s));
    d.show();
    ASSERT_TRUE(d.gumb_uvezi->isEnabled());
    // Deleting the article after planning leaves the plan pointing at an id that no longer exists,
    // which makes the import fail while it is writing.
    baza->obrisi_artikl(sok);
    const auto plan = d.plan;
    const auto poruke = odgovori([&] { d.gumb_uvezi->click(); });
    ASSERT_EQ(poruke.size(), 1);
    EXPECT_EQ(poruke[0].naslov, u"Uvoz nije uspio"_s);
    EXPECT_EQ(poruke[0].tekst, u"Ništa nije upisano (uvoz se provodi kao cjelina).\n\nRazlog: Artikl id="_s
                                   + QString::number(sok) + u" ne postoji."_s);
    EXPECT_EQ(poruke[0].format, Qt::PlainText);
    EXPECT_TRUE(d.isVisible());
    // After the failure the dialog stays open with the same plan and an enabled button, so the
    // user can try again.
    EXPECT_EQ(d.plan, plan);
    EXPECT_TRUE(d.gumb_uvezi->isEnabled());
    EXPECT_FALSE(d.rezultat);
}

TEST_F(UvozDijalog, AFailedReplanLeavesNothingToImport)
{
    UvozDialog d(*baza, datoteka(TRI_STAVKE));
    d.show();
    d.potvrda_bazne->setChecked(true);
    ASSERT_TRUE(d.gumb_uvezi->isEnabled());
    // With the database closed, the new plan started by the next change of the point of sale
    // cannot be made.
    baza->close();
    const auto poruke = odgovori([&] { d.polje_mjesto->setCurrentIndex(1); });
    ASSERT_EQ(poruke.size(), 1);
    EXPECT_EQ(poruke[0].naslov, u"Plan uvoza nije izrađen"_s);
    // The earlier plan, made for the other point of sale, must not remain importable after this
    // failure. Plan, rows, buttons and the confirmation are therefore all cleared, although the
    // tick was set before.
    EXPECT_FALSE(d.plan);
    EXPECT_EQ(d.model->rowCount(), 0);
    EXPECT_FALSE(d.gumb_uvezi->isEnabled());
    EXPECT_FALSE(d.gumb_pregled_csv->isEnabled());
    EXPECT_TRUE(d.oznaka_sazetka->text().startsWith(u"Plan uvoza nije izrađen: "_s));
    EXPECT_TRUE(d.oznaka_bazne->isHidden());
    EXPECT_TRUE(d.potvrda_bazne->isHidden());
}

TEST(UvozModel, CellsRolesAndReset)
{
    const auto d = std::make_shared<const UvoznaDatoteka>(datoteka(TRI_STAVKE));
    PodaciZaPlan p;
    QVariantMap kruh{{u"id"_s, 1}, {u"vrsta"_s, u"proizvod"_s}, {u"naziv"_s, u"Kruh"_s}, {u"barkod"_s, u"1"_s},
                     {u"aktivan"_s, 1}};
    p.artikli = {kruh};
    // The stored retail price of 1250.0 differs from the 1.00 in the file, so Kruh becomes a price
    // change rather than unchanged. The stored base price of 1.0 is what column 7 shows.
    p.cijene.insert(1, {{u"maloprodajna_cijena"_s, 1250.0}, {u"sidrena_cijena"_s, 1.0},
                        {u"referentni_datum"_s, u"2026-09-10"_s}});
    const PlanUvoza plan = pripremi_plan_iz_podataka(p, d, 1, std::nullopt, QDate(2026, 10, 1));

    _ModelPregleda m;
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.columnCount(), 9);
    // These pointers refer to elements of `plan.stavke`, so they are valid only while that
    // container lives unchanged.
    QList<const StavkaPlana*> stavke;
    for (const StavkaPlana& s : plan.stavke)
        stavke << &s;
    m.postavi(stavke);
    EXPECT_EQ(m.headerData(5, Qt::Horizontal).toString(), u"Dosadašnja MPC"_s);
    EXPECT_FALSE(m.headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(m.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    // The table is flat: a valid parent index has no rows or columns below it, as Qt expects from
    // a table model.
    EXPECT_EQ(m.rowCount(m.index(0, 0)), 0);
    EXPECT_EQ(m.columnCount(m.index(0, 0)), 0);

    // Kruh: a known product whose retail price changes; Šišanje: new; Sok: rejected.
    EXPECT_EQ(m.index(0, 1).data().toString(), u"Nova cijena"_s);
    // Thousands are not separated: 1250.0 is shown as "1250,00 €".
    EXPECT_EQ(m.index(0, 5).data().toString(), u"1250,00 €"_s);
    EXPECT_EQ(m.index(0, 6).data().toString(), u"1,00 €"_s);
    EXPECT_EQ(m.index(0, 7).data().toString(), u"1,00 €"_s);
    // A new article has no earlier price, so the cell is empty rather than showing zero.
    EXPECT_EQ(m.index(1, 5).data().toString(), u""_s);
    EXPECT_EQ(m.index(1, 7).data().toString(), u"12,50 €"_s);
    EXPECT_EQ(m.index(1, 8).data().toString(), u""_s);
    // An item without notes returns an invalid value, so the view has no tooltip to show.
    EXPECT_FALSE(m.index(1, 8).data(Qt::ToolTipRole).isValid());
    for (int c = 0; c < 9; ++c) {
        // The red text covers the whole rejected row; other rows return no colour and keep the
        // view's default.
        EXPECT_EQ(m.index(2, c).data(Qt::ForegroundRole).value<QColor>(), QColor(u"#C0392B"_s));
        EXPECT_FALSE(m.index(0, c).data(Qt::ForegroundRole).isValid());
    }
    EXPECT_EQ(m.index(2, 6).data().toString(), u""_s);
    EXPECT_EQ(m.index(2, 8).data().toString(),
              u"MPC: „2,50” ima decimalni zarez — u .brivo datoteci piše se točka"_s);
    EXPECT_FALSE(m.index(2, 7).data(Qt::ToolTipRole).isValid());
    EXPECT_FALSE(m.index(0, 0).data(Qt::TextAlignmentRole).isValid());

    // One reset for a large list.
    std::vector<StavkaPlana> puno(5000, plan.stavke[2]);
    QList<const StavkaPlana*> pokazivaci;
    for (const StavkaPlana& s : puno)
        pokazivaci << &s;
    // The spies are attached after the first postavi(), so they count the signals of the second
    // call alone.
    QSignalSpy pocetak(&m, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy kraj(&m, &QAbstractItemModel::modelReset);
    m.postavi(pokazivaci);
    // One pair of signals for 5000 rows means that attached views rebuild once, not row by row.
    EXPECT_EQ(pocetak.count(), 1);
    EXPECT_EQ(kraj.count(), 1);
    EXPECT_EQ(m.rowCount(), 5000);
}

TEST(UvozModel, NotesJoinedAndOnePerLineInTheTooltip)
{
    const auto d = std::make_shared<const UvoznaDatoteka>(
        datoteka(u"{\"vrsta\": \"proizvod\", \"naziv\": \"<i>Kruh</i>\", \"barkod\": \"1\", \"mpc\": \"1.00\", \"cijena_na_referentni_dan\": \"1.00\"}"_s));
    // The plan is made without any known articles or prices, so Kruh is new. Its missing unit and
    // missing brand produce the two notes; the reference-day price is given so that no base price
    // has to be assumed.
    const PlanUvoza plan = pripremi_plan_iz_podataka({}, d, 1, std::nullopt, QDate(2026, 10, 1));
    _ModelPregleda m;
    m.postavi({&plan.stavke[0]});
    // The cell joins the notes with "; " to stay on one line, while the tooltip puts a line break
    // between the same notes.
    EXPECT_EQ(m.index(0, 8).data().toString(), u"bez jedinice mjere; bez marke (obvezan podatak cjenika proizvoda)"_s);
    EXPECT_EQ(m.index(0, 8).data(Qt::ToolTipRole).toString(),
              u"bez jedinice mjere\nbez marke (obvezan podatak cjenika proizvoda)"_s);
    // The model hands out the name unchanged, with its tags as plain characters.
    EXPECT_EQ(m.index(0, 2).data().toString(), u"<i>Kruh</i>"_s);
}
