#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace brivo::core {
class DatabaseManager;
}

namespace brivo::ui {

inline constexpr char16_t NASLOV_SVE[] = u"Što je novo";

// Builds the dialog that shows one text and runs it modally: given the title,
// the Markdown text, the read-only flag and the parent, exactly as EulaDialog
// is constructed. Tests and other dialogs can take EulaDialog's place.
using DijalogKlasa = std::function<void(const QString& naslov, const QString& tekst, bool samo_za_citanje,
                                        QWidget* parent)>;

// EulaDialog, run with exec().
DijalogKlasa eula_dijalog();

// Shows the notes of a newly installed version once, over `roditelj`, and
// stores which version's notes were seen (never lowering it). True when a
// dialog was shown. Never throws: a failure is logged and gives false.
bool prikazi_novosti_nakon_nadogradnje(core::DatabaseManager& baza, QWidget* roditelj, bool bila_koristena,
                                       const DijalogKlasa& dijalog_klasa = eula_dijalog());

// All versions' notes, read-only; reads and writes nothing in the database.
void otvori_sve_novosti(QWidget* roditelj, const DijalogKlasa& dijalog_klasa = eula_dijalog());

void _otvori(const QString& naslov, const QString& tekst, QWidget* roditelj, const DijalogKlasa& dijalog_klasa);

}  // namespace brivo::ui
