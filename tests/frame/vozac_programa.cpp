// Runs the program library's entry as the launcher does, and answers its
// modal windows the way a user would, printing each one it met:
//   PORUKA|<icon>|<title>|<text>   a message box, answered with its default button,
//   STIL|<sheet>|<icon>            followed by whether the application style sheet and
//                                  the window icon were set (da or ne)
//   DIJALOG|<title>|<answer>|<over> another modal dialog, <over> "nad prozorom" when
//                                   its parent is a shown window, else "bez roditelja"
//   PROZOR|<title>                  the main window, closed as the user closes it
// VOZAC_UVJETI=prihvati|odbij decides the dialogs; VOZAC_SQL is run on the
// database file VOZAC_BAZA (with the sqlite3 tool) before a dialog is answered.
// The update check never goes out: it answers "nothing newer" at once.
// VOZAC_PROVJERA_MS=<ms> makes it take that long instead, printing
//   PROVJERA|gotova                 when it ends (if the process still lives), and
//   BAZA|zatvorena|<last log line>  when the connection to VOZAC_BAZA closes after
//                                   the event loop, with the application log's last
//                                   line at that moment (time stamp taken off).
// The exit code is the entry's own.
#include <atomic>
#include <cstdio>
#include <optional>

#include <sqlite3.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "brivo/main.h"
#include "brivo/rano_pokretanje.h"
#include "brivo/ui/main_window.h"

namespace {

QString jednoredno(QString s)
{
    return s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

void ispisi(const QString& red)
{
    std::fputs(red.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void pregledaj()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        if (auto* mb = qobject_cast<QMessageBox*>(w)) {
            const char* ikona = mb->icon() == QMessageBox::Warning    ? "warning"
                                : mb->icon() == QMessageBox::Critical ? "critical"
                                                                      : "other";
            ispisi(QStringLiteral("PORUKA|%1|%2|%3").arg(QLatin1String(ikona), mb->windowTitle(), jednoredno(mb->text())));
            ispisi(QStringLiteral("STIL|%1|%2")
                       .arg(qApp->styleSheet().isEmpty() ? u"ne" : u"da",
                            QApplication::windowIcon().availableSizes().isEmpty() ? u"ne" : u"da"));
            mb->done(QMessageBox::Ok);
            return;
        }
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isModal()) {
            const bool prihvati = qEnvironmentVariable("VOZAC_UVJETI") == QLatin1String("prihvati");
            const bool nad_prozorom = d->parentWidget() && d->parentWidget()->window()->isVisible();
            ispisi(QStringLiteral("DIJALOG|%1|%2|%3")
                       .arg(d->windowTitle(), prihvati ? QStringLiteral("prihvaćen") : QStringLiteral("odbijen"),
                            nad_prozorom ? QStringLiteral("nad prozorom") : QStringLiteral("bez roditelja")));
            if (const QString sql = qEnvironmentVariable("VOZAC_SQL"); !sql.isEmpty())
                QProcess::execute(QStringLiteral("sqlite3"), {qEnvironmentVariable("VOZAC_BAZA"), sql});
            prihvati ? d->accept() : d->reject();
            return;
        }
        if (!QApplication::activeModalWidget() && qobject_cast<QMainWindow*>(w)) {
            ispisi(QStringLiteral("PROZOR|%1").arg(w->windowTitle()));
            w->close();
            return;
        }
    }
}

std::atomic<bool> petlja_zavrsila{false};

QString zadnji_red_dnevnika()
{
    QFile f(QFileInfo(qEnvironmentVariable("VOZAC_BAZA")).dir().filePath(QStringLiteral("logs/brivo.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList redovi = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    static const QRegularExpression vrijeme(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )"));
    return redovi.isEmpty() ? QString() : QString(redovi.last()).remove(vrijeme);
}

// SQLite calls a function's destructor inside the closing of its connection, on
// the closing thread: what the log holds then is what was written before the close.
void pri_zatvaranju_baze(void*)
{
    if (petlja_zavrsila)
        ispisi(QStringLiteral("BAZA|zatvorena|%1").arg(zadnji_red_dnevnika()));
}

void bez_ucinka(sqlite3_context*, int, sqlite3_value**) {}

int motri_vezu(sqlite3* db, char**, const sqlite3_api_routines*)
{
    const char* ime = sqlite3_db_filename(db, "main");
    const QString nasa = QFileInfo(qEnvironmentVariable("VOZAC_BAZA")).canonicalFilePath();
    if (ime && !nasa.isEmpty() && QFileInfo(QString::fromUtf8(ime)).canonicalFilePath() == nasa)
        sqlite3_create_function_v2(db, "vozac_motri_zatvaranje", 0, SQLITE_UTF8, db, bez_ucinka, nullptr, nullptr,
                                   pri_zatvaranju_baze);
    return SQLITE_OK;
}

// The hook is the window layer's own, reached through the program library that exports it.
void uspori_provjeru(unsigned long ms)
{
    brivo::ui::AzuriranjeWorker::postavi_provjeru([ms]() -> std::optional<brivo::core::InfoAzuriranja> {
        QThread::msleep(ms);
        ispisi(QStringLiteral("PROVJERA|gotova"));
        return std::nullopt;
    });
    // void(*)(void) is the type SQLite asks for; it calls the entry with its real signature.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(motri_vezu));
}

void nakon_stvaranja_aplikacije()
{
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { petlja_zavrsila = true; });
    auto* t = new QTimer(QCoreApplication::instance());
    t->setInterval(30);
    QObject::connect(t, &QTimer::timeout, pregledaj);
    t->start();
}

void zapis_pokretanja(const char* poruka)
{
    brivo::rano_pokretanje::zabiljezi(poruka ? poruka : "");
}

}  // namespace

int main(int argc, char** argv)
{
    brivo::rano_pokretanje::pokreni();
    qAddPreRoutine(nakon_stvaranja_aplikacije);
    if (const QByteArray ms = qgetenv("VOZAC_PROVJERA_MS"); !ms.isEmpty())
        uspori_provjeru(ms.toULong());
    else
        // Never ask the maker's real host from a test: a slow name look-up there
        // would outlast the close's wait and change the run's last log line.
        brivo::ui::AzuriranjeWorker::postavi_provjeru([] { return std::optional<brivo::core::InfoAzuriranja>(); });
    return brivo_ulaz(argc, argv, zapis_pokretanja);
}
