#pragma once

#include <QString>
#include <QStringList>

// Reading written PDF files back with poppler's command-line tools.
namespace brivo::test::formati {

// pdftotext of the file (to standard output); -layout keeps table rows on lines.
QString pdf_tekst(const QString& put, bool raspored = false);
// One text per page (pdftotext separates pages with a form feed).
QStringList pdf_stranice(const QString& put, bool raspored = false);
QString pdf_info(const QString& put);
// One field of pdfinfo ("Title", "Author", "Pages", ...).
QString pdf_polje(const QString& put, const QString& polje);
QString pdf_fontovi(const QString& put);
// Renders one page to PNG beside the file (for looking at it); the PNG's path.
QString pdf_slika(const QString& put, int stranica);

// Right edge (points from the left) of the word that follows prethodna on the page.
double desni_rub_rijeci_nakon(const QString& put, int stranica, const QString& prethodna);

// Times a substring occurs.
int broj_pojava(const QString& tekst, const QString& dio);

}  // namespace brivo::test::formati
