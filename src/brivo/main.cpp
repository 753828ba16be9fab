#include "brivo/main.h"

#include <cstdlib>
#include <exception>

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

#include "brivo/core/backup_manager.h"
#include "brivo/core/logger.h"
#include "brivo/core/paths.h"
#include "brivo/core/single_instance.h"
#include "brivo/ui/stil.h"

namespace brivo {

namespace {

using namespace Qt::Literals::StringLiterals;

}  // namespace

int main(int argc, char** argv, BrivoZapisPokretanja zabiljezi)
{
    (void)zabiljezi;
    core::Logger* logger = core::postavi_logiranje();

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Brivo"_s);
    QApplication::setOrganizationName(u"Dravonest"_s);

    // Before the first message box or dialog, so that they are styled too.
    const QString qss = ui::ucitaj_qss();
    if (!qss.isEmpty())
        app.setStyleSheet(qss);

    const QString ikona_putanja = core::resursi_dir() + u"/icons/brivo.ico"_s;
    if (QFileInfo::exists(ikona_putanja))
        QApplication::setWindowIcon(QIcon(ikona_putanja));

    if (core::je_vec_pokrenuta()) {
        if (logger)
            logger->info(u"Pokušaj drugog pokretanja — aplikacija je već aktivna."_s);
        QMessageBox::warning(nullptr, u"Brivo je već pokrenuta"_s,
                             u"Aplikacija Brivo je već pokrenuta. Provjerite programsku traku."_s);
        return 0;
    }

    const std::optional<QString> kopija = core::napravi_automatsku_sigurnosnu_kopiju();
    if (logger) {
        if (kopija)
            logger->info(u"Automatska sigurnosna kopija baze: %s"_s, *kopija);
        else
            logger->info(u"Automatska sigurnosna kopija nije napravljena (prvo pokretanje ili greška - vidi iznad)."_s);
    }

    return 0;
}

}  // namespace brivo

extern "C" int brivo_ulaz(int argc, char** argv, BrivoZapisPokretanja zabiljezi)
{
    try {
        return brivo::main(argc, argv, zabiljezi);
    } catch (...) {
        // The hook logs what nothing else caught; the exit code says the run failed.
        brivo::core::zabiljezi_neuhvacenu_iznimku(std::current_exception());
        return 1;
    }
}
