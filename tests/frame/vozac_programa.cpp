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
// The exit code is the entry's own.
#include <cstdio>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include "brivo/main.h"
#include "brivo/rano_pokretanje.h"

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

void nakon_stvaranja_aplikacije()
{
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
    return brivo_ulaz(argc, argv, zapis_pokretanja);
}
