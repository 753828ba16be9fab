#pragma once

#include <QList>
#include <QVariantMap>

// Small row tables in the shape the database layer delivers export rows.
namespace brivo::test::formati {

QVariantMap proizvod(const QString& naziv, double cijena);
QVariantMap usluga(const QString& naziv, double cijena);

// Three products: a plain one, a special sale with every optional field and a
// lowest price, one with no optional field at all. Croatian letters, a name
// with ";" and '"'.
QList<QVariantMap> proizvodi();
// Two services, one of them a special sale.
QList<QVariantMap> usluge();

}  // namespace brivo::test::formati
