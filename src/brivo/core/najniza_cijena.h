#pragma once

#include <optional>
#include <vector>

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "brivo/core/iznos.h"

// The lowest retail price of the 30 days before a special form of sale began,
// worked out on the price history of one article at one point of sale. A sale
// lowered step by step under the same name keeps the start of its first step.
namespace brivo::core {

inline constexpr int DANA_PRIJE = 30;

// The days on which one price record applies; do_ is inclusive, none for the
// last segment, which runs on without end.
struct Odsjecak {
    QDate od;
    std::optional<QDate> do_;
    QVariantMap zapis;

    bool operator==(const Odsjecak&) const = default;
};

struct NajnizaCijena {
    Iznos cijena;  // exactly two decimal places
    QDate pocetak_posebnog_oblika;
    QDate razdoblje_od;
    QDate razdoblje_do;
    // false when the history begins inside the window, so that earlier prices
    // kept elsewhere must be checked by hand
    bool potpuno = false;

    bool operator==(const NajnizaCijena&) const = default;
};

// The timeline of a link's records, given in any order: per start day only
// the last entered record (latest entry moment, then highest id) counts.
std::vector<Odsjecak> vremenska_crta(const QList<QVariantMap>& zapisi);

// The first day of the uninterrupted special sale of the same name that
// applies on dan, or no value when none does.
std::optional<QDate> pocetak_posebnog_oblika(const std::vector<Odsjecak>& crta, const QDate& dan);

// The lowest retail price of the 30 days before pocetak; no value when no
// retail price applied on any of them. Throws Greska for a stored retail
// price that is no amount.
std::optional<NajnizaCijena> najniza_cijena_prije(const std::vector<Odsjecak>& crta, const QDate& pocetak);

// The same for a new special-sale record not yet stored: it continues a sale
// of the same name running the day before, or starts a new one on vrijedi_od.
std::optional<NajnizaCijena> za_novi_zapis(const std::vector<Odsjecak>& crta, const QDate& vrijedi_od,
                                           const QString& naziv_posebnog_oblika);

// Internal rules, exposed for the database layer and for tests.
std::optional<QDate> _dan_pocetka(const QVariantMap& zapis);
std::optional<Iznos> _iznos_zapisa(const QVariant& vrijednost);
std::optional<qsizetype> _odsjecak_na_dan(const std::vector<Odsjecak>& crta, const QDate& dan);
QString _naziv(const QVariantMap& zapis);
// The special-sale name as it is compared: white space runs made one blank,
// the ends trimmed, then full Unicode case folding.
QString normaliziraj_naziv_posebnog_oblika(const QString& naziv);

}  // namespace brivo::core
