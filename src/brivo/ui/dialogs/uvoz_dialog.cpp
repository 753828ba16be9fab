/*
 * Shows the user what an import file would change and, on confirmation, writes it to the database.
 * The constructor builds the widgets and then makes the first plan; each change of point of sale,
 * reference date or valid-from day makes a new one. The plan is shared, read-only state: the table
 * model holds raw pointers into it, the filter picks which of its items are listed, and the import
 * and CSV buttons depend on it. The model must therefore be emptied before a plan is released. The
 * dialog closes as accepted only after an import that did not throw.
 */
#include "brivo/ui/dialogs/uvoz_dialog.h"

#include <algorithm>
#include <exception>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include "brivo/core/db_manager.h"
#include "brivo/core/logger.h"
#include "brivo/core/oblikovanje.h"
#include "brivo/core/sat.h"
#include "brivo/core/vrijeme.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::ui::dialogs {

using namespace brivo::core;

// The order here is a contract: data() switches on the same positions, _POCETNE_SIRINE lists the
// widths in the same order, and the notes must stay last because data() finds them as size minus
// one. A new column means changing all three.
const QStringList& _STUPCI()
{
    static const QStringList stupci = {u"Stavka"_s,         u"Status"_s,   u"Naziv"_s,
                                       u"Šifra"_s,          u"Barkod"_s,   u"Dosadašnja MPC"_s,
                                       u"Nova MPC"_s,       u"Bazna cijena"_s, u"Napomene"_s};
    return stupci;
}

const QColor& _BOJA_ODBIJENO()
{
    static const QColor boja(0xC0, 0x39, 0x2B);
    return boja;
}

// Takes a QVariant because prices come out of record maps, where a missing key gives an invalid
// value. Invalid and null both become an empty cell, so a missing price is not shown as zero.
QString _cijena(const QVariant& vrijednost)
{
    if (!vrijednost.isValid() || vrijednost.isNull())
        return {};
    return cijena_hr(vrijednost, u"€"_s);
}

// An entry without a status means no filtering. _izgradi_sucelje stores each status as the combo
// box data and _primijeni_filter compares it with the item's status, so the visible names can
// change freely.
const QList<Filter>& _FILTERI()
{
    static const QList<Filter> filteri = {
        {u"Sve stavke"_s, std::nullopt},
        {u"Novi artikli"_s, STATUS_NOVI},
        {u"Nove cijene"_s, STATUS_PROMJENA},
        {u"Bez promjene"_s, STATUS_BEZ_PROMJENE},
        {u"Odbijeno"_s, STATUS_ODBIJENO},
    };
    return filteri;
}

// ---- The preview model ----------------------------------------------------------

_ModelPregleda::_ModelPregleda(QObject* parent) : QAbstractTableModel(parent) {}

// Swaps the whole list inside a model reset, so the view drops its old indexes together with the
// old pointers. Passing an empty list is how the dialog detaches the table from a plan that is
// about to go.
void _ModelPregleda::postavi(QList<const StavkaPlana*> stavke)
{
    beginResetModel();
    _stavke = std::move(stavke);
    endResetModel();
}

// A valid parent means the view asks for children of a cell; a flat table has none, so the answer
// is 0. columnCount() follows the same rule.
int _ModelPregleda::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_stavke.size());
}

int _ModelPregleda::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_STUPCI().size());
}

QVariant _ModelPregleda::headerData(int sekcija, Qt::Orientation orijentacija, int uloga) const
{
    if (uloga != Qt::DisplayRole || orijentacija != Qt::Horizontal || sekcija < 0 || sekcija >= _STUPCI().size())
        return {};
    return _STUPCI().at(sekcija);
}

// Serves three roles: the text colour, the full notes as a tooltip, and the cell text. Every other
// role gets an empty value, which leaves the view's defaults in force.
QVariant _ModelPregleda::data(const QModelIndex& indeks, int uloga) const
{
    if (!indeks.isValid() || indeks.row() >= _stavke.size())
        return {};
    const StavkaPlana& s = *_stavke.at(indeks.row());
    // The column is not looked at here, so a rejected item is coloured across its whole row.
    if (uloga == Qt::ForegroundRole) {
        if (s.status == STATUS_ODBIJENO)
            return _BOJA_ODBIJENO();
        return {};
    }
    const int napomene = int(_STUPCI().size()) - 1;
    // Only the notes column has a tooltip, with one message per line; the cell itself joins the
    // same messages with "; ". An empty value makes ObicniOpisDelegat hide any tooltip still on
    // screen.
    if (uloga == Qt::ToolTipRole) {
        if (indeks.column() != napomene || s.poruke.isEmpty())
            return {};
        return s.poruke.join(u'\n');
    }
    if (uloga != Qt::DisplayRole)
        return {};
    const StavkaUvoza& st = *s.stavka;
    // An item without a planned new price gets an empty map, so the lookup in case 7 yields an
    // invalid value and _cijena() leaves the cell blank.
    const QVariantMap nova = s.nova_cijena.value_or(QVariantMap());
    switch (indeks.column()) {
    case 0: return QString::number(st.redak);
    case 1: return naziv_statusa(s.status);
    case 2: return st.naziv.value_or(QString());
    case 3: return st.sifra.value_or(QString());
    case 4: return st.barkod.value_or(QString());
    case 5: return s.stara_cijena ? _cijena(s.stara_cijena->value(u"maloprodajna_cijena"_s)) : QString();
    // The new retail price is read from the file's item, not from the planned record, so it
    // appears whenever the file gives one, even on a row whose planned record is missing.
    case 6: return st.mpc ? _cijena(QVariant::fromValue(*st.mpc)) : QString();
    case 7: return _cijena(nova.value(u"sidrena_cijena"_s));
    case 8: return s.poruke.join(u"; "_s);
    default: return {};
    }
}

namespace {

// Notes hold names from the file and the database; a tooltip would render a
// text that looks like mark-up, so it is shown escaped.
class ObicniOpisDelegat : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Takes over tooltips only; other help events go to the base class. Returning true marks the
    // event as handled, so the default tooltip with the raw text does not follow.
    bool helpEvent(QHelpEvent* dogadjaj, QAbstractItemView* pogled, const QStyleOptionViewItem& opcija,
                   const QModelIndex& indeks) override
    {
        if (dogadjaj->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(dogadjaj, pogled, opcija, indeks);
        const QString tekst = indeks.data(Qt::ToolTipRole).toString();
        if (tekst.isEmpty()) {
            QToolTip::hideText();
            return true;
        }
        // Escaping has to come before the line breaks are put in, or the inserted tags would be
        // escaped too. For example "a<b", a newline and "c" become "a&lt;b<br>c", shown as two
        // lines.
        QString html = tekst.toHtmlEscaped();
        html.replace(u'\n', u"<br>"_s);
        QToolTip::showText(dogadjaj->globalPos(), u"<p style=\"white-space:pre-wrap\">"_s + html + u"</p>"_s, pogled);
        return true;
    }
};

// Plain text matters because callers pass exception messages, which may contain characters that
// look like mark-up. exec() returns only once the user has closed the box.
void poruka(QWidget* roditelj, QMessageBox::Icon ikona, const QString& naslov, const QString& tekst)
{
    QMessageBox box(ikona, naslov, tekst, QMessageBox::Ok, roditelj);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// The object name lets the style sheet pick the label's look. The format is fixed because a label
// otherwise guesses it from the text, and some of these texts contain a file name.
QLabel* oznaka(const QString& tekst, const QString& ime, QWidget* roditelj)
{
    auto* l = new QLabel(tekst, roditelj);
    l->setObjectName(ime);
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

// ---- The dialog -----------------------------------------------------------------

UvozDialog::UvozDialog(DatabaseManager& baza_, UvoznaDatoteka datoteka_, QWidget* parent)
    : QDialog(parent), baza(baza_), datoteka(std::make_shared<const UvoznaDatoteka>(std::move(datoteka_)))
{
    setWindowTitle(u"Uvoz artikala iz datoteke"_s);
    resize(1080, 680);
    _izgradi_sucelje();
    // Must follow _izgradi_sucelje(): planning reads the combo boxes and the date field, and
    // writes to the summary, the table and the buttons.
    _osvjezi_plan();
}

QDate UvozDialog::_datum_konfiguracije(const QString& kljuc, QDate zadano)
{
    return _datum_iz_konfiguracije(baza.dohvati_konfiguraciju(kljuc), zadano);
}

void UvozDialog::_izgradi_sucelje()
{
    auto* raspored = new QVBoxLayout(this);
    raspored->setSpacing(10);

    raspored->addWidget(oznaka(u"Uvoz artikala iz datoteke"_s, u"DijalogNaslov"_s, this));

    QStringList dijelovi = {u"Datoteka: "_s + datoteka->naziv_datoteke,
                            u"stavki: "_s + QString::number(datoteka->stavke.size())};
    if (!datoteka->izvor.isEmpty())
        dijelovi << u"izvor: "_s + datoteka->izvor;
    auto* opis_datoteke = oznaka(dijelovi.join(u" · "_s), u"StranicaOpis"_s, this);
    opis_datoteke->setWordWrap(true);
    raspored->addWidget(opis_datoteke);

    auto* objasnjenje = oznaka(u"Pregledajte što će se upisati. Proizvodi se prepoznaju po barkodu pa šifri, usluge po "
                               u"nazivu. Povijest cijena se ne mijenja — promjena je novi zapis s razlogom „Uvoz”."_s,
                               u"StranicaOpis"_s, this);
    objasnjenje->setWordWrap(true);
    raspored->addWidget(objasnjenje);

    auto* obrazac = new QFormLayout();
    // Each entry carries the database id as its data, and _osvjezi_plan() plans with that id, not
    // with the entry's position. With no point of sale the box stays empty and no plan is made.
    polje_mjesto = new QComboBox(this);
    for (const QVariantMap& m : baza.dohvati_prodajna_mjesta())
        polje_mjesto->addItem(m.value(u"adresa"_s).toString() + u" ("_s + m.value(u"oznaka_objekta"_s).toString()
                                  + u")"_s,
                              m.value(u"id"_s));
    obrazac->addRow(u"Prodajno mjesto"_s, polje_mjesto);

    polje_referentni = new QComboBox(this);
    const QDate opci = _datum_konfiguracije(u"referentni_datum_novi"_s, ZADANI_REFERENTNI_DATUM_NOVI);
    const QDate raniji = _datum_konfiguracije(u"referentni_datum_postojeci"_s, ZADANI_REFERENTNI_DATUM_POSTOJECI);
    polje_referentni->addItem(_prikaz_datuma(opci) + u" — opći referentni datum"_s, opci);
    polje_referentni->addItem(_prikaz_datuma(raniji)
                                  + u" — hrana, piće, kozmetika, sredstva za čišćenje, toaletne potrepštine, proizvodi "
                                    u"za kućanstvo"_s,
                              raniji);
    // A reference date given in the file locks this choice. The box keeps its current entry, and
    // _osvjezi_plan() still passes that entry's date to pripremi_plan() next to the file.
    if (datoteka->referentni_datum) {
        polje_referentni->setEnabled(false);
        polje_referentni->setToolTip(u"Referentni datum zadan je u datoteci."_s);
    }
    obrazac->addRow(u"Referentni datum (proizvodi)"_s, polje_referentni);

    const QDate danas = Sat::danas();
    polje_vrijedi_od = new QDateEdit(this);
    polje_vrijedi_od->setDisplayFormat(u"dd.MM.yyyy."_s);
    polje_vrijedi_od->setCalendarPopup(true);
    // The selectable range runs from today to 365 days ahead, both ends included. It is set once,
    // when the dialog is built.
    polje_vrijedi_od->setMinimumDate(danas);
    polje_vrijedi_od->setMaximumDate(danas.addDays(_NAJAVA_NAJVISE_DANA));
    polje_vrijedi_od->setDate(danas);
    obrazac->addRow(u"Cijene vrijede od"_s, polje_vrijedi_od);
    raspored->addLayout(obrazac);

    oznaka_sazetka = oznaka(QString(), u"SekcijaNaslov"_s, this);
    raspored->addWidget(oznaka_sazetka);

    auto* red_filtera = new QHBoxLayout();
    red_filtera->addWidget(new QLabel(u"Prikaži:"_s, this));
    polje_filtera = new QComboBox(this);
    for (const Filter& f : _FILTERI())
        polje_filtera->addItem(f.naziv, f.status ? QVariant(*f.status) : QVariant());
    red_filtera->addWidget(polje_filtera);
    red_filtera->addStretch();
    raspored->addLayout(red_filtera);

    model = new _ModelPregleda(this);
    tablica = new QTableView(this);
    tablica->setModel(model);
    tablica->setItemDelegate(new ObicniOpisDelegat(tablica));
    tablica->verticalHeader()->hide();
    tablica->setSelectionBehavior(QAbstractItemView::SelectRows);
    tablica->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tablica->setAlternatingRowColors(true);
    tablica->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // A title never ends up clipped: with the style sheet's bold header font some
    // titles need a little more than their initial width.
    tablica->ensurePolished();
    // The header's size hints are measured with its current font, so the style sheet has to be
    // applied to it before the loop asks for them.
    tablica->horizontalHeader()->ensurePolished();
    // Each column gets the larger of its listed width and the width its title needs: a title
    // needing 138 over a listed 125 gives 138, while one needing 80 over 420 keeps 420. The loop
    // counts the widths, so that array must not be longer than the column list.
    for (int i = 0; i < int(std::size(_POCETNE_SIRINE)); ++i)
        tablica->setColumnWidth(i, std::max(_POCETNE_SIRINE[i], tablica->horizontalHeader()->sectionSizeHint(i)));
    raspored->addWidget(tablica, 1);

    oznaka_bazne = oznaka(QString(), u"IzvozUpozorenje"_s, this);
    oznaka_bazne->setWordWrap(true);
    raspored->addWidget(oznaka_bazne);
    potvrda_bazne = new QCheckBox(u"Razumijem: za te artikle bazna (sidrena) cijena bit će jednaka današnjoj MPC. "
                                  u"Provjerit ću je i po potrebi ispraviti na stranici „Povijest cijena”."_s,
                                  this);
    raspored->addWidget(potvrda_bazne);

    auto* gumbi = new QHBoxLayout();
    gumb_pregled_csv = new QPushButton(u"Spremi pregled (CSV)"_s, this);
    gumb_uvezi = new QPushButton(u"Uvezi"_s, this);
    gumb_uvezi->setObjectName(u"AkcentGumb"_s);
    gumb_odustani = new QPushButton(u"Odustani"_s, this);
    for (QPushButton* g : {gumb_pregled_csv, gumb_uvezi, gumb_odustani}) {
        g->setCursor(Qt::PointingHandCursor);
        // In a dialog, push buttons are auto-default unless told otherwise, so Enter pressed in a
        // field could trigger one of them. Turning it off keeps the import a deliberate click.
        g->setAutoDefault(false);
    }
    gumbi->addWidget(gumb_pregled_csv);
    gumbi->addStretch();
    gumbi->addWidget(gumb_uvezi);
    gumbi->addWidget(gumb_odustani);
    raspored->addLayout(gumbi);

    // The signals are connected last on purpose. Adding the first entry to an empty combo box
    // already changes its index, and a slot running at that moment would use widgets that do not
    // exist yet.
    connect(polje_filtera, &QComboBox::currentIndexChanged, this, [this] { _primijeni_filter(); });
    connect(potvrda_bazne, &QCheckBox::toggled, this, [this] { _osvjezi_gumb(); });
    connect(gumb_pregled_csv, &QPushButton::clicked, this, [this] { _na_spremi_pregled(); });
    connect(gumb_uvezi, &QPushButton::clicked, this, [this] { _na_uvezi(); });
    connect(gumb_odustani, &QPushButton::clicked, this, &QDialog::reject);
    connect(polje_mjesto, &QComboBox::currentIndexChanged, this, [this] { _osvjezi_plan(); });
    connect(polje_referentni, &QComboBox::currentIndexChanged, this, [this] { _osvjezi_plan(); });
    connect(polje_vrijedi_od, &QDateEdit::dateChanged, this, [this] { _osvjezi_plan(); });
}

// The common end state when there is nothing to import. The model is emptied before the plan is
// released because its pointers lead into that plan. With no plan, _osvjezi_gumb() disables both
// import and CSV.
void UvozDialog::_bez_plana(const QString& sazetak)
{
    model->postavi({});
    plan.reset();
    oznaka_sazetka->setText(sazetak);
    oznaka_bazne->clear();
    oznaka_bazne->hide();
    potvrda_bazne->hide();
    _osvjezi_gumb();
}

void UvozDialog::_osvjezi_plan()
{
    if (polje_mjesto->count() == 0 || polje_mjesto->currentIndex() < 0) {
        _bez_plana(u"Nema prodajnog mjesta — dodajte ga u Postavkama."_s);
        return;
    }
    const qint64 mjesto = polje_mjesto->currentData().toLongLong();
    const QDate referentni = polje_referentni->currentData().toDate();
    // The field may still hold the day on which the dialog was opened. If that was the 10th and
    // the plan is made after midnight, the 11th is used, so prices are not planned to start in the
    // past.
    const QDate vrijedi_od = std::max(polje_vrijedi_od->date(), Sat::danas());
    // The new plan is built in a local first, so the member changes only after pripremi_plan() has
    // succeeded.
    std::shared_ptr<const PlanUvoza> novi;
    try {
        novi = std::make_shared<const PlanUvoza>(pripremi_plan(baza, datoteka, mjesto, referentni, vrijedi_od));
    } catch (const std::exception& g) {
        // The choices already show the new values: an old plan must not stay importable under them.
        dohvati_logger(u"brivo.uvoz"_s).error_s_greskom(std::current_exception(), u"Plan uvoza nije izrađen."_s);
        const QString tekst = QString::fromUtf8(g.what());
        _bez_plana(u"Plan uvoza nije izrađen: "_s + tekst);
        // The first plan is made in the constructor, before the dialog is on screen. A failure
        // then shows only in the summary line and the log; later failures also open a box.
        if (isVisible())
            poruka(this, QMessageBox::Critical, u"Plan uvoza nije izrađen"_s,
                   u"Usporedba datoteke s podacima u Brivu nije uspjela: "_s + tekst);
        return;
    }
    // The table still points into the old plan, and the assignment below may free it. Emptying the
    // model first leaves no moment with dangling pointers; _primijeni_filter() fills it again from
    // the new plan.
    model->postavi({});
    plan = std::move(novi);

    oznaka_sazetka->setText(u"Novih artikala: "_s + QString::number(plan->broj(STATUS_NOVI)) + u" · Novih cijena: "_s
                            + QString::number(plan->broj(STATUS_PROMJENA)) + u" · Bez promjene: "_s
                            + QString::number(plan->broj(STATUS_BEZ_PROMJENE)) + u" · Odbijeno: "_s
                            + QString::number(plan->broj(STATUS_ODBIJENO)));
    // Counts the items whose base price is only assumed. When there are any, the warning and the
    // check box appear and _osvjezi_gumb() demands the tick; with none, both are hidden and the
    // tick is not needed.
    const int n = plan->broj_pretpostavljenih_baznih();
    if (n > 0) {
        oznaka_bazne->setText(u"⚠ Za "_s + QString::number(n)
                              + u" artikl(a) datoteka nema cijenu na referentni dan. Izvoz iz blagajne daje današnju "
                                u"cijenu — ona je bazna samo ako se cijena nije mijenjala od referentnog datuma."_s);
        oznaka_bazne->show();
        potvrda_bazne->show();
    } else {
        oznaka_bazne->clear();
        oznaka_bazne->hide();
        potvrda_bazne->hide();
    }
    _primijeni_filter();
    _osvjezi_gumb();
}

// Hands the model addresses of the items inside the plan, without copying them. The loop variable
// must stay a reference: the address of a copy would be dead after each pass. Without a plan the
// table becomes empty.
void UvozDialog::_primijeni_filter()
{
    QList<const StavkaPlana*> stavke;
    if (plan) {
        const QVariant status = polje_filtera->currentData();
        stavke.reserve(qsizetype(plan->stavke.size()));
        for (const StavkaPlana& s : plan->stavke)
            if (!status.isValid() || s.status == status.toString())
                stavke << &s;
    }
    model->postavi(std::move(stavke));
}

void UvozDialog::_osvjezi_gumb()
{
    const bool ima_plan = bool(plan);
    // Import needs a plan, something to write, and the user's tick if base prices are assumed.
    // With 3 assumed prices the button stays off until the box is ticked; with 0 the box does not
    // count. A plan that writes nothing keeps it off in either case.
    gumb_uvezi->setEnabled(ima_plan && plan->ima_upisa()
                           && (plan->broj_pretpostavljenih_baznih() == 0 || potvrda_bazne->isChecked()));
    gumb_pregled_csv->setEnabled(ima_plan);
}

void UvozDialog::_na_spremi_pregled()
{
    if (!plan)
        return;
    const QString naziv = datoteka->naziv_datoteke.isEmpty() ? u"uvoz"_s : datoteka->naziv_datoteke;
    // Only the last extension is dropped: "cjenik.05.csv" suggests "cjenik.05_pregled.csv", and a
    // file without a name gives "uvoz_pregled.csv".
    const QString predlozeno = QFileInfo(naziv).completeBaseName() + u"_pregled.csv"_s;
    const QString putanja =
        QFileDialog::getSaveFileName(this, u"Spremi pregled uvoza"_s, predlozeno, u"CSV (*.csv)"_s);
    // An empty path means the user cancelled, which is not an error.
    if (putanja.isEmpty())
        return;
    try {
        spremi_pregled_csv(*plan, putanja);
    } catch (const std::exception& g) {
        dohvati_logger(u"brivo.uvoz"_s).warning_s_greskom(std::current_exception(), u"Pregled uvoza nije spremljen."_s);
        poruka(this, QMessageBox::Critical, u"Pregled nije spremljen"_s,
               u"Spremanje nije uspjelo: "_s + QString::fromUtf8(g.what()));
    }
}

void UvozDialog::_na_uvezi()
{
    // The button's state is the single record of whether import is allowed, so it is checked again
    // here for calls that do not come from a click.
    if (!plan || !gumb_uvezi->isEnabled())
        return;
    // A second owner keeps this exact plan alive to the end of the method, so the counts and the
    // date in the closing message belong to what was imported, whatever happens to the member.
    const std::shared_ptr<const PlanUvoza> primijenjeni = plan;
    QVariantMap r;
    try {
        // The failure message below tells the user that nothing was written, so it relies on
        // provedi_plan() leaving no partial changes when it throws. After a failure the dialog
        // stays open with the same plan and the import can be tried again.
        r = provedi_plan(baza, *primijenjeni);
    } catch (const std::exception& g) {
        dohvati_logger(u"brivo.uvoz"_s).error_s_greskom(std::current_exception(), u"Uvoz nije uspio."_s);
        poruka(this, QMessageBox::Critical, u"Uvoz nije uspio"_s,
               u"Ništa nije upisano (uvoz se provodi kao cjelina).\n\nRazlog: "_s + QString::fromUtf8(g.what()));
        return;
    }
    // Filled only once the import has succeeded; after a cancel or a failure it stays empty.
    rezultat = r;
    dohvati_logger(u"brivo.uvoz"_s)
        .info(u"Uvoz iz datoteke %s: novih artikala %s, novih cijena %s, dopunjenih artikala %s."_s,
              datoteka->naziv_datoteke, r.value(u"novi_artikli"_s).toString(), r.value(u"nove_cijene"_s).toString(),
              r.value(u"dopunjeni_artikli"_s).toString());
    QStringList redovi = {
        u"Novih artikala: "_s + QString::number(r.value(u"novi_artikli"_s).toLongLong()),
        u"Novih zapisa cijena: "_s + QString::number(r.value(u"nove_cijene"_s).toLongLong()),
        u"Dopunjenih artikala: "_s + QString::number(r.value(u"dopunjeni_artikli"_s).toLongLong()),
        u"Odbijenih stavki: "_s + QString::number(primijenjeni->broj(STATUS_ODBIJENO)),
    };
    // The start date is mentioned only when it lies ahead; prices that apply from today need no
    // such note.
    if (primijenjeni->vrijedi_od > Sat::danas())
        redovi << u"Nove cijene vrijede od "_s + iso_datum_u_prikaz(primijenjeni->vrijedi_od);
    // The empty string becomes a blank line once the rows are joined.
    redovi << QString() << u"Provjerite cijene na stranici „Povijest cijena” pa izvezite i objavite cjenik."_s;
    poruka(this, QMessageBox::Information, u"Uvoz završen"_s, redovi.join(u'\n'));
    accept();
}

}  // namespace brivo::ui::dialogs
