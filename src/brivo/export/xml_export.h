#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

class QIODevice;

// The machine-readable price list as XML: root Cjenik with the subject's
// identification, name and moment of export, one Proizvod or Usluga element
// per article with the column model's elements. The layout is fixed to the
// byte (declaration in single quotes, four-space indent, CR LF, no line end
// after the root), because the file is the published price list.
namespace brivo::export_ {

// maticni_broj, when not empty, is published in place of the OIB: a natural
// person's personal OIB never appears in the file. Throws IzvozGreska.
void izvezi_usluge_xml(const QList<QVariantMap>& artikli, const QString& oib,
                       const QString& naziv_subjekta, const QString& putanja,
                       const QString& maticni_broj = {});
void izvezi_proizvode_xml(const QList<QVariantMap>& artikli, const QString& oib,
                          const QString& naziv_subjekta, const QString& putanja,
                          const QString& maticni_broj = {});

// The same bytes onto an open device.
void izvezi_xml(const QString& vrsta, const QList<QVariantMap>& artikli, const QString& oib,
                const QString& naziv_subjekta, QIODevice* uredaj, const QString& maticni_broj = {});

// The whole file of one kind, with datumIzvoza from trenutak (the local clock
// when not valid). Throws NepoznataVrstaCjenika for another kind.
QByteArray xml_sadrzaj(const QString& vrsta, const QList<QVariantMap>& artikli, const QString& oib,
                       const QString& naziv_subjekta, const QString& maticni_broj,
                       const QDateTime& trenutak = {});

// Text with the characters XML 1.0 does not allow left out (C0 controls other
// than tab, line feed and carriage return, U+FFFE, U+FFFF, lone surrogates).
QString bez_nedopustenih_znakova(const QString& tekst);

}  // namespace brivo::export_
