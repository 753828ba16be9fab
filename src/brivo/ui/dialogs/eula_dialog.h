#pragma once

#include <QDialog>

class QCloseEvent;
class QPushButton;
class QTextEdit;

namespace brivo::ui::dialogs {

// One modal dialog for every long document: the terms at the first start
// (acceptance mode), and read-only for the release notes and the legal texts.
// Only Accepted in acceptance mode means the user accepted.
class EulaDialog : public QDialog {
    Q_OBJECT
public:
    EulaDialog(const QString& naslov, const QString& tekst, bool samo_za_citanje,
               QWidget* parent = nullptr, bool je_markdown = true);

    bool samo_za_citanje;
    bool je_markdown;
    QTextEdit* podrucje_teksta = nullptr;
    QPushButton* gumb_zatvori = nullptr;   // read-only mode only
    QPushButton* gumb_prihvati = nullptr;  // acceptance mode only
    QPushButton* gumb_odbij = nullptr;     // acceptance mode only

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void _izgradi_sucelje(const QString& naslov, const QString& tekst);
};

}  // namespace brivo::ui::dialogs
