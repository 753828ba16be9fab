#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

class QIODevice;

// The machine-readable price list as CSV: UTF-8 without a byte-order mark,
// ";" between fields, CR LF after every row, the column model's headers and
// cell texts. One file holds one kind of article.
namespace brivo::export_ {

// Write the services (products) price list to putanja, replacing a file of
// that name. Throws IzvozGreska when the file cannot be written.
void izvezi_usluge_csv(const QList<QVariantMap>& artikli, const QString& putanja);
void izvezi_proizvode_csv(const QList<QVariantMap>& artikli, const QString& putanja);

// The same bytes onto an open device.
void izvezi_csv(const QString& vrsta, const QList<QVariantMap>& artikli, QIODevice* uredaj);

// The whole file of one kind; throws NepoznataVrstaCjenika for another kind.
QByteArray csv_sadrzaj(const QString& vrsta, const QList<QVariantMap>& artikli);

}  // namespace brivo::export_
