#include "brivo/main.h"

#include <cstdlib>
#include <exception>
#include <memory>

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

#include "brivo/core/backup_manager.h"
#include "brivo/core/db_manager.h"
#include "brivo/core/logger.h"
#include "brivo/core/paths.h"
#include "brivo/core/single_instance.h"
#include "brivo/core/uvjeti_tekst.h"
#include "brivo/postavke_izgradnje.h"
#include "brivo/ui/dialogs/eula_dialog.h"
#include "brivo/ui/main_window.h"
#include "brivo/ui/novosti.h"
#include "brivo/ui/stil.h"

namespace brivo {

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv, BrivoZapisPokretanja zabiljezi)
{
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

    std::unique_ptr<core::DatabaseManager> baza;
    try {
        baza = std::make_unique<core::DatabaseManager>();
    } catch (const core::NovijaVerzijaBaze& e) {
        if (logger)
            logger->critical(u"Baza je iz novije verzije Briva: %s"_s, e.poruka());
        QMessageBox::critical(nullptr, u"Baza je iz novije verzije Briva"_s,
                              u"Vaši podaci spremljeni su novijom verzijom Briva od ove koja je instalirana, pa ih "
                              "ova verzija ne otvara (da ih ne bi oštetila).\n\nInstalirajte najnoviju verziju s "_s +
                                  QString::fromUtf8(izgradnja::WEB_ADRESA) + u" — svi podaci su sačuvani."_s);
        return 1;
    } catch (...) {
        if (logger)
            logger->critical_s_greskom(std::current_exception(), u"Neuspjelo povezivanje s bazom podataka."_s);
        QMessageBox::critical(nullptr, u"Greška pri pokretanju"_s,
                              u"Nije moguće otvoriti bazu podataka. Provjerite dnevnik grešaka (logs/brivo.log) ili "
                              "se obratite podršci."_s);
        return 1;
    }

    // Read before the terms gate: after an acceptance in this run even a fresh
    // database would count as used, and the release notes need the answer from before.
    const bool baza_bila_koristena = baza->je_uvjeti_prihvaceni();

    if (!baza_bila_koristena) {
        ui::dialogs::EulaDialog dijalog_uvjeta(u"Uvjeti korištenja"_s, core::UVJETI_KORISTENJA, false);
        if (dijalog_uvjeta.exec() != QDialog::Accepted) {
            if (logger)
                logger->info(u"Korisnik NIJE prihvatio Uvjete korištenja pri prvom pokretanju — aplikacija se zatvara."_s);
            baza->close();
            return 0;
        }
        baza->oznaci_uvjete_prihvacenima();
        if (logger)
            logger->info(u"Uvjeti korištenja prihvaćeni pri prvom pokretanju."_s);
    }

    // The window and its pages are built only now, after the terms: the pages
    // read the database in their constructors.
    std::unique_ptr<ui::GlavniProzor> prozor;
    try {
        prozor = std::make_unique<ui::GlavniProzor>(*baza);
    } catch (...) {
        if (logger)
            logger->critical_s_greskom(std::current_exception(), u"Izrada glavnog prozora nije uspjela."_s);
        QMessageBox::critical(nullptr, u"Greška pri pokretanju"_s,
                              u"Brivo se ne može pokrenuti zbog neočekivane greške. Podaci su sigurni u bazi. "
                              "Pokušajte ponovno instalirati aplikaciju ili pošaljite dnevnik grešaka (logs/brivo.log) "
                              "na "_s + QString::fromUtf8(izgradnja::EMAIL_PODRSKE) + u"."_s);
        baza->close();
        return 1;
    }

    prozor->show();
    if (logger)
        logger->info(u"Glavni prozor prikazan — aplikacija spremna."_s);
    if (zabiljezi)
        zabiljezi("glavni prozor prikazan");

    ui::prikazi_novosti_nakon_nadogradnje(*baza, prozor.get(), baza_bila_koristena);

    const int izlazni_kod = QApplication::exec();

    baza->close();
    if (prozor->ima_aktivnih_pozadinskih_dretvi()) {
        // Waiting could take as long as the network does; the workers touch
        // neither the database nor a widget, so ending them with the process loses nothing.
        if (logger)
            logger->info(u"Mrežna provjera još traje pri izlazu — izlazim bez čekanja."_s);
        core::ugasi_logiranje();
        std::_Exit(izlazni_kod);
    }
    return izlazni_kod;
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
