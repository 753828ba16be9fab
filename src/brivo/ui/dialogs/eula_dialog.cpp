#include "brivo/ui/dialogs/eula_dialog.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace brivo::ui::dialogs {

EulaDialog::EulaDialog(const QString& naslov, const QString& tekst, bool samo_za_citanje_, QWidget* parent,
                       bool je_markdown_)
    : QDialog(parent), samo_za_citanje(samo_za_citanje_), je_markdown(je_markdown_)
{
    setWindowTitle(naslov);
    setMinimumSize(640, 620);
    _izgradi_sucelje(naslov, tekst);
}

void EulaDialog::_izgradi_sucelje(const QString& naslov, const QString& tekst)
{
    auto* raspored = new QVBoxLayout(this);

    auto* oznaka_naslova = new QLabel(naslov, this);
    oznaka_naslova->setObjectName(u"DijalogNaslov"_s);
    oznaka_naslova->setWordWrap(true);
    // The title is the caller's text, never mark-up.
    oznaka_naslova->setTextFormat(Qt::PlainText);
    raspored->addWidget(oznaka_naslova);

    podrucje_teksta = new QTextEdit(this);
    podrucje_teksta->setObjectName(u"EulaTekst"_s);
    podrucje_teksta->setReadOnly(true);
    // A plain licence list keeps its "=====" underlines as they stand.
    if (je_markdown)
        podrucje_teksta->setMarkdown(tekst);
    else
        podrucje_teksta->setPlainText(tekst);
    raspored->addWidget(podrucje_teksta, 1);

    auto* gumbi = new QDialogButtonBox(this);
    // Each button is named before the box lays it out: the style sheet reads
    // the object name when the widget is first polished.
    auto gumb = [&](const QString& tekst, const QString& ime, QDialogButtonBox::ButtonRole uloga) {
        auto* g = new QPushButton(tekst);
        if (!ime.isEmpty())
            g->setObjectName(ime);
        g->setCursor(Qt::PointingHandCursor);
        gumbi->addButton(g, uloga);
        return g;
    };
    if (samo_za_citanje) {
        gumb_zatvori = gumb(u"Zatvori"_s, QString(), QDialogButtonBox::AcceptRole);
    } else {
        gumb_prihvati = gumb(u"Prihvaćam"_s, u"AkcentGumb"_s, QDialogButtonBox::AcceptRole);
        gumb_odbij = gumb(u"Ne prihvaćam"_s, QString(), QDialogButtonBox::RejectRole);
    }
    connect(gumbi, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(gumbi, &QDialogButtonBox::rejected, this, &QDialog::reject);
    raspored->addWidget(gumbi);
}

void EulaDialog::closeEvent(QCloseEvent* event)
{
    // The title bar's close gives the same result as the mode's own button.
    if (samo_za_citanje)
        accept();
    else
        reject();
    event->accept();
}

}  // namespace brivo::ui::dialogs
