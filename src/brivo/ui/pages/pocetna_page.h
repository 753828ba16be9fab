#pragma once

#include <QList>
#include <QVariantMap>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QShowEvent;

namespace brivo::core {
class DatabaseManager;
}

namespace brivo::ui::pages {

// The first page: countdown to the day the price-display rules apply, help
// and contact, a quick overview with the warning about prices changed since
// the last export, the publication reminder and links to the other pages.
// It writes nothing and reloads on every show.
class PocetnaPage : public QWidget {
    Q_OBJECT
public:
    explicit PocetnaPage(core::DatabaseManager& baza, QWidget* parent = nullptr);

    // Countdown and overview only; the main window calls it every hour.
    void osvjezi_rok();

    core::DatabaseManager& baza;
    QScrollArea* podrucje_pomicanja = nullptr;
    QLabel* oznaka_roka = nullptr;
    QLabel* oznaka_pomoci = nullptr;
    QLabel* oznaka_kontakta = nullptr;
    QLabel* oznaka_broja_artikala = nullptr;
    QLabel* oznaka_broja_mjesta = nullptr;
    QLabel* oznaka_zadnjeg_izvoza = nullptr;
    QLabel* oznaka_zastarjelog_izvoza = nullptr;
    QLabel* oznaka_podsjetnika = nullptr;
    QPushButton* gumb_pomoc_email = nullptr;
    QPushButton* gumb_usluge_web = nullptr;

signals:
    void zatrazena_navigacija(const QString& kljuc);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _izgradi_sucelje();
    QFrame* _izradi_sekciju_roka();
    QFrame* _izradi_sekciju_pomoci();
    QFrame* _izradi_sekciju_pregleda();
    QFrame* _izradi_sekciju_podsjetnika();
    QFrame* _izradi_sekciju_brzih_linkova();
    void _ucitaj_podatke();
    void _ucitaj_rok();
    void _ucitaj_pomoc();
    // Both read the active articles; a full load reads them once for the two.
    void _ucitaj_pregled(const QList<QVariantMap>* artikli = nullptr);
    void _ucitaj_podsjetnik(const QList<QVariantMap>* artikli = nullptr);
    QString _formatiraj_zadnji_izvoz();
    QString _sat_roka();
};

}  // namespace brivo::ui::pages
