#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "brivo/export/pdf_raspored.h"

// The user guide: the built-in instructions (UPUTE_ZA_KORISTENJE), written in
// a small Markdown subset, rendered to an A4 PDF with a footer on every page.
namespace brivo::export_ {

inline const QString NAZIV_DATOTEKE_UPUTA = QStringLiteral("Brivo_upute.pdf");

// A guide PDF that exists when the call returns: the installed copy in the
// packaged build, otherwise one rendered afresh into the folder "Brivo" of the
// temporary folder. A copy in the resources of a source tree is ignored: an
// earlier packaging run left it there and it may describe an older version.
// Throws IzvozGreska when the guide cannot be rendered.
QString putanja_uputa();

// Renders the guide into putanja, creating its folder with every missing
// folder above it and replacing a file of that name; returns putanja.
QString izradi_upute_pdf(const QString& putanja);

namespace upute {

inline const QColor AKCENT{0x1F, 0x5F, 0x8B};
inline const QColor POZADINA_NAPOMENE{0xEE, 0xF4, 0xF8};
inline const QColor SIVA{0x5A, 0x64, 0x70};

// The blocks of an instruction text, line by line.
QList<pdf::Blok> u_elemente(const QString& markdown);
// One line as paragraph markup: escaped, **bold** runs in <b> tags.
QString u_oznake(const QString& tekst);
pdf::Blok popis(const QStringList& stavke, bool numeriran);
pdf::Blok napomena(const QString& tekst);

}  // namespace upute

}  // namespace brivo::export_
