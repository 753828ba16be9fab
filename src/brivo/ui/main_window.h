#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QMainWindow>
#include <QThread>

#include "brivo/core/azuriranje.h"

class QAbstractButton;
class QButtonGroup;
class QCloseEvent;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace brivo::core {
class DatabaseManager;
}

namespace brivo::ui {

namespace pages {
class PocetnaPage;
}

// The one update check of a run. Plain values only: it touches no widget and
// no database, and emits only when a newer version exists.
class AzuriranjeWorker : public QThread {
    Q_OBJECT
public:
    AzuriranjeWorker() = default;

    // The check the thread runs; tests replace it (nullptr restores the real one).
    using Provjera = std::function<std::optional<core::InfoAzuriranja>()>;
    static void postavi_provjeru(Provjera provjera);

signals:
    void pronadjeno(brivo::core::InfoAzuriranja info);

protected:
    void run() override;
};

// The application's main window: sidebar, page stack, status bar. Every page
// change goes through _prikazi_stranicu so the checked sidebar button always
// names the page on top.
class GlavniProzor : public QMainWindow {
    Q_OBJECT
public:
    explicit GlavniProzor(core::DatabaseManager& baza, QWidget* parent = nullptr);
    ~GlavniProzor() override;

    // True while the update check or the export page's upload still runs.
    bool ima_aktivnih_pozadinskih_dretvi() const;

    void _prikazi_stranicu(const QString& kljuc);
    void _na_promjenu_navigacije(QAbstractButton* gumb);
    void _azuriraj_odbrojavanje();
    void _uskladi_odbrojavanje_sa_stranicom();
    void _prikazi_obavijest_azuriranja(const brivo::core::InfoAzuriranja& info);
    void _otvori_preuzimanje(const QString& url);

    QWidget* stranica(const QString& kljuc) const;

    core::DatabaseManager& baza;
    QStackedWidget* stog = nullptr;
    std::vector<std::pair<QString, QWidget*>> stranice;
    std::vector<std::pair<QString, QPushButton*>> _nav_gumbi;
    QButtonGroup* grupa_navigacije = nullptr;
    QPushButton* gumb_upute = nullptr;
    QLabel* oznaka_odbrojavanja = nullptr;
    QTimer* _tajmer_odbrojavanja = nullptr;
    AzuriranjeWorker* _azuriranje_worker = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QFrame* _izradi_bocnu_traku();
    void _izradi_stranice();
    void _ucitaj_stil();
    void _izgradi_statusnu_traku();
    bool _je_slanje_u_tijeku() const;
    QThread* _slanje_worker() const;

    pages::PocetnaPage* _pocetna = nullptr;
};

}  // namespace brivo::ui
