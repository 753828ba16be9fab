// Time and peak memory of writing the price list as CSV, XML and PDF for
// 200, 2000 and 20000 generated product rows. Each case runs in a child
// process of its own, so the peak memory belongs to that case alone.
//   bench_izvoz_cjenika            all cases, one table
//   bench_izvoz_cjenika csv 2000 [file]   one case (what the children run); keeps the file when named
#include <sys/resource.h>

#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "brivo/export/csv_export.h"
#include "brivo/export/pdf_export.h"
#include "brivo/export/xml_export.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds n rows that depend only on their index, so every run and every format gets the same data.
// The different divisors mix filled and empty fields, which makes the writers handle both.
QList<QVariantMap> retci(int n)
{
    QList<QVariantMap> r;
    r.reserve(n);
    for (int i = 0; i < n; ++i) {
        const bool akcija = i % 7 == 0;
        // A default QVariant stands for a missing value. Codes are padded to five digits, so index
        // 6 gives "Š-00007".
        QVariantMap a{
            {u"artikl_id"_s, i + 1},
            {u"naziv"_s, u"Proizvod čćžšđ broj %1 s nešto duljim nazivom"_s.arg(i + 1)},
            {u"sifra"_s, u"Š-%1"_s.arg(i + 1, 5, 10, QChar(u'0'))},
            {u"marka"_s, i % 3 == 0 ? QVariant(u"Đurđevac"_s) : QVariant()},
            {u"barkod"_s, i % 2 == 0 ? QVariant(u"3850102123452"_s) : QVariant(u"INT-%1"_s.arg(i))},
            {u"jedinica_mjere"_s, u"kg"_s},
            {u"neto_kolicina"_s, i % 4 == 0 ? QVariant(u"500 g"_s) : QVariant()},
            {u"artikl_poslovnica_id"_s, i + 1},
            {u"dostupno"_s, 1},
            {u"sidrena_cijena"_s, 1.0 + (i % 1000) / 100.0},
            {u"maloprodajna_cijena"_s, 0.99 + (i % 500) / 10.0},
            {u"cijena_po_jedinici_mjere"_s, i % 2 == 0 ? QVariant(12.5 + i % 10) : QVariant()},
            {u"poseban_oblik_prodaje"_s, akcija ? 1 : 0},
            {u"naziv_posebnog_oblika"_s, akcija ? QVariant(u"Rasprodaja"_s) : QVariant()},
            {u"valuta"_s, u"EUR"_s},
            {u"referentni_datum"_s, i % 5 == 0 ? u"2025-05-02"_s : u"2026-09-10"_s},
        };
        // Only sale rows carry the 30-day lowest price, set 0.10 below their retail price: index 7
        // has 1.59 against 1.69.
        if (akcija)
            a.insert(u"najniza_cijena_30"_s, QVariantMap{{u"cijena"_s, 0.89 + (i % 500) / 10.0}});
        r.append(a);
    }
    return r;
}

// Runs one case and prints time, peak memory and file size as three numbers on one line. The
// parent in main splits exactly that, so anything else written to standard output makes the case
// count as failed.
int jedan_slucaj(const QString& format, int n, const QString& izlaz)
{
    // Built before the timer starts, so generating rows costs no measured time, yet their memory
    // does count towards the peak.
    const QList<QVariantMap> r = retci(n);
    QTemporaryDir dir;
    const QString put = izlaz.isEmpty() ? dir.filePath(u"cjenik."_s + format) : izlaz;
    QElapsedTimer t;
    t.start();
    // Any format other than csv and xml ends up as PDF.
    if (format == u"csv"_s)
        brivo::export_::izvezi_proizvode_csv(r, put);
    else if (format == u"xml"_s)
        brivo::export_::izvezi_proizvode_xml(r, u"12345678903"_s, u"Obrt Brivo"_s, put);
    else
        brivo::export_::izvezi_proizvode_pdf(r, u"12345678903"_s, u"Obrt Brivo"_s, put);
    const qint64 ms = t.elapsed();
    // ru_maxrss is the highest value since the process began, in kilobytes on Linux. It never
    // falls, which is why the cases cannot share a process.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("%lld %ld %lld\n", static_cast<long long>(ms), u.ru_maxrss,
                static_cast<long long>(QFileInfo(put).size()));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to be set before QGuiApplication is constructed, which reads it. A platform chosen by
    // the caller is kept; otherwise no display is needed. The children inherit the setting.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", u"offscreen"_s).toUtf8());
    QGuiApplication app(argc, argv);
    const QStringList arg = app.arguments();
    // The children get two arguments and so end here instead of starting children themselves.
    // Without a file name, value(3) is empty and the case writes to a temporary folder.
    if (arg.size() == 3 || arg.size() == 4)
        return jedan_slucaj(arg.at(1), arg.at(2).toInt(), arg.value(3));

    std::printf("%-6s %8s %10s %14s %12s\n", "format", "redaka", "vrijeme ms", "vrh memorije MB", "datoteka kB");
    for (const QString& format : {u"csv"_s, u"xml"_s, u"pdf"_s}) {
        for (int n : {200, 2000, 20000}) {
            QProcess p;
            p.start(app.applicationFilePath(), {format, QString::number(n)});
            // -1 waits without a limit; the default of 30 seconds could cut off a slow case.
            p.waitForFinished(-1);
            const QStringList v = QString::fromUtf8(p.readAllStandardOutput()).simplified().split(u' ');
            // A failed case prints its error output in place of the figures, and the remaining
            // cases still run.
            if (p.exitCode() != 0 || v.size() != 3) {
                std::printf("%-6s %8d neuspjelo: %s\n", qPrintable(format), n,
                            p.readAllStandardError().constData());
                continue;
            }
            // Kilobytes become megabytes, and the file size is cut to whole kilobytes, so 2047
            // bytes show as 1.
            std::printf("%-6s %8d %10s %14.1f %12lld\n", qPrintable(format), n, qPrintable(v[0]),
                        v[1].toDouble() / 1024.0, v[2].toLongLong() / 1024);
        }
    }
    return 0;
}
