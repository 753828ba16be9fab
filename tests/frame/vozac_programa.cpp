// Runs the program library's entry as the launcher does, and answers its
// modal windows the way a user would, printing each one it met:
//   PORUKA|<icon>|<title>|<text>   a message box, answered with its default button,
//   STIL|da|ne                     followed by whether the application style sheet was set
// VOZAC_UVJETI=prihvati|odbij decides the terms dialog; VOZAC_ZATVORI=1 closes
// the main window once it is shown. The exit code is the entry's own.
#include <cstdio>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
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
            ispisi(QStringLiteral("STIL|%1").arg(qApp->styleSheet().isEmpty() ? u"ne" : u"da"));
            mb->done(QMessageBox::Ok);
            return;
        }
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isModal()) {
            const bool prihvati = qEnvironmentVariable("VOZAC_UVJETI") == QLatin1String("prihvati");
            ispisi(QStringLiteral("DIJALOG|%1|%2").arg(d->windowTitle(), prihvati ? QStringLiteral("prihvaćen")
                                                                                   : QStringLiteral("odbijen")));
            prihvati ? d->accept() : d->reject();
            return;
        }
        if (qEnvironmentVariableIntValue("VOZAC_ZATVORI") == 1 && !QApplication::activeModalWidget() &&
            w->isWindow() && !qobject_cast<QDialog*>(w)) {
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
