// The main window: sidebar and stack, the one navigation route, the status
// bar's countdown and update notice, closing and the running-threads check.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "brivo/core/sat.h"
#include "brivo/ui/main_window.h"
#include "brivo/ui/pages/pocetna_page.h"
#include "brivo/ui/pages/zamjenska_stranica.h"
#include "brivo/ui/stil.h"
#include "ljuska_podrska.h"

using namespace Qt::Literals::StringLiterals;
using brivo::core::InfoAzuriranja;
using brivo::core::Sat;
using brivo::ui::AzuriranjeWorker;
using brivo::ui::GlavniProzor;

namespace {

// Catches the addresses handed to the desktop instead of starting a browser.
class HvatacAdresa : public QObject {
    Q_OBJECT
public:
    // The slot is found by its name at run time, so renaming "otvori" or moving it out of the
    // slots would still compile and no address would arrive.
    explicit HvatacAdresa(const QString& shema) : _shema(shema) { QDesktopServices::setUrlHandler(shema, this, "otvori"); }
    // The handler is registered for the whole process, so it has to go with this object or later
    // tests would not get the scheme's usual handling back.
    ~HvatacAdresa() override { QDesktopServices::unsetUrlHandler(_shema); }
    QList<QUrl> adrese;
public slots:
    void otvori(const QUrl& url) { adrese << url; }

private:
    QString _shema;
};

// Each test gets its own database and an update check that answers at once without a network. The
// helpers read the window's inner state as page keys, so a test can compare the page on top with
// the button that is lit.
class GlavniProzorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This has to stand before a window is built, because the window's worker uses whatever
        // check is set when it runs. Tests that need another answer replace it before they build
        // theirs.
        AzuriranjeWorker::postavi_provjeru([] { return std::optional<InfoAzuriranja>(); });
    }
    void TearDown() override
    {
        // Both replacements are static and would otherwise carry over into the next test. Windows
        // are locals of the test body, so they are gone by now.
        AzuriranjeWorker::postavi_provjeru(nullptr);
        Sat::vrati();
    }
    // The wait covers the thread only. What the worker reports may still lie in the main thread's
    // event queue, so tests that look for the notice let events run afterwards. A failed assertion
    // leaves just this helper, and the test goes on.
    static void cekaj_provjeru(GlavniProzor& p) { ASSERT_TRUE(p._azuriranje_worker->wait(5000)); }
    // Looks a button up by its visible text and gives null when none matches, so a changed label
    // shows up at the click that uses it.
    static QPushButton* nav(GlavniProzor& p, const QString& tekst)
    {
        for (auto& [k, g] : p._nav_gumbi)
            if (g->text() == tekst)
                return g;
        return nullptr;
    }
    // Collects every lit button instead of stopping at the first, so two lit at once fail the
    // comparison. The instructions button is asked separately because it is not in _nav_gumbi.
    static QStringList oznacene(GlavniProzor& p)
    {
        QStringList t;
        for (auto& [k, g] : p._nav_gumbi)
            if (g->isChecked())
                t << k;
        if (p.gumb_upute->isChecked())
            t << u"upute"_s;
        return t;
    }
    // Gives the key of the page on top, or an empty string when the stack shows a widget that is
    // not among the pages.
    static QString na_vrhu(GlavniProzor& p)
    {
        for (auto& [k, s] : p.stranice)
            if (p.stog->currentWidget() == s)
                return k;
        return {};
    }
    // As a member it outlives the windows in the test bodies, which hold a reference to the
    // database.
    brivo::test::SvjezaBaza baza;
};

}  // namespace

TEST_F(GlavniProzorTest, IzgledNakonIzgradnje)
{
    GlavniProzor p(*baza);
    cekaj_provjeru(p);
    EXPECT_EQ(p.windowTitle(), u"Brivo — DRAVONEST"_s);
    EXPECT_EQ(p.size(), QSize(1200, 780));
    EXPECT_EQ(p.minimumSize(), QSize(960, 640));

    QStringList kljucevi, tekstovi;
    for (auto& [k, g] : p._nav_gumbi) {
        kljucevi << k;
        tekstovi << g->text();
        EXPECT_TRUE(g->isCheckable());
        EXPECT_EQ(g->objectName(), u"NavGumb"_s);
        EXPECT_EQ(g->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_FALSE(g->icon().isNull()) << k.toStdString();
    }
    EXPECT_EQ(kljucevi, (QStringList{u"pocetna"_s, u"artikli"_s, u"povijest"_s, u"izvoz"_s, u"postavke"_s}));
    EXPECT_EQ(tekstovi,
              (QStringList{u"Početna"_s, u"Artikli"_s, u"Povijest cijena"_s, u"Izvoz cjenika"_s, u"Postavke"_s}));
    // Walks the stack by index and turns each widget back into its key, so it is the order of the
    // stack itself that must match the sidebar.
    QStringList redoslijed_stranica;
    for (int i = 0; i < p.stog->count(); ++i)
        for (auto& [k, s] : p.stranice)
            if (p.stog->widget(i) == s)
                redoslijed_stranica << k;
    EXPECT_EQ(redoslijed_stranica, kljucevi);
    EXPECT_TRUE(qobject_cast<brivo::ui::pages::PocetnaPage*>(p.stranica(u"pocetna"_s)));

    EXPECT_EQ(oznacene(p), QStringList{u"pocetna"_s});
    EXPECT_EQ(na_vrhu(p), u"pocetna"_s);
    EXPECT_TRUE(p.grupa_navigacije->exclusive());
    EXPECT_EQ(p.grupa_navigacije->buttons().size(), 5);
    // The instructions button opens a document and no page. Inside the exclusive group a click on
    // it could take the mark away from the page that is still on top.
    EXPECT_FALSE(p.grupa_navigacije->buttons().contains(p.gumb_upute));
    EXPECT_FALSE(p.gumb_upute->isCheckable());
    EXPECT_EQ(p.gumb_upute->text(), u"Upute (PDF)"_s);
    EXPECT_EQ(p.gumb_upute->toolTip(), u"Kratke upute za korištenje Briva"_s);
    EXPECT_EQ(p.gumb_upute->objectName(), u"NavGumb"_s);

    auto* traka = p.findChild<QFrame*>(u"Sidebar"_s);
    ASSERT_NE(traka, nullptr);
    // Equal minimum and maximum fix the width at 220, however wide the window gets.
    EXPECT_EQ(traka->minimumWidth(), 220);
    EXPECT_EQ(traka->maximumWidth(), 220);
    EXPECT_TRUE(traka->testAttribute(Qt::WA_StyledBackground));
    EXPECT_EQ(p.findChild<QLabel*>(u"SidebarNaslov"_s)->text(), u"BRIVO"_s);
    EXPECT_EQ(p.findChild<QLabel*>(u"SidebarPodnaslov"_s)->text(), u"DRAVONEST"_s);
    EXPECT_EQ(p.styleSheet(), brivo::ui::ucitaj_qss());

    EXPECT_EQ(p.oznaka_odbrojavanja->objectName(), u"OdbrojavanjeRoka"_s);
    // 3600000 ms is one hour, and the timer has to repeat for the text to follow the date in a
    // window left open for days.
    EXPECT_EQ(p._tajmer_odbrojavanja->interval(), 3600000);
    EXPECT_FALSE(p._tajmer_odbrojavanja->isSingleShot());
    EXPECT_TRUE(p._tajmer_odbrojavanja->isActive());
    // Without a parent the thread object is not destroyed along with the window. Closing waits for
    // a running check only for a limited time, and destroying a QThread that still runs ends the
    // program.
    EXPECT_EQ(p._azuriranje_worker->parent(), nullptr);
}

TEST_F(GlavniProzorTest, NavigacijaJednimPutem)
{
    GlavniProzor p(*baza);
    p.show();
    // isVisible is false for a child as long as its window is hidden, so the visibility checks
    // need a window that is really shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    cekaj_provjeru(p);
    auto* pocetna = qobject_cast<brivo::ui::pages::PocetnaPage*>(p.stranica(u"pocetna"_s));
    // The home page carries the same countdown in its own label, so the status bar hides its copy
    // there and shows it on the other pages.
    EXPECT_FALSE(p.oznaka_odbrojavanja->isVisible());

    // Sidebar click.
    QTest::mouseClick(nav(p, u"Izvoz cjenika"_s), Qt::LeftButton);
    EXPECT_EQ(na_vrhu(p), u"izvoz"_s);
    EXPECT_EQ(oznacene(p), QStringList{u"izvoz"_s});
    EXPECT_TRUE(p.oznaka_odbrojavanja->isVisible());
    // A second click on the lit button must neither clear its mark nor change the page.
    QTest::mouseClick(nav(p, u"Izvoz cjenika"_s), Qt::LeftButton);
    EXPECT_EQ(na_vrhu(p), u"izvoz"_s);
    EXPECT_EQ(oznacene(p), QStringList{u"izvoz"_s});

    // Back home by the sidebar, then a quick link of the home page.
    QTest::mouseClick(nav(p, u"Početna"_s), Qt::LeftButton);
    EXPECT_EQ(na_vrhu(p), u"pocetna"_s);
    EXPECT_FALSE(p.oznaka_odbrojavanja->isVisible());
    // The search stays within the home page, because the sidebar has a button with the same text
    // "Postavke".
    QPushButton* link_postavke = nullptr;
    for (auto* g : pocetna->findChildren<QPushButton*>())
        if (g->text() == u"Postavke"_s)
            link_postavke = g;
    ASSERT_NE(link_postavke, nullptr);
    QTest::mouseClick(link_postavke, Qt::LeftButton);
    EXPECT_EQ(na_vrhu(p), u"postavke"_s);
    EXPECT_EQ(oznacene(p), QStringList{u"postavke"_s});
    EXPECT_TRUE(p.oznaka_odbrojavanja->isVisible());
    // Sends the page's signal without any button, to show that the sidebar follows a request made
    // by the page and not just its own clicks.
    emit pocetna->zatrazena_navigacija(u"izvoz"_s);
    EXPECT_EQ(na_vrhu(p), u"izvoz"_s);
    EXPECT_EQ(oznacene(p), QStringList{u"izvoz"_s});

    // A key that names no page changes nothing.
    for (const QString& kljuc : {u"nepostojeca"_s, QString(), u"upute"_s}) {
        // "upute" is tried because it has a button in the sidebar but no page. A key must be
        // looked up before a mark or the countdown is touched, or a wrong one would leave the
        // window half changed.
        p._prikazi_stranicu(kljuc);
        EXPECT_EQ(na_vrhu(p), u"izvoz"_s);
        EXPECT_EQ(oznacene(p), QStringList{u"izvoz"_s});
        EXPECT_TRUE(p.oznaka_odbrojavanja->isVisible());
    }
    p._prikazi_stranicu(u"pocetna"_s);
    EXPECT_FALSE(p.oznaka_odbrojavanja->isVisible());
    // The same wrong key from the home page, where the countdown must stay hidden; the loop above
    // covered the state in which it is shown.
    p._prikazi_stranicu(u"nepostojeca"_s);
    EXPECT_FALSE(p.oznaka_odbrojavanja->isVisible());
}

TEST_F(GlavniProzorTest, GumbUputaNeMijenjaStranicu)
{
    GlavniProzor p(*baza);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    cekaj_provjeru(p);
    p._prikazi_stranicu(u"povijest"_s);
    // Catches a file address, so that no viewer starts on the machine that runs the tests.
    HvatacAdresa datoteke(u"file"_s);
    {
        // Answers a message box if the click brings one up, since a modal box would otherwise stop
        // the test. Whether a file or a box comes is left open; only the page and its mark are
        // checked.
        brivo::test::OdgovorNaPoruku odgovor(QMessageBox::Ok);
        QTest::mouseClick(p.gumb_upute, Qt::LeftButton);
        QTest::qWait(50);
    }
    EXPECT_EQ(na_vrhu(p), u"povijest"_s);
    EXPECT_EQ(oznacene(p), QStringList{u"povijest"_s});
}

TEST_F(GlavniProzorTest, OdbrojavanjeNaZadaneDane)
{
    baza->postavi_konfiguraciju(u"rok_primjene"_s, u"2026-11-17"_s);
    const QString r = u"Pravilnici o baznoj cijeni i objavi cjenika (NN 132/2026)"_s;
    struct Slucaj {
        QDate dan;
        QString tekst;
    };
    // The cases surround the deadline of 17 November: from the 5th 12 days remain, the 16th needs
    // the singular "1 dan", the day itself says "od danas", and from the 18th on no days are
    // counted.
    const Slucaj slucajevi[] = {
        {QDate(2026, 11, 5), r + u" primjenjuju se od 17.11.2026. — još 12 dana"_s},
        {QDate(2026, 11, 16), r + u" primjenjuju se od 17.11.2026. — još 1 dan"_s},
        {QDate(2026, 11, 17), r + u" na snazi su od danas (17.11.2026.)"_s},
        {QDate(2026, 11, 18), r + u" na snazi su od 17.11.2026."_s},
    };
    for (const auto& s : slucajevi) {
        // The day is copied into the lambda because the clock keeps it until the next postavi or
        // TearDown, and by then the array is gone.
        Sat::postavi([d = s.dan] { return QDateTime(d, QTime(10, 0)); });
        // A new window for each case, built after the clock is set, so the text comes from
        // construction and not from a timer tick.
        GlavniProzor p(*baza);
        cekaj_provjeru(p);
        EXPECT_EQ(p.oznaka_odbrojavanja->text(), s.tekst);
        auto* pocetna = qobject_cast<brivo::ui::pages::PocetnaPage*>(p.stranica(u"pocetna"_s));
        EXPECT_EQ(pocetna->oznaka_roka->text(), s.tekst);
    }

    // An empty value, a word and a month 13 all leave the label empty, and the window is still
    // built.
    for (const QString& vrijednost : {QString(), u"sutra"_s, u"2026-13-01"_s}) {
        baza->postavi_konfiguraciju(u"rok_primjene"_s, vrijednost);
        GlavniProzor p(*baza);
        cekaj_provjeru(p);
        EXPECT_EQ(p.oznaka_odbrojavanja->text(), QString()) << vrijednost.toStdString();
    }
}

TEST_F(GlavniProzorTest, SatniOtkucajPratiNoviDan)
{
    baza->postavi_konfiguraciju(u"rok_primjene"_s, u"2026-11-17"_s);
    QDateTime sada(QDate(2026, 11, 15), QTime(23, 30));
    // The clock reads the variable by reference, so changing sada below moves the time for the
    // whole program. It is declared before the window and so outlives it.
    Sat::postavi([&sada] { return sada; });
    GlavniProzor p(*baza);
    cekaj_provjeru(p);
    auto* pocetna = qobject_cast<brivo::ui::pages::PocetnaPage*>(p.stranica(u"pocetna"_s));
    EXPECT_TRUE(p.oznaka_odbrojavanja->text().endsWith(u"još 2 dana"_s));
    // Added after the window was built, so the home page can show the count of 1 only if the tick
    // refreshes it too.
    baza->dodaj_artikl(u"proizvod"_s, u"Kruh"_s);

    sada = QDateTime(QDate(2026, 11, 16), QTime(0, 30));
    // QTimer's timeout is a private signal that outside code cannot emit, so it is called by name.
    // The direct call runs the connected slots before the next line. One hour has passed, but the
    // date went from the 15th to the 16th, so 2 days become 1.
    QMetaObject::invokeMethod(p._tajmer_odbrojavanja, "timeout", Qt::DirectConnection);
    EXPECT_TRUE(p.oznaka_odbrojavanja->text().endsWith(u"još 1 dan"_s));
    EXPECT_EQ(pocetna->oznaka_roka->text(), p.oznaka_odbrojavanja->text());
    EXPECT_EQ(pocetna->oznaka_broja_artikala->text(), u"Artikala u katalogu: 1"_s);

    // A failing read on a tick keeps the texts and the timer.
    baza->close();
    // The closed database makes the refresh fail, and that failure has to be dealt with inside the
    // tick, since Qt does not support exceptions that leave a slot.
    QMetaObject::invokeMethod(p._tajmer_odbrojavanja, "timeout", Qt::DirectConnection);
    EXPECT_TRUE(p.oznaka_odbrojavanja->text().endsWith(u"još 1 dan"_s));
    EXPECT_TRUE(p._tajmer_odbrojavanja->isActive());
}

TEST_F(GlavniProzorTest, GreskaBazePriIzgradnjiIzlaziIzKonstruktora)
{
    baza->close();
    // Unlike a tick, construction lets the database error out, so whoever builds the window must
    // be ready to catch it.
    EXPECT_ANY_THROW(GlavniProzor p(*baza));
}

TEST_F(GlavniProzorTest, ObavijestONovojVerziji)
{
    {
        GlavniProzor p(*baza);
        cekaj_provjeru(p);
        // Gives a notice time to appear, so that its absence below means something.
        QTest::qWait(20);
        // The one label is the countdown.
        EXPECT_EQ(p.statusBar()->findChildren<QLabel*>().size(), 1);
        EXPECT_TRUE(p.statusBar()->findChildren<QPushButton*>().isEmpty());
    }
    const QString url = u"https://www.dravonest.hr/Brivo-0.4.0.exe"_s;
    int pozvano = 0;
    // The lambda holds references to locals and runs in the worker's thread. They are declared
    // before the window, and the counter is read only after the wait for that thread has returned.
    AzuriranjeWorker::postavi_provjeru([&] {
        ++pozvano;
        // The version carries markup to show that text from outside the program is displayed
        // letter by letter; the plain text format checked below is what ensures it.
        return std::optional<InfoAzuriranja>(InfoAzuriranja{u"0.4.0 <b>x</b>"_s, url, u"Nova."_s});
    });
    GlavniProzor p(*baza);
    p.show();
    cekaj_provjeru(p);
    QLabel* obavijest = nullptr;
    // The notice is added from the event loop, so the search is repeated while events run. The
    // first label other than the countdown is taken as the notice.
    QTRY_VERIFY((obavijest = [&]() -> QLabel* {
        for (auto* l : p.statusBar()->findChildren<QLabel*>())
            if (l != p.oznaka_odbrojavanja)
                return l;
        return nullptr;
    }()));
    EXPECT_EQ(obavijest->text(), u"📦 Nova verzija dostupna: 0.4.0 <b>x</b> — "_s);
    EXPECT_EQ(obavijest->textFormat(), Qt::PlainText);
    const auto gumbi = p.statusBar()->findChildren<QPushButton*>();
    ASSERT_EQ(gumbi.size(), 1);
    EXPECT_EQ(gumbi[0]->text(), u"Preuzmi"_s);
    EXPECT_EQ(gumbi[0]->cursor().shape(), Qt::PointingHandCursor);
    // To the right of the countdown, and on every page.
    p._prikazi_stranicu(u"artikli"_s);
    // Positions are valid only after the layout has run. They are compared on this page because
    // the countdown is hidden on the home page.
    QApplication::processEvents();
    EXPECT_LT(p.oznaka_odbrojavanja->x(), obavijest->x());
    EXPECT_LT(obavijest->x(), gumbi[0]->x());
    p._prikazi_stranicu(u"pocetna"_s);
    EXPECT_TRUE(obavijest->isVisible());
    EXPECT_TRUE(gumbi[0]->isVisible());

    HvatacAdresa preglednik(u"https"_s);
    gumbi[0]->click();
    // The button has to open the address that came with the record, not a fixed one.
    EXPECT_EQ(preglednik.adrese, QList<QUrl>{QUrl(url)});
    // Still one call after several changes of page, so moving about does not start the check
    // again.
    EXPECT_EQ(pozvano, 1);
}

TEST_F(GlavniProzorTest, ZatvaranjeDokSlanjeTraje)
{
    GlavniProzor p(*baza);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    cekaj_provjeru(p);
    EXPECT_FALSE(p.ima_aktivnih_pozadinskih_dretvi());

    auto* izvoz = qobject_cast<brivo::ui::pages::ZamjenskaIzvozStranica*>(p.stranica(u"izvoz"_s));
    ASSERT_NE(izvoz, nullptr);
    QThread slanje;  // runs an event loop until told to quit
    // The window sees a sending that is under way through this pointer; a bare thread is enough,
    // as nothing has to be sent.
    izvoz->_slanje_worker = &slanje;
    slanje.start();
    EXPECT_TRUE(p.ima_aktivnih_pozadinskih_dretvi());

    // Escape is dismissing the box without a choice, and it has to count as No: the window stays
    // open and the thread goes on.
    for (auto odgovor : {QMessageBox::No, QMessageBox::Escape}) {
        brivo::test::OdgovorNaPoruku na(odgovor);
        EXPECT_FALSE(p.close());
        EXPECT_TRUE(p.isVisible());
        EXPECT_EQ(na.naslov(), u"Slanje na web je u tijeku"_s);
        EXPECT_EQ(na.tekst(), u"Datoteke cjenika se još šalju na vaš web. Ako sada zatvorite Brivo, slanje će se "
                              u"prekinuti i morat ćete ga ponoviti. Zatvoriti svejedno?"_s);
        EXPECT_TRUE(slanje.isRunning());
    }
    {
        brivo::test::OdgovorNaPoruku na(QMessageBox::Yes);
        // Yes lets the window close but does not stop the thread.
        EXPECT_TRUE(p.close());
        EXPECT_FALSE(p.isVisible());
    }
    // The answer does not depend on the window being visible, so it can still be asked after
    // closing, when a running thread matters most.
    EXPECT_TRUE(p.ima_aktivnih_pozadinskih_dretvi());
    slanje.quit();
    // quit only asks the event loop to end; without the wait the next check could still find the
    // thread running.
    slanje.wait();
    EXPECT_FALSE(p.ima_aktivnih_pozadinskih_dretvi());
    // slanje is declared after the window and is destroyed first, so the pointer is cleared before
    // the window's destructor could meet it.
    izvoz->_slanje_worker = nullptr;
}

TEST_F(GlavniProzorTest, ZatvaranjeCekaProvjeruNajviseTriIPolSekunde)
{
    QSemaphore pusti;
    AzuriranjeWorker::postavi_provjeru([&pusti] {
        // Blocks the check until the test lets it go. The limit of 20 seconds frees the thread by
        // itself if the test fails earlier.
        pusti.tryAcquire(1, 20000);
        return std::optional<InfoAzuriranja>();
    });
    GlavniProzor p(*baza);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    EXPECT_TRUE(p.ima_aktivnih_pozadinskih_dretvi());
    QElapsedTimer sat;
    sat.start();
    // Set to No so that an unexpected question would make the close fail and leave its title
    // behind, and both are checked.
    brivo::test::OdgovorNaPoruku nista(QMessageBox::No);  // no question may be asked
    EXPECT_TRUE(p.close());
    const auto trajalo = sat.elapsed();
    // The wait is meant to last 3.5 seconds: 100 ms are allowed below for timer inaccuracy and 1.5
    // seconds above for a slow machine.
    EXPECT_GE(trajalo, 3400);
    EXPECT_LT(trajalo, 5000);
    EXPECT_TRUE(nista.naslov().isEmpty());
    // After the limit the window gives up waiting but does not kill the check, which ends later by
    // itself.
    EXPECT_TRUE(p.ima_aktivnih_pozadinskih_dretvi());
    pusti.release();
    ASSERT_TRUE(p._azuriranje_worker->wait(5000));
    EXPECT_FALSE(p.ima_aktivnih_pozadinskih_dretvi());

    // A finished check is not waited for.
    GlavniProzor drugi(*baza);
    // The second window's check blocks on the same semaphore and needs a permit of its own.
    pusti.release();
    cekaj_provjeru(drugi);
    drugi.show();
    sat.restart();
    EXPECT_TRUE(drugi.close());
    // Far below the 3.5 seconds, so a wait that always used its full time would fail here.
    EXPECT_LT(sat.elapsed(), 1000);
}

TEST_F(GlavniProzorTest, StatusnaTrakaStajeUNajmanjiProzor)
{
    // The longest countdown beside the update notice, at the minimum width: nothing may be cut.
    baza->postavi_konfiguraciju(u"rok_primjene"_s, u"2027-11-17"_s);
    // From 20 November 2026 to 17 November 2027 are 365 - 3 = 362 days, which gives three digits
    // in the longest of the countdown's wordings.
    Sat::postavi([] { return QDateTime(QDate(2026, 11, 20), QTime(9, 0)); });
    AzuriranjeWorker::postavi_provjeru([] {
        return std::optional<InfoAzuriranja>(
            InfoAzuriranja{u"10.10.10"_s, u"https://www.dravonest.hr/BrivoSetup.exe"_s, QString()});
    });
    GlavniProzor p(*baza);
    p.resize(p.minimumSize());
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    cekaj_provjeru(p);
    QTRY_COMPARE(p.statusBar()->findChildren<QPushButton*>().size(), 1);
    p._prikazi_stranicu(u"artikli"_s);
    EXPECT_TRUE(p.oznaka_odbrojavanja->text().endsWith(u"još 362 dana"_s));
    QApplication::processEvents();
    for (auto* w : p.statusBar()->findChildren<QWidget*>()) {
        // Plain containers and hidden widgets are passed over; only labels and buttons have text
        // that could be cut.
        if (!w->isVisible() || (!qobject_cast<QLabel*>(w) && !qobject_cast<QPushButton*>(w)))
            continue;
        // A label or button narrower than its size hint has less room than its text asks for.
        EXPECT_GE(w->width(), w->sizeHint().width()) << w->metaObject()->className();
    }
}

TEST_F(GlavniProzorTest, TekstoviPocetneBezOdsijecanjaIPraznihRedaka)
{
    // Every wrapped line of the home page, at every window width from the minimum to the
    // default, gets the height its text needs when painted: no last line cut off, and no
    // empty line reserved beside a text that fits on fewer.
    baza->dodaj_artikl(u"proizvod"_s, u"Kruh"_s);
    baza->dodaj_artikl(u"usluga"_s, u"Šišanje"_s);
    GlavniProzor p(*baza);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    cekaj_provjeru(p);
    // Relies on the home page being the first in stranice, the order that the first test checks.
    QWidget* pocetna = p.stranice.front().second;
    QList<QLabel*> oznake;
    for (auto* l : pocetna->findChildren<QLabel*>())
        if (l->wordWrap() && !l->text().isEmpty())
            oznake << l;
    // Keeps the loops below from passing because they found next to nothing to measure.
    ASSERT_GE(oznake.size(), 3);
    // From 960 to 1200 in steps of 2 there are 121 widths, each at two heights, since a wrapped
    // label's height changes at the widths where a word moves to another line.
    for (int sirina = p.minimumWidth(); sirina <= 1200; sirina += 2) {
        for (const int visina : {p.minimumHeight(), 780}) {
            p.resize(sirina, visina);
            // The new size reaches the labels only when the layout's events are handled; without
            // this the old heights would be measured.
            QApplication::processEvents();
            for (QLabel* l : std::as_const(oznake)) {
                if (!l->isVisible())
                    continue;
                const QFontMetrics fm(l->font());
                // The label paints its text inside the contents rectangle, less its indent;
                // a framed label with no indent of its own gets half an "x".
                int uvlaka = l->indent();
                if (uvlaka < 0)
                    uvlaka = l->frameWidth() > 0 ? fm.horizontalAdvance(u'x') / 2 : 0;
                const QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
                // Asks the font for the height of the text wrapped at the width the label really
                // has for it. The rectangle is 100000 high so that the height sets no limit.
                const int treba =
                    fm.boundingRect(QRect(0, 0, cr.width() - uvlaka, 100000), Qt::TextWordWrap, l->text()).height();
                EXPECT_GE(cr.height(), treba) << sirina << "x" << visina << " " << l->objectName().toStdString();
                // The height must stay less than one line above the need. With a line spacing of
                // 20 and a need of 40, heights from 40 to 59 pass and 60 fails as an empty line.
                EXPECT_LT(cr.height(), treba + fm.lineSpacing())
                    << sirina << "x" << visina << " " << l->objectName().toStdString();
            }
        }
    }
}

#include "test_glavni_prozor.moc"
