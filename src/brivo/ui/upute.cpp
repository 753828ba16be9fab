#include "brivo/ui/upute.h"

#include <exception>
#include <stdexcept>

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#if __has_include("brivo/export/upute_pdf.h")
#include "brivo/export/upute_pdf.h"
#define BRIVO_IMA_UPUTE_PDF 1
#endif

using namespace Qt::Literals::StringLiterals;

namespace brivo::ui {

namespace {

// The error text and the path come from outside the program: never mark-up.
void poruka(QWidget* roditelj, QMessageBox::Icon ikona, const QString& tekst)
{
    QMessageBox box(ikona, u"Upute"_s, tekst, QMessageBox::Ok, roditelj);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

void otvori_upute(QWidget* roditelj)
{
    QString put;
    try {
#ifdef BRIVO_IMA_UPUTE_PDF
        put = export_::putanja_uputa();
#else
        throw std::runtime_error("Generator uputa nije dio ove izrade programa.");
#endif
    } catch (const std::exception& e) {
        poruka(roditelj, QMessageBox::Warning, u"Upute nije moguće pripremiti: "_s + QString::fromUtf8(e.what()));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(put))) {
        poruka(roditelj, QMessageBox::Information,
               u"Na računalu nije pronađen program za otvaranje PDF datoteka.\n\nUpute se nalaze ovdje:\n"_s + put);
    }
}

}  // namespace brivo::ui
