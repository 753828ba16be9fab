#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "brivo/core/greska.h"

// The one description of the machine-readable price list: its columns, their
// order, their CSV headers and XML element names, and the text of every cell.
// The CSV and XML writers take everything from here, so the two formats always
// carry the same columns with the same cell texts. A change of the regulation's
// list of columns is made by editing only the two column lists below.
namespace brivo::export_ {

// A kind of article the column model does not know ("proizvod" and "usluga" only).
class NepoznataVrstaCjenika : public core::Greska {
public:
    explicit NepoznataVrstaCjenika(const QString& vrsta);
};

// Cell formatters. A record value is no value (an invalid or null QVariant),
// an integer, a floating-point number or a text; none of them ever fails.
QString cijena(const QVariant& vrijednost);
QString tekst(const QVariant& vrijednost);
QString tekst_ili_prazno(const QVariant& vrijednost);
QString da_ne(const QVariant& vrijednost);
bool je_ean(const QString& kod);
QString samo_ean(const QVariant& vrijednost);
QString barkod_bez_ean(const QVariant& vrijednost);

// The text a record value stands for: decimal digits for an integer, the
// shortest text that reads back as the same number for a floating-point
// value ("5.0", "4.29"), "1"/"0" for a truth value.
QString tekst_vrijednosti(const QVariant& vrijednost);
// True for a value that is there: not invalid, not null.
bool ima_vrijednost(const QVariant& vrijednost);

using Zapis = QString (*)(const QVariant&);

struct Stupac {
    QString polje;
    Zapis zapis;
    std::optional<QString> csv;
    std::optional<QString> xml;

    // The cell text of this column for one artikl_za_izvoz record; a record
    // without the key gives the formatter no value.
    QString vrijednost(const QVariantMap& artikl) const { return zapis(artikl.value(polje)); }
};

extern const QList<Stupac> STUPCI_USLUGA;
extern const QList<Stupac> STUPCI_PROIZVODA;

inline const QString KODIRANJE_CSV = QStringLiteral("utf-8");
inline const QString RAZDJELNIK_CSV = QStringLiteral(";");
inline const QString XML_KORIJEN = QStringLiteral("Cjenik");

// Name of the XML element of one article of the kind; throws NepoznataVrstaCjenika.
QString xml_redak(const QString& vrsta);

// The kind's columns that have a CSV header (an XML name), in model order.
// Each call returns a new list. Throws NepoznataVrstaCjenika for another kind.
QList<Stupac> stupci_csv(const QString& vrsta);
QList<Stupac> stupci_xml(const QString& vrsta);
QStringList zaglavlje_csv(const QString& vrsta);

}  // namespace brivo::export_
