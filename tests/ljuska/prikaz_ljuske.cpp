// Shows the shell's windows with the application style sheet for a look at
// them under Xvfb (not a test): prikaz_ljuske eula|prozor|<page key> [seconds [database]]
// Prints READY once the window is up, then stays for the given seconds. With
// a database file it shows that database and prints how long opening it and
// building and showing the window took. PRIKAZ_NAJMANJI=1 opens the window at
// its minimum size.
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include "brivo/core/db_manager.h"
#include "brivo/core/uvjeti_tekst.h"
#include "brivo/ui/dialogs/eula_dialog.h"
#include "brivo/ui/main_window.h"
#include "brivo/ui/stil.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setStyleSheet(brivo::ui::ucitaj_qss());
    const QString nacin = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"prozor"_s;
    const int sekundi = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
    QTimer::singleShot(sekundi * 1000, &app, &QApplication::quit);

    if (nacin == u"eula"_s) {
        brivo::ui::dialogs::EulaDialog d(u"Uvjeti korištenja"_s, brivo::core::UVJETI_KORISTENJA, false);
        d.move(0, 0);
        d.show();
        QTimer::singleShot(300, [] { std::puts("READY"), std::fflush(stdout); });
        return app.exec();
    }
    QTemporaryDir mapa;
    const bool vlastita = argc > 3;
    QElapsedTimer sat;
    sat.start();
    brivo::core::DatabaseManager baza(vlastita ? QString::fromLocal8Bit(argv[3]) : mapa.filePath(u"brivo.db"_s));
    const qint64 otvorena = sat.elapsed();
    if (!vlastita) {
        baza.dodaj_artikl(u"proizvod"_s, u"Čokoladni namaz 400 g"_s);
        baza.dodaj_artikl(u"usluga"_s, u"Šišanje"_s);
        baza.dodaj_prodajno_mjesto(u"prodavaonica"_s, u"Ilica 1, Zagreb"_s, u"PJ1"_s);
    }
    brivo::ui::AzuriranjeWorker::postavi_provjeru([] {
        return std::optional<brivo::core::InfoAzuriranja>(
            brivo::core::InfoAzuriranja{u"0.4.0"_s, u"https://www.dravonest.hr/BrivoSetup.exe"_s, QString()});
    });
    sat.restart();
    brivo::ui::GlavniProzor p(baza);
    const qint64 izgraden = sat.elapsed();
    p.move(0, 0);
    if (qEnvironmentVariableIsSet("PRIKAZ_NAJMANJI"))
        p.resize(p.minimumSize());
    p.show();
    if (vlastita)
        std::printf("database opened in %lld ms, window built in %lld ms, shown after %lld ms\n",
                    static_cast<long long>(otvorena), static_cast<long long>(izgraden),
                    static_cast<long long>(sat.elapsed()));
    if (nacin != u"prozor"_s)
        p._prikazi_stranicu(nacin);
    QTimer::singleShot(500, [] { std::puts("READY"), std::fflush(stdout); });
    const int kod = app.exec();
    p._azuriranje_worker->wait();
    return kod;
}
