/*
 * Builds a scrolling page of framed sections and fills their labels from the database. Widgets are
 * created once, in the constructor, and the loaders then only replace texts and toggle visibility.
 * Showing the page reloads everything, while osvjezi_rok refreshes just the countdown and the
 * overview. A full load reads the article list once and lends it by pointer to the two loaders
 * that need it. The quick links do not change pages themselves; they emit a key for a connected
 * receiver to act on.
 */
#include "brivo/ui/pages/pocetna_page.h"

#include <exception>

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "brivo/core/db_manager.h"
#include "brivo/core/kontakt.h"
#include "brivo/core/logger.h"
#include "brivo/core/podsjetnik.h"
#include "brivo/core/rokovi.h"
#include "brivo/core/vrijeme.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::ui::pages {

namespace {

// kljuc is what the button emits, tekst its caption and opis its tooltip. The pointers refer to
// string literals, so they stay valid for the whole run.
struct BrziLink {
    const char16_t* kljuc;
    const char16_t* tekst;
    const char16_t* opis;
};

// Row order is button order from left to right. The key "izvoz" is also compared in
// _izradi_sekciju_brzih_linkova, so renaming it here alone would drop that button's accent object
// name.
const BrziLink _BRZI_LINKOVI[] = {
    {u"artikli", u"Artikli", u"Katalog proizvoda i usluga"},
    {u"povijest", u"Povijest cijena", u"Unos i pregled povijesti cijena"},
    {u"izvoz", u"Izvoz cjenika", u"CSV/XML izvoz cjenika"},
    {u"postavke", u"Postavke", u"Prodajna mjesta, konfiguracija, podaci o poslovnom subjektu"},
};

// The frame always gets a QVBoxLayout, which the section builders rely on when they cast layout()
// back to add a button row. An empty title adds no heading, as in the countdown section.
QFrame* nova_sekcija(QWidget* roditelj, int razmak, const QString& naslov = QString())
{
    auto* okvir = new QFrame(roditelj);
    okvir->setObjectName(u"PostavkeSekcija"_s);
    auto* raspored = new QVBoxLayout(okvir);
    raspored->setSpacing(razmak);
    if (!naslov.isEmpty()) {
        auto* oznaka = new QLabel(naslov, okvir);
        oznaka->setObjectName(u"SekcijaNaslov"_s);
        raspored->addWidget(oznaka);
    }
    return okvir;
}

// Appends to the layout the frame already has, so the order of calls is the order of labels from
// top to bottom. The label starts empty and gets its text from a loader or the section builder.
QLabel* nova_oznaka(QFrame* okvir, const QString& ime, bool prelamanje)
{
    auto* oznaka = new QLabel(QString(), okvir);
    oznaka->setObjectName(ime);
    oznaka->setWordWrap(prelamanje);
    okvir->layout()->addWidget(oznaka);
    return oznaka;
}

}  // namespace

// The widgets must exist before the load, because the loaders use the label pointers without a
// null check. Unlike in showEvent, an exception from this load reaches whoever creates the page.
// The database is held by reference and must outlive the page.
PocetnaPage::PocetnaPage(core::DatabaseManager& baza_, QWidget* parent) : QWidget(parent), baza(baza_)
{
    _izgradi_sucelje();
    _ucitaj_podatke();
}

void PocetnaPage::_izgradi_sucelje()
{
    auto* vanjski = new QVBoxLayout(this);
    vanjski->setContentsMargins(0, 0, 0, 0);
    vanjski->setSpacing(0);
    podrucje_pomicanja = new QScrollArea(this);
    podrucje_pomicanja->setObjectName(u"PostavkePodrucjePomicanja"_s);
    // Lets the content follow the viewport's width, so the word-wrapped labels rewrap when the
    // window is resized.
    podrucje_pomicanja->setWidgetResizable(true);
    podrucje_pomicanja->setFrameShape(QFrame::NoFrame);
    vanjski->addWidget(podrucje_pomicanja);

    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    auto* sadrzaj = new QWidget;
    sadrzaj->setObjectName(u"PostavkeSadrzaj"_s);
    auto* raspored = new QVBoxLayout(sadrzaj);
    raspored->setContentsMargins(24, 24, 24, 24);
    raspored->setSpacing(16);

    auto* naslov = new QLabel(u"Dobrodošli u Brivo"_s, sadrzaj);
    naslov->setObjectName(u"StranicaNaslov"_s);
    raspored->addWidget(naslov);
    auto* opis = new QLabel(u"Vođenje baznih cijena i izrada cjenika u propisanom obliku."_s, sadrzaj);
    opis->setObjectName(u"StranicaOpis"_s);
    opis->setWordWrap(true);
    raspored->addWidget(opis);

    // A braced list is evaluated from left to right, so the sections are built in the same order
    // in which they appear down the page.
    for (QFrame* sekcija : {_izradi_sekciju_roka(), _izradi_sekciju_pomoci(), _izradi_sekciju_pregleda(),
                            _izradi_sekciju_podsjetnika(), _izradi_sekciju_brzih_linkova()}) {
        sekcija->setParent(sadrzaj);
        raspored->addWidget(sekcija);
    }
    // The stretch takes the spare height, keeping the sections together at the top in a tall
    // window.
    raspored->addStretch(1);
    podrucje_pomicanja->setWidget(sadrzaj);
}

QFrame* PocetnaPage::_izradi_sekciju_roka()
{
    QFrame* s = nova_sekcija(this, 4);
    oznaka_roka = nova_oznaka(s, u"PocetnaOdbrojavanje"_s, true);
    // The text is derived from a stored setting; plain format keeps anything tag-like in it from
    // being rendered as rich text.
    oznaka_roka->setTextFormat(Qt::PlainText);
    return s;
}

QFrame* PocetnaPage::_izradi_sekciju_pomoci()
{
    QFrame* s = nova_sekcija(this, 6, u"Pomoć i usluge"_s);
    oznaka_pomoci = nova_oznaka(s, u"StranicaOpis"_s, true);
    // _ucitaj_pomoc separates its two paragraphs with a newline, which plain text shows as a line
    // break.
    oznaka_pomoci->setTextFormat(Qt::PlainText);
    oznaka_kontakta = nova_oznaka(s, u"PostavkeInfo"_s, false);
    // Lets the user select the contact data with the mouse and copy it.
    oznaka_kontakta->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The contact data are build settings, not mark-up.
    oznaka_kontakta->setTextFormat(Qt::PlainText);
    oznaka_kontakta->setText(core::AUTOR + u" · "_s + core::EMAIL + u" · "_s + core::TELEFON);

    auto* red = new QHBoxLayout;
    red->setSpacing(8);
    gumb_pomoc_email = new QPushButton(u"Pošalji e-poštu"_s, s);
    gumb_pomoc_email->setCursor(Qt::PointingHandCursor);
    connect(gumb_pomoc_email, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(core::MAILTO_POMOC)); });
    gumb_usluge_web = new QPushButton(u"Usluge na webu"_s, s);
    gumb_usluge_web->setCursor(Qt::PointingHandCursor);
    connect(gumb_usluge_web, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(core::URL_USLUGA)); });
    red->addWidget(gumb_pomoc_email);
    red->addWidget(gumb_usluge_web);
    red->addStretch(1);
    // addLayout() belongs to the box layout and not to QLayout, hence the cast; it holds because
    // nova_sekcija installs a QVBoxLayout.
    static_cast<QVBoxLayout*>(s->layout())->addLayout(red);
    return s;
}

QFrame* PocetnaPage::_izradi_sekciju_pregleda()
{
    QFrame* s = nova_sekcija(this, 4, u"Brzi pregled"_s);
    oznaka_broja_artikala = nova_oznaka(s, u"PostavkeInfo"_s, false);
    oznaka_broja_mjesta = nova_oznaka(s, u"PostavkeInfo"_s, false);
    oznaka_zadnjeg_izvoza = nova_oznaka(s, u"PostavkeInfo"_s, false);
    // A stored stamp that is not a moment is shown as it stands.
    oznaka_zadnjeg_izvoza->setTextFormat(Qt::PlainText);
    oznaka_zastarjelog_izvoza = nova_oznaka(s, u"IzvozUpozorenje"_s, true);
    oznaka_zastarjelog_izvoza->setTextFormat(Qt::PlainText);
    // Stays hidden until _ucitaj_pregled finds a price change that has not been exported.
    oznaka_zastarjelog_izvoza->hide();
    return s;
}

QFrame* PocetnaPage::_izradi_sekciju_podsjetnika()
{
    QFrame* s = nova_sekcija(this, 4, u"Podsjetnik ažuriranja"_s);
    oznaka_podsjetnika = nova_oznaka(s, u"StranicaOpis"_s, true);
    // The stored deadline hour appears in it unchanged.
    oznaka_podsjetnika->setTextFormat(Qt::PlainText);
    oznaka_podsjetnika->hide();
    return s;
}

QFrame* PocetnaPage::_izradi_sekciju_brzih_linkova()
{
    QFrame* s = nova_sekcija(this, 8, u"Brzi linkovi"_s);
    auto* red = new QHBoxLayout;
    red->setSpacing(8);
    for (const auto& link : _BRZI_LINKOVI) {
        const QString kljuc = QString::fromUtf16(link.kljuc);
        auto* gumb = new QPushButton(QString::fromUtf16(link.tekst), s);
        gumb->setToolTip(QString::fromUtf16(link.opis));
        gumb->setCursor(Qt::PointingHandCursor);
        if (kljuc == u"izvoz"_s)
            gumb->setObjectName(u"AkcentGumb"_s);
        // The key is captured by value because the local string ends with this loop pass, while
        // the connection lives on.
        connect(gumb, &QPushButton::clicked, this, [this, kljuc] { emit zatrazena_navigacija(kljuc); });
        red->addWidget(gumb);
    }
    red->addStretch(1);
    static_cast<QVBoxLayout*>(s->layout())->addLayout(red);
    return s;
}

// Qt also sends a show event when a minimised window is restored, so the reload is not limited to
// page changes.
void PocetnaPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // An error may not leave an event handler into the event loop: the
    // labels keep what they showed, and the user learns why.
    try {
        _ucitaj_podatke();
    } catch (const std::exception& e) {
        const QString tekst = QString::fromUtf8(e.what());
        core::dohvati_logger(u"brivo.ui"_s)
            .warning_s_greskom(std::current_exception(), u"Početna stranica nije učitana: %s"_s, tekst);
        QMessageBox box(QMessageBox::Warning, u"Početna"_s, u"Podaci početne stranice ne mogu se učitati: "_s + tekst,
                        QMessageBox::Ok, this);
        // The message contains the exception's text, which the default format could take for rich
        // text if it looked like mark-up.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

// Lends no article list, so _ucitaj_pregled queries the articles itself. Exceptions pass on to the
// caller.
void PocetnaPage::osvjezi_rok()
{
    _ucitaj_rok();
    _ucitaj_pregled();
}

// Each loader sets its labels as it goes. If reading the articles throws, the countdown and help
// texts are already new, while the overview and reminder keep their earlier content.
void PocetnaPage::_ucitaj_podatke()
{
    _ucitaj_rok();
    _ucitaj_pomoc();
    const QList<QVariantMap> artikli = baza.dohvati_artikle();
    _ucitaj_pregled(&artikli);
    _ucitaj_podsjetnik(&artikli);
}

void PocetnaPage::_ucitaj_rok()
{
    const auto rok = baza.dohvati_konfiguraciju(u"rok_primjene"_s);
    // A missing setting is passed on as an invalid QVariant, leaving the wording for that case to
    // the formatter.
    oznaka_roka->setText(core::formatiraj_odbrojavanje(rok ? QVariant(*rok) : QVariant()));
}

void PocetnaPage::_ucitaj_pomoc()
{
    // Evaluated at each load, so the wording can switch while the program runs. The last day is
    // written out in the text but the condition is computed in core, so the two must be changed
    // together.
    const QString prva = core::akcija_pomoci_vrijedi()
                             ? u"Zapeli ste kod prvog unosa? Do 17. 11. 2026. prvih 15 minuta pomoći (poziv ili "
                               u"dijeljenje zaslona) je besplatno."_s
                             : u"Zapeli ste ili trebate pomoć pri postavljanju? Javite se izravno."_s;
    oznaka_pomoci->setText(prva
                           + u"\nImate stotine ili tisuće artikala u blagajničkom programu ili web trgovini? Možemo "
                             u"ih prenijeti u Brivo (izvoz u Excel ili CSV) — usluga po dogovoru."_s);
}

QString PocetnaPage::_sat_roka()
{
    const auto sat = baza.dohvati_konfiguraciju(u"rok_azuriranja_sat"_s);
    // A missing and an empty setting both fall back to 11:00; any other value is returned
    // unchecked. The overview warning and the reminder both take the hour from here, so they share
    // the same fallback.
    return sat && !sat->isEmpty() ? *sat : u"11:00"_s;
}

QString PocetnaPage::_formatiraj_zadnji_izvoz()
{
    const auto zadnji = baza.dohvati_zadnji_izvoz();
    // No stored stamp and an empty one both count as never exported.
    if (!zadnji || zadnji->isEmpty())
        return u"još nikad"_s;
    return core::utc_u_lokalno(*zadnji, u"%d.%m.%Y. u %H:%M"_s);
}

void PocetnaPage::_ucitaj_pregled(const QList<QVariantMap>* artikli)
{
    // A null pointer means no list was lent and triggers a query; a lent empty list is a valid
    // result and gives 0 without one.
    const qsizetype broj_artikala = artikli ? artikli->size() : baza.dohvati_artikle().size();
    oznaka_broja_artikala->setText(u"Artikala u katalogu: "_s + QString::number(broj_artikala));
    oznaka_broja_mjesta->setText(u"Aktivnih prodajnih mjesta: "_s
                                 + QString::number(baza.dohvati_prodajna_mjesta().size()));
    oznaka_zadnjeg_izvoza->setText(u"Zadnji izvoz: "_s + _formatiraj_zadnji_izvoz());
    // The count decides both visibility and text. With 3 the warning is shown, names 3 articles
    // and ends with the deadline text for najranija; with 0 it is hidden and emptied, so no old
    // count remains.
    const auto [broj, najranija] = baza.neobjavljene_promjene();
    oznaka_zastarjelog_izvoza->setVisible(broj > 0);
    const QString sat = _sat_roka();
    if (broj != 0)
        oznaka_zastarjelog_izvoza->setText(u"⚠ Nakon zadnjeg izvoza promijenila se cijena za "_s
                                           + QString::number(broj)
                                           + u" artikl(a) — ponovno izvezite i objavite cjenik. "_s
                                           + core::tekst_roka(najranija, sat));
    else
        oznaka_zastarjelog_izvoza->setText(QString());
}

void PocetnaPage::_ucitaj_podsjetnik(const QList<QVariantMap>* artikli)
{
    bool ima_proizvoda = false;
    bool ima_usluga = false;
    // Holds the queried list for the whole loop when none was lent, and stays empty otherwise.
    // Both branches of the loop's conditional are const lists, so it binds a reference and copies
    // nothing.
    const QList<QVariantMap> procitani = artikli ? QList<QVariantMap>() : baza.dohvati_artikle();
    for (const auto& artikl : artikli ? *artikli : procitani) {
        const QString vrsta = artikl.value(u"vrsta"_s).toString();
        // The flags only ever turn on: two rows "proizvod" and one "usluga" set both. A row with
        // another or missing vrsta counts for neither.
        ima_proizvoda = ima_proizvoda || vrsta == u"proizvod"_s;
        ima_usluga = ima_usluga || vrsta == u"usluga"_s;
    }
    // Covers an empty catalogue as well as one whose rows match neither kind.
    if (!ima_proizvoda && !ima_usluga) {
        oznaka_podsjetnika->setText(QString());
        oznaka_podsjetnika->hide();
        return;
    }
    oznaka_podsjetnika->setText(core::tekst_podsjetnika(_sat_roka(), ima_proizvoda, ima_usluga));
    // Needed because the label starts hidden and an earlier load without matching articles may
    // have hidden it again.
    oznaka_podsjetnika->show();
}

}  // namespace brivo::ui::pages
