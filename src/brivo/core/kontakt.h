#pragma once

#include <optional>

#include <QDate>
#include <QString>

// Who stands behind the product and how to reach them (build settings), and
// the dated free-help offer of the home page.
namespace brivo::core {

extern const QString AUTOR;
extern const QString EMAIL;
extern const QString TELEFON;
extern const QString URL_USLUGA;
// A new message to the support address with the subject "Brivo - pomoć".
extern const QString MAILTO_POMOC;
// The last day of the free-help offer, itself included.
extern const QDate AKCIJA_POMOCI_DO;

// Whether the offer holds on `danas` (today by the program's clock when not given).
bool akcija_pomoci_vrijedi(std::optional<QDate> danas = std::nullopt);

}  // namespace brivo::core
