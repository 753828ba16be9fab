#pragma once

#include <memory>
#include <optional>

#include <QAbstractTableModel>
#include <QColor>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariantMap>

#include "brivo/core/uvoz_brivo.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;

namespace brivo::core {
class DatabaseManager;
}

// The import dialog: the user picks the point of sale, the reference date for
// products and the valid-from day, reviews the plan item by item and imports it.
namespace brivo::ui::dialogs {

const QStringList& _STUPCI();
const QColor& _BOJA_ODBIJENO();
// An amount as the table shows it: "12,50 €"; empty for no value.
QString _cijena(const QVariant& vrijednost);

// The preview table's model over plan items. It holds pointers into a plan
// that the caller keeps alive for as long as the items are shown.
class _ModelPregleda : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit _ModelPregleda(QObject* parent = nullptr);

    void postavi(QList<const core::StavkaPlana*> stavke);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int sekcija, Qt::Orientation orijentacija, int uloga = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& indeks, int uloga = Qt::DisplayRole) const override;

private:
    QList<const core::StavkaPlana*> _stavke;
};

struct Filter {
    QString naziv;
    std::optional<QString> status;
};
const QList<Filter>& _FILTERI();
inline constexpr int _POCETNE_SIRINE[] = {60, 110, 240, 90, 120, 125, 90, 100, 420};
inline constexpr int _NAJAVA_NAJVISE_DANA = 365;

class UvozDialog : public QDialog {
    Q_OBJECT
public:
    UvozDialog(core::DatabaseManager& baza, core::UvoznaDatoteka datoteka, QWidget* parent = nullptr);

    core::DatabaseManager& baza;
    std::shared_ptr<const core::UvoznaDatoteka> datoteka;
    // Empty while no plan could be made (no point of sale, or planning failed).
    std::shared_ptr<const core::PlanUvoza> plan;
    std::optional<QVariantMap> rezultat;

    QComboBox* polje_mjesto = nullptr;
    QComboBox* polje_referentni = nullptr;
    QDateEdit* polje_vrijedi_od = nullptr;
    QLabel* oznaka_sazetka = nullptr;
    QComboBox* polje_filtera = nullptr;
    _ModelPregleda* model = nullptr;
    QTableView* tablica = nullptr;
    QLabel* oznaka_bazne = nullptr;
    QCheckBox* potvrda_bazne = nullptr;
    QPushButton* gumb_pregled_csv = nullptr;
    QPushButton* gumb_uvezi = nullptr;
    QPushButton* gumb_odustani = nullptr;

private:
    void _izgradi_sucelje();
    QDate _datum_konfiguracije(const QString& kljuc, QDate zadano);
    void _osvjezi_plan();
    void _primijeni_filter();
    void _osvjezi_gumb();
    void _na_spremi_pregled();
    void _na_uvezi();
    void _bez_plana(const QString& sazetak);
};

}  // namespace brivo::ui::dialogs
