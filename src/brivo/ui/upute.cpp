#include "brivo/ui/upute.h"

#include <exception>
#include <stdexcept>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

#include "brivo/core/paths.h"
#include "brivo/export/upute_pdf.h"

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

QString pripremi_upute()
{
    const QString instalirane = core::resursi_dir() + u'/' + export_::NAZIV_DATOTEKE_UPUTA;
    if (core::je_pakirana_izvedba() && QFileInfo(instalirane).isFile())
        return instalirane;
    // Not the shared temporary folder: there another user could plant the
    // file or a link in its place before the viewer opens it.
    const QString mapa = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/upute"_s;
    if (!QDir().mkpath(mapa))
        throw std::runtime_error(QStringLiteral("Mapa za upute (%1) ne može se izraditi.").arg(mapa).toStdString());
    QFile::setPermissions(mapa, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return export_::izradi_upute_pdf(mapa + u'/' + export_::NAZIV_DATOTEKE_UPUTA);
}

void otvori_upute(QWidget* roditelj)
{
    QString put;
    try {
        put = pripremi_upute();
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
