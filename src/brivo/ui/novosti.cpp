/*
 * Shows release notes in a modal dialog, either once after an upgrade or on request. Both entry
 * points hand Markdown to one helper, which opens it read-only through an injected function. Only
 * the upgrade path touches the database, reading one configuration key before the dialog and
 * writing it afterwards.
 */
#include "brivo/ui/novosti.h"

#include <exception>

#include "brivo/core/db_manager.h"
#include "brivo/core/logger.h"
#include "brivo/core/novosti_tekst.h"
#include "brivo/ui/dialogs/eula_dialog.h"
#include "brivo/verzija.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::ui {

DijalogKlasa eula_dijalog()
{
    return [](const QString& naslov, const QString& tekst, bool samo_za_citanje, QWidget* parent) {
        dialogs::EulaDialog d(naslov, tekst, samo_za_citanje, parent);
        // exec() blocks until the user closes the dialog; the upgrade path depends on that to
        // store the key only afterwards.
        d.exec();
    };
}

void _otvori(const QString& naslov, const QString& tekst, QWidget* roditelj, const DijalogKlasa& dijalog_klasa)
{
    dijalog_klasa(naslov, tekst, true, roditelj);
}

bool prikazi_novosti_nakon_nadogradnje(core::DatabaseManager& baza, QWidget* roditelj, bool bila_koristena,
                                       const DijalogKlasa& dijalog_klasa)
{
    try {
        const QString kljuc = QString::fromUtf16(core::KLJUC_PROCITANE_NOVOSTI);
        const QString verzija = QString::fromUtf8(VERZIJA);
        const auto procitana = baza.dohvati_konfiguraciju(kljuc);
        // The two results are tested separately, so the key can be written even when there are no
        // notes to show.
        const auto [novosti, za_upis] = core::odredi_novosti_za_prikaz(procitana, bila_koristena, verzija);
        if (!novosti.isEmpty())
            _otvori(u"Što je novo u Brivu "_s + verzija, core::novosti_markdown(novosti), roditelj, dijalog_klasa);
        // Only after the dialog was closed, so a failure shows the notes again next time.
        if (za_upis)
            baza.postavi_konfiguraciju(kljuc, *za_upis);
        return !novosti.isEmpty();
    } catch (...) {
        // A failed write also lands here, giving false although the dialog was already shown.
        core::dohvati_logger(u"brivo.ui.novosti"_s)
            .warning_s_greskom(std::current_exception(), u"Prikaz novosti nije uspio."_s);
        return false;
    }
}

void otvori_sve_novosti(QWidget* roditelj, const DijalogKlasa& dijalog_klasa)
{
    _otvori(QString::fromUtf16(NASLOV_SVE), core::novosti_markdown(core::NOVOSTI), roditelj, dijalog_klasa);
}

}  // namespace brivo::ui
