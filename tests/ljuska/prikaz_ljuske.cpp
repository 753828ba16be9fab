// Shows the shell's windows with the application style sheet for a look at
// them under Xvfb (not a test): prikaz_ljuske eula|prozor|<page key> [seconds [database]]
// Prints READY once the window is up, then stays for the given seconds. With
// a database file it shows that database and prints how long opening it and
// building and showing the window took. PRIKAZ_NAJMANJI=1 opens the window at
// its minimum size. PRIKAZ_STANJE=a|b|c|d fills the fresh database with a
// shop in one state: a) never exported; b) exported yesterday, one price
// changed today; c) a long business-subject name and long addresses; d) a
// change after the export whose deadline has passed. PRIKAZ_DAN=YYYY-MM-DD
// shows the window as on that day at the same time of day.
#include <cstdio>

#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include "brivo/core/db_manager.h"
#include "brivo/core/sat.h"
#include "brivo/core/uvjeti_tekst.h"
#include "brivo/ui/dialogs/eula_dialog.h"
#include "brivo/ui/main_window.h"
#include "brivo/ui/stil.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void sql(brivo::core::DatabaseManager& baza, const char* naredba)
{
    char* greska = nullptr;
    if (sqlite3_exec(baza.conn(), naredba, nullptr, nullptr, &greska) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", greska);
        sqlite3_free(greska);
    }
}

// History is append-only; to stand for days gone by, the records already
// entered are moved back in time in this throw-away copy.
void pomakni_unatrag(brivo::core::DatabaseManager& baza, const char* cijene, const char* izvoz)
{
    sql(baza, "DROP TRIGGER IF EXISTS trg_povijest_cijena_no_update");
    sql(baza, (QByteArray("UPDATE povijest_cijena SET vrijeme_izmjene = datetime(vrijeme_izmjene, '") + cijene
               + "'), vrijedi_od = date(vrijedi_od, '" + cijene + "')")
                  .constData());
    if (izvoz)
        sql(baza, (QByteArray("UPDATE prodajno_mjesto SET zadnji_izvoz = datetime('now', '") + izvoz + "')")
                      .constData());
}

void napuni(brivo::core::DatabaseManager& baza, const QString& stanje)
{
    using brivo::core::NovaCijena;
    const bool dugo = stanje == u"c"_s;
    if (dugo)
        baza.azuriraj_osnovne_podatke_o_obrtu(
            u"12345678903"_s,
            u"Obrt za trgovinu na malo mješovitom robom, usluge frizerskog salona i kozmetike „Zlatna Dravska "
            u"Kapljica”, vl. Marijana Kovačević-Horvatinčić"_s,
            u"marijana.kovacevic-horvatincic@primjer.hr"_s, u"Ulica kralja Petra Krešimira IV. 128/b"_s,
            u"Donji Miholjac"_s);
    else
        baza.azuriraj_osnovne_podatke_o_obrtu(u"12345678903"_s, u"Trgovina Dravka, vl. Ana Perić"_s);
    QList<qint64> mjesta{baza.dodaj_prodajno_mjesto(
        u"prodavaonica"_s,
        dugo ? u"Ulica kralja Petra Krešimira IV. 128/b, 31540 Donji Miholjac (ulaz iz dvorišta)"_s
             : u"Ilica 1, Zagreb"_s,
        u"PJ1"_s)};
    if (dugo) {
        mjesta << baza.dodaj_prodajno_mjesto(
            u"kiosk"_s, u"Trg Ante Starčevića bb, tržnica Donji Miholjac, štand 14, 31540 Donji Miholjac"_s, u"PJ2"_s);
        mjesta << baza.dodaj_prodajno_mjesto(u"salon"_s,
                                             u"Vukovarska 231, trgovački centar Drava, prizemlje, 31000 Osijek"_s,
                                             u"PJ3"_s);
    }
    struct Stavka {
        const char16_t* vrsta;
        const char16_t* naziv;
        const char* cijena;
    };
    const Stavka stavke[] = {
        {u"proizvod", u"Mlijeko trajno 2,8 % m.m. 1 l", "1.19"},
        {u"proizvod", u"Kruh polubijeli 600 g", "1.45"},
        {u"proizvod", u"Čokoladni namaz 400 g", "3.99"},
        {u"proizvod", u"Kava mljevena 250 g", "4.29"},
        {u"usluga", u"Šišanje, kratka kosa", "12.00"},
        {u"usluga", u"Feniranje", "10.00"},
    };
    QList<qint64> veze;
    for (const auto& s : stavke) {
        const qint64 artikl = baza.dodaj_artikl(QString::fromUtf16(s.vrsta), QString::fromUtf16(s.naziv));
        for (const qint64 mjesto : mjesta) {
            const qint64 veza = baza.poveži_artikl_s_poslovnicom(artikl, mjesto);
            baza.dodaj_cijenu(veza, NovaCijena{.sidrena_cijena = QString::fromLatin1(s.cijena),
                                               .maloprodajna_cijena = QString::fromLatin1(s.cijena)});
            veze << veza;
        }
    }
    if (stanje == u"b"_s || stanje == u"d"_s) {
        pomakni_unatrag(baza, stanje == u"b"_s ? "-2 days" : "-3 days", stanje == u"b"_s ? "-1 day" : "-2 days");
        baza.dodaj_cijenu(veze[2], NovaCijena{.sidrena_cijena = u"3.99"_s, .maloprodajna_cijena = u"4.19"_s,
                                              .razlog_promjene = u"Nabava"_s});
        if (stanje == u"d"_s)
            sql(baza,
                "UPDATE povijest_cijena SET vrijeme_izmjene = datetime('now', '-1 day'), "
                "vrijedi_od = date(vrijedi_od, '-1 day') "
                "WHERE id = (SELECT max(id) FROM povijest_cijena)");
    }
}

}  // namespace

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
    if (const QDate dan = QDate::fromString(qEnvironmentVariable("PRIKAZ_DAN"), Qt::ISODate); dan.isValid())
        brivo::core::Sat::postavi([dan] { return QDateTime(dan, QTime::currentTime()); });
    QTemporaryDir mapa;
    const bool vlastita = argc > 3;
    QElapsedTimer sat;
    sat.start();
    brivo::core::DatabaseManager baza(vlastita ? QString::fromLocal8Bit(argv[3]) : mapa.filePath(u"brivo.db"_s));
    const qint64 otvorena = sat.elapsed();
    const QString stanje = qEnvironmentVariable("PRIKAZ_STANJE");
    if (!vlastita && !stanje.isEmpty()) {
        napuni(baza, stanje);
    } else if (!vlastita) {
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
