#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include "brivo/core/greska.h"

// The name of every exported price-list file (CSV, XML, PDF):
// ID_OBLIK_ADRESA_OZNAKA_ROBA|USLUGE_BROJ_GGGGMMDD_HHMM.ext, or with
// ZA_SVA_PRODAJNA_MJESTA in place of the point of sale. Free text is folded to
// capital ASCII letters and digits, so a name never holds a blank, a colon or
// a dot that Windows or a web server would trip over.
namespace brivo::export_ {

class NazivDatotekeGreska : public core::Greska {
public:
    using core::Greska::Greska;
};

inline const QString ZA_SVA_PRODAJNA_MJESTA = QStringLiteral("ZA_SVA_PRODAJNA_MJESTA");

// "ROBA" for "proizvod", "USLUGE" for "usluga", empty for any other kind.
QString oznaka_vrste(const QString& vrsta);

// prodajno_mjesto: a point-of-sale record (oblik_objekta, adresa,
// oznaka_objekta), read only for a single point of sale. vrijeme: the local
// time of the stamp, the clock's when not given. Throws NazivDatotekeGreska.
QString generiraj_naziv_datoteke(const QVariantMap& prodajno_mjesto, qlonglong broj_pohrane,
                                 const QString& ekstenzija, const QString& identifikator,
                                 const QString& vrsta, bool za_sva_prodajna_mjesta = false,
                                 const std::optional<QDateTime>& vrijeme = std::nullopt);

// Folds one free-text part: letters without their marks, only A-Z and 0-9.
QString sanitiziraj(const QVariant& tekst);

}  // namespace brivo::export_
