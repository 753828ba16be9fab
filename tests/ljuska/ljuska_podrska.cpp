/*
 * Answers modal windows while the code that opened them is blocked in their event loop: a chain of
 * single-shot timers finds the active modal widget and hands it to a callback.
 */
#include "ljuska_podrska.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

namespace brivo::test {

namespace {

// Polls for a modal widget that `radnja` accepts; gives up after 10 s.
void cekaj_modalni(std::shared_ptr<bool> ziv, std::function<bool(QWidget*)> radnja, int pokusaj = 0)
{
    QTimer::singleShot(20, qApp, [ziv, radnja, pokusaj] {
        // Tested before radnja runs, since the this it may have captured is gone once
        // ~OdgovorNaPoruku has cleared the flag.
        if (!*ziv)
            return;
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->isVisible() && radnja(w))
            return;
        if (pokusaj < 500)
            cekaj_modalni(ziv, radnja, pokusaj + 1);
    });
}

}  // namespace

OdgovorNaPoruku::OdgovorNaPoruku(QMessageBox::StandardButton gumb)
{
    cekaj_modalni(_ziv, [this, gumb, ziv = _ziv](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return false;
        // Copied before the click, as closing the box lets its owner destroy it.
        _naslov = box->windowTitle();
        _tekst = box->text();
        _format = box->textFormat();
        if (QAbstractButton* b = box->button(gumb))
            b->click();
        else
            box->reject();
        return true;
    });
}

OdgovorNaPoruku::~OdgovorNaPoruku()
{
    *_ziv = false;
}

void na_sljedeci_modalni(const std::function<bool(QWidget*)>& radnja)
{
    // Nothing clears this flag, so whatever radnja captures must live until it returns true or the
    // tries run out.
    cekaj_modalni(std::make_shared<bool>(true), radnja);
}

}  // namespace brivo::test
