/*
 * Builds the application's main window: a sidebar of page buttons, a stack of pages and a status
 * bar with the deadline countdown. Pages and buttons are tied together by text keys, so a click or
 * a request from the home page ends in the same lookup, which switches the stack, the checked
 * button and the countdown's visibility. The constructor's order matters, since the status bar
 * needs the stack and the home page to exist. A background thread checks for a newer version and
 * reports through a signal. Closing the window asks first if an upload is running and then waits
 * briefly for the check.
 */
#include "brivo/ui/main_window.h"

#include <type_traits>

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QMutex>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "brivo/core/db_manager.h"
#include "brivo/core/logger.h"
#include "brivo/core/rokovi.h"
#include "brivo/core/paths.h"
#include "brivo/ui/pages/pocetna_page.h"
#include "brivo/ui/pages/zamjenska_stranica.h"
#include "brivo/ui/stil.h"
#include "brivo/ui/upute.h"
#include "brivo/verzija.h"

// A page whose own module has landed takes its stand-in's place in the stack.
#if __has_include("brivo/ui/pages/artikli_page.h")
#include "brivo/ui/pages/artikli_page.h"
#define BRIVO_IMA_ARTIKLI_PAGE 1
#endif
#if __has_include("brivo/ui/pages/povijest_page.h")
#include "brivo/ui/pages/povijest_page.h"
#define BRIVO_IMA_POVIJEST_PAGE 1
#endif
#if __has_include("brivo/ui/pages/izvoz_page.h")
#include "brivo/ui/pages/izvoz_page.h"
// This one also decides what StranicaIzvoza stands for, the type to which the upload queries cast
// the page.
#define BRIVO_IMA_IZVOZ_PAGE 1
#endif
#if __has_include("brivo/ui/pages/postavke_page.h")
#include "brivo/ui/pages/postavke_page.h"
#define BRIVO_IMA_POSTAVKE_PAGE 1
#endif

using namespace Qt::Literals::StringLiterals;

namespace brivo::ui {

namespace {

#ifdef BRIVO_IMA_IZVOZ_PAGE
using StranicaIzvoza = pages::IzvozPage;
#else
using StranicaIzvoza = pages::ZamjenskaIzvozStranica;
#endif

// The key links three places: the button made from this table, the page registered in
// _izradi_stranice() and the icon file, as in "izvoz" and nav_izvoz.png. A key that differs
// between table and page leaves a button that does nothing.
struct OpisStranice {
    const char16_t* kljuc;
    const char16_t* tekst;
};

// Sidebar order = stack order = construction order.
const OpisStranice TABLICA_STRANICA[] = {
    {u"pocetna", u"Početna"}, {u"artikli", u"Artikli"}, {u"povijest", u"Povijest cijena"},
    {u"izvoz", u"Izvoz cjenika"}, {u"postavke", u"Postavke"},
};

// Pages take the database by reference; a page that takes a pointer fits too.
template <typename Stranica> Stranica* napravi_stranicu(core::DatabaseManager& baza)
{
    // The choice is made at compile time, and the branch not taken is not instantiated, so a page
    // needs only one of the two constructors. No parent is given because the stack takes ownership
    // when the page is added.
    if constexpr (std::is_constructible_v<Stranica, core::DatabaseManager&>)
        return new Stranica(baza);
    else
        return new Stranica(&baza);
}

// Guards the replaceable check below, which one thread may set while the worker thread reads it.
QMutex MUTEX_PROVJERE;
// An empty function means that the real update check is used.
AzuriranjeWorker::Provjera& provjera_za_testove()
{
    static AzuriranjeWorker::Provjera p;
    return p;
}

QIcon ikona_navigacije(const QString& ime)
{
    const QString put = core::resursi_dir() + u"/icons/nav_"_s + ime + u".png"_s;
    // Without the image the button gets an empty icon and shows its text alone.
    return QFile::exists(put) ? QIcon(put) : QIcon();
}

}  // namespace

// Affects only workers that have not yet taken their copy in run(). The window starts its worker
// in the constructor, so a replacement has to be set before the window is created.
void AzuriranjeWorker::postavi_provjeru(Provjera provjera)
{
    QMutexLocker zakljucano(&MUTEX_PROVJERE);
    provjera_za_testove() = std::move(provjera);
}

void AzuriranjeWorker::run()
{
    Provjera provjera;
    {
        // The function is copied under the lock and called after it is released. A slow check
        // would otherwise hold the mutex and block postavi_provjeru() for its whole duration.
        QMutexLocker zakljucano(&MUTEX_PROVJERE);
        provjera = provjera_za_testove();
    }
    const auto info = provjera ? provjera() : core::provjeri_azuriranje(QString::fromUtf8(VERZIJA));
    // No result means no signal, so the window stays as it is. The signal is emitted on the worker
    // thread, while the window lives on another, so Qt queues the call and the notice's widgets
    // are created on the window's own thread.
    if (info)
        emit pronadjeno(*info);
}

// The window keeps a reference to the database and passes it on to the pages, so the database must
// outlive the window.
GlavniProzor::GlavniProzor(core::DatabaseManager& baza_, QWidget* parent) : QMainWindow(parent), baza(baza_)
{
    setWindowTitle(u"Brivo — DRAVONEST"_s);
    resize(1200, 780);
    setMinimumSize(960, 640);

    auto* sredisnji = new QWidget(this);
    setCentralWidget(sredisnji);
    auto* raspored = new QHBoxLayout(sredisnji);
    raspored->setContentsMargins(0, 0, 0, 0);
    raspored->setSpacing(0);
    raspored->addWidget(_izradi_bocnu_traku(), 0);
    stog = new QStackedWidget(sredisnji);
    raspored->addWidget(stog, 1);

    _ucitaj_stil();
    _izradi_stranice();
    _izgradi_statusnu_traku();

    // Created without a parent on purpose: a parent would delete the thread object along with the
    // window even while it runs. The destructor decides instead. The signal is connected before
    // start(), so an early result is not lost.
    _azuriranje_worker = new AzuriranjeWorker;
    connect(_azuriranje_worker, &AzuriranjeWorker::pronadjeno, this, &GlavniProzor::_prikazi_obavijest_azuriranja);
    _azuriranje_worker->start();
}

GlavniProzor::~GlavniProzor()
{
    // Destroying a running QThread aborts the process; a check still waiting
    // for the network when the window goes is left to the process's end.
    if (_azuriranje_worker && !_azuriranje_worker->isRunning())
        delete _azuriranje_worker;
}

QFrame* GlavniProzor::_izradi_bocnu_traku()
{
    auto* traka = new QFrame(this);
    traka->setObjectName(u"Sidebar"_s);
    traka->setFixedWidth(220);
    traka->setAttribute(Qt::WA_StyledBackground, true);
    auto* raspored = new QVBoxLayout(traka);
    raspored->setContentsMargins(0, 0, 0, 0);
    raspored->setSpacing(0);

    auto* naslov = new QLabel(u"BRIVO"_s, traka);
    naslov->setObjectName(u"SidebarNaslov"_s);
    naslov->setAlignment(Qt::AlignCenter);
    raspored->addWidget(naslov);
    auto* podnaslov = new QLabel(u"DRAVONEST"_s, traka);
    podnaslov->setObjectName(u"SidebarPodnaslov"_s);
    podnaslov->setAlignment(Qt::AlignCenter);
    raspored->addWidget(podnaslov);

    grupa_navigacije = new QButtonGroup(this);
    // In an exclusive group, checking one button unchecks the previous one, so _prikazi_stranicu()
    // only has to check the new one.
    grupa_navigacije->setExclusive(true);
    _nav_gumbi.clear();
    for (const auto& opis : TABLICA_STRANICA) {
        const QString kljuc = QString::fromUtf16(opis.kljuc);
        auto* gumb = new QPushButton(QString::fromUtf16(opis.tekst), traka);
        gumb->setObjectName(u"NavGumb"_s);
        gumb->setCheckable(true);
        gumb->setCursor(Qt::PointingHandCursor);
        gumb->setIcon(ikona_navigacije(kljuc));
        gumb->setIconSize(QSize(20, 20));
        raspored->addWidget(gumb);
        grupa_navigacije->addButton(gumb);
        _nav_gumbi.emplace_back(kljuc, gumb);
    }
    raspored->addStretch(1);

    // Opens a document instead of a page, so it is neither checkable nor in the group; pressing it
    // leaves the current page marked.
    gumb_upute = new QPushButton(u"Upute (PDF)"_s, traka);
    gumb_upute->setObjectName(u"NavGumb"_s);
    gumb_upute->setCursor(Qt::PointingHandCursor);
    gumb_upute->setToolTip(u"Kratke upute za korištenje Briva"_s);
    gumb_upute->setIcon(ikona_navigacije(u"upute"_s));
    gumb_upute->setIconSize(QSize(20, 20));
    connect(gumb_upute, &QPushButton::clicked, this, [this] { otvori_upute(this); });
    raspored->addWidget(gumb_upute);

    connect(grupa_navigacije, &QButtonGroup::buttonClicked, this, &GlavniProzor::_na_promjenu_navigacije);
    // Matches the home page that _izradi_stranice() shows first. Checking from code does not emit
    // buttonClicked, so no page switch is attempted while the stack does not exist yet.
    _nav_gumbi.front().second->setChecked(true);
    return traka;
}

void GlavniProzor::_izradi_stranice()
{
    stranice.clear();
    // Kept in its own member as well as in the list, because the countdown code refreshes this
    // page and compares the current page with it.
    _pocetna = new pages::PocetnaPage(baza);
    connect(_pocetna, &pages::PocetnaPage::zatrazena_navigacija, this, &GlavniProzor::_prikazi_stranicu);
    stranice.emplace_back(u"pocetna"_s, _pocetna);
    stog->addWidget(_pocetna);

    // Registers a page in both places at once: the list finds it by key, the stack shows and owns
    // it.
    auto dodaj = [this](const QString& kljuc, QWidget* stranica) {
        stranice.emplace_back(kljuc, stranica);
        stog->addWidget(stranica);
    };
#ifdef BRIVO_IMA_ARTIKLI_PAGE
    dodaj(u"artikli"_s, napravi_stranicu<pages::ArtikliPage>(baza));
#else
    dodaj(u"artikli"_s, new pages::ZamjenskaStranica(u"artikli"_s, u"Artikli"_s, baza));
#endif
#ifdef BRIVO_IMA_POVIJEST_PAGE
    dodaj(u"povijest"_s, napravi_stranicu<pages::PovijestPage>(baza));
#else
    dodaj(u"povijest"_s, new pages::ZamjenskaStranica(u"povijest"_s, u"Povijest cijena"_s, baza));
#endif
    dodaj(u"izvoz"_s, napravi_stranicu<StranicaIzvoza>(baza));
#ifdef BRIVO_IMA_POSTAVKE_PAGE
    dodaj(u"postavke"_s, napravi_stranicu<pages::PostavkePage>(baza));
#else
    dodaj(u"postavke"_s, new pages::ZamjenskaStranica(u"postavke"_s, u"Postavke"_s, baza));
#endif
    stog->setCurrentWidget(_pocetna);
}

void GlavniProzor::_ucitaj_stil()
{
    const QString qss = ucitaj_qss();
    if (!qss.isEmpty())
        setStyleSheet(qss);
}

QWidget* GlavniProzor::stranica(const QString& kljuc) const
{
    for (const auto& [k, s] : stranice)
        if (k == kljuc)
            return s;
    return nullptr;
}

// Used by both the sidebar and the home page's navigation signal. An unknown key changes nothing.
void GlavniProzor::_prikazi_stranicu(const QString& kljuc)
{
    QWidget* s = stranica(kljuc);
    if (!s)
        return;
    stog->setCurrentWidget(s);
    // A clicked sidebar button is already checked; this is for requests from the home page, where
    // the sidebar would otherwise keep marking the old page. It does not emit buttonClicked, so
    // there is no loop back here.
    for (const auto& [k, gumb] : _nav_gumbi)
        if (k == kljuc)
            gumb->setChecked(true);
    _uskladi_odbrojavanje_sa_stranicom();
}

void GlavniProzor::_na_promjenu_navigacije(QAbstractButton* gumb)
{
    for (const auto& [k, g] : _nav_gumbi) {
        if (g == gumb) {
            _prikazi_stranicu(k);
            return;
        }
    }
}

void GlavniProzor::_izgradi_statusnu_traku()
{
    oznaka_odbrojavanja = new QLabel(QString(), this);
    oznaka_odbrojavanja->setObjectName(u"OdbrojavanjeRoka"_s);
    oznaka_odbrojavanja->setTextFormat(Qt::PlainText);
    statusBar()->addPermanentWidget(oznaka_odbrojavanja);
    _azuriraj_odbrojavanje();
    _uskladi_odbrojavanje_sa_stranicom();

    _tajmer_odbrojavanja = new QTimer(this);
    // 3600000 ms is 60 × 60 × 1000, one hour. A changed deadline thus reaches an open window
    // without a restart.
    _tajmer_odbrojavanja->setInterval(3600000);
    _tajmer_odbrojavanja->setSingleShot(false);
    connect(_tajmer_odbrojavanja, &QTimer::timeout, this, [this] {
        // Nothing may leave a slot into the event loop: a failed read keeps
        // the previous texts and the timer goes on.
        try {
            _azuriraj_odbrojavanje();
        } catch (const std::exception& e) {
            core::dohvati_logger(u"brivo.ui"_s)
                .warning_s_greskom(std::current_exception(), u"Osvježavanje odbrojavanja nije uspjelo: %s"_s,
                                   QString::fromUtf8(e.what()));
        }
    });
    _tajmer_odbrojavanja->start();
}

// Refreshes the status bar and the home page together so that the two do not show different
// deadlines. A missing setting is passed on as an invalid value, and formatiraj_odbrojavanje()
// supplies the text for it.
void GlavniProzor::_azuriraj_odbrojavanje()
{
    const auto rok = baza.dohvati_konfiguraciju(u"rok_primjene"_s);
    oznaka_odbrojavanja->setText(core::formatiraj_odbrojavanje(rok ? QVariant(*rok) : QVariant()));
    if (_pocetna)
        _pocetna->osvjezi_rok();
}

void GlavniProzor::_uskladi_odbrojavanje_sa_stranicom()
{
    // The pages are built before this label, so a page switch during construction would find it
    // still null.
    if (!oznaka_odbrojavanja)
        return;
    // The home page displays the deadline itself, so the status bar shows it only on the other
    // pages.
    oznaka_odbrojavanja->setVisible(stog->currentWidget() != _pocetna);
}

void GlavniProzor::_prikazi_obavijest_azuriranja(const core::InfoAzuriranja& info)
{
    auto* oznaka = new QLabel(u"📦 Nova verzija dostupna: "_s + info.verzija + u" — "_s, this);
    oznaka->setTextFormat(Qt::PlainText);
    statusBar()->addPermanentWidget(oznaka);
    auto* gumb = new QPushButton(u"Preuzmi"_s, this);
    gumb->setCursor(Qt::PointingHandCursor);
    // The button may be clicked long after this slot has returned and `info` is gone, so the
    // lambda holds its own copy of the address.
    const QString url = info.url_preuzimanja;
    connect(gumb, &QPushButton::clicked, this, [this, url] { _otvori_preuzimanje(url); });
    statusBar()->addPermanentWidget(gumb);
}

void GlavniProzor::_otvori_preuzimanje(const QString& url)
{
    QDesktopServices::openUrl(QUrl(url));
}

// Gives null when the export page is missing or is of another type, so callers must check the
// result.
QThread* GlavniProzor::_slanje_worker() const
{
    auto* izvoz = qobject_cast<StranicaIzvoza*>(stranica(u"izvoz"_s));
    return izvoz ? izvoz->_slanje_worker : nullptr;
}

bool GlavniProzor::_je_slanje_u_tijeku() const
{
    auto* izvoz = qobject_cast<StranicaIzvoza*>(stranica(u"izvoz"_s));
    return izvoz && izvoz->je_slanje_u_tijeku();
}

// An upload in progress needs an explicit Yes; any other answer, including dismissing the box,
// ignores the event and keeps the window open.
void GlavniProzor::closeEvent(QCloseEvent* event)
{
    if (_je_slanje_u_tijeku()) {
        const auto odgovor = QMessageBox::question(
            this, u"Slanje na web je u tijeku"_s,
            u"Datoteke cjenika se još šalju na vaš web. Ako sada zatvorite Brivo, slanje će se prekinuti i morat "
            u"ćete ga ponoviti. Zatvoriti svejedno?"_s,
            QMessageBox::Yes | QMessageBox::No);
        if (odgovor != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    if (_azuriranje_worker && _azuriranje_worker->isRunning())
        _azuriranje_worker->wait(3500);
    QMainWindow::closeEvent(event);
}

// Looks at the threads themselves, whereas _je_slanje_u_tijeku() asks the page. It can still be
// true after the window has closed, for example when the update check outlasted the wait in
// closeEvent().
bool GlavniProzor::ima_aktivnih_pozadinskih_dretvi() const
{
    if (_azuriranje_worker && _azuriranje_worker->isRunning())
        return true;
    QThread* slanje = _slanje_worker();
    return slanje && slanje->isRunning();
}

}  // namespace brivo::ui
