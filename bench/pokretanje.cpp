// Start-up time of the real program, from the launcher's start to the main
// window shown (the start log's "glavni prozor prikazan"), on a large
// database: 20000 articles at 3 points of sale, two price records per link.
// The automatic backup, the schema and migrations and the home page are part
// of every measured start.
//   bench_pokretanje [runs [database file]]   a given file is copied in place of the generated one
//   bench_pokretanje --samo-baza <file>   only writes that database
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "brivo/core/db_manager.h"
#include "brivo/verzija.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Two price records per link give 20000 * 3 * 2 = 120000. The factor 2 is written out both in the
// loop of napuni and in the summary line of main, so the two have to change together.
constexpr int ARTIKALA = 20000;
constexpr int MJESTA = 3;

// Ends the program on a failed statement, so callers need no check.
void izvrsi(sqlite3* db, const char* sql)
{
    char* greska = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &greska) != SQLITE_OK) {
        std::fprintf(stderr, "SQL: %s\n", greska);
        std::exit(1);
    }
}

// Fills a new database: the gateway object sets up the file and the points of sale, then prepared
// statements on the same connection write the bulk. The object is destroyed on return, before main
// or the started program opens the file.
void napuni(const QString& put)
{
    brivo::core::DatabaseManager baza(put);
    QList<qint64> mjesta;
    for (int m = 0; m < MJESTA; ++m)
        mjesta << baza.dodaj_prodajno_mjesto(u"prodavaonica"_s, u"Ulica %1, Zagreb"_s.arg(m + 1), u"PJ%1"_s.arg(m + 1));
    // These two settings are also made in main for a copied database, so both kinds start from the
    // same state.
    baza.oznaci_uvjete_prihvacenima();
    baza.postavi_konfiguraciju(u"novosti_procitane_verzija"_s, QString::fromUtf8(brivo::VERZIJA));
    sqlite3* db = baza.conn();
    // The gateway calls come before this line on purpose of order: SQLite does not nest BEGIN, so
    // a call that opens its own transaction would fail after it.
    izvrsi(db, "BEGIN");
    sqlite3_stmt* a = nullptr;
    sqlite3_stmt* v = nullptr;
    sqlite3_stmt* c = nullptr;
    // The three inserts form a chain: the article's row id goes into its links, and each link's
    // row id into its price records.
    sqlite3_prepare_v2(db, "INSERT INTO artikli (vrsta, naziv, sifra, jedinica_mjere) VALUES (?, ?, ?, 'kom')", -1, &a,
                       nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO artikl_poslovnica (artikl_id, prodajno_mjesto_id) VALUES (?, ?)", -1, &v,
                       nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO povijest_cijena (artikl_poslovnica_id, referentni_datum, sidrena_cijena, "
                       "maloprodajna_cijena, vrijeme_izmjene, vrijedi_od) VALUES (?, '2026-09-10', ?, ?, ?, ?)",
                       -1, &c, nullptr);
    for (int i = 0; i < ARTIKALA; ++i) {
        const QByteArray naziv = u"Artikl čćžšđ %1"_s.arg(i).toUtf8();
        // Every fifth article is a service, which makes 4000 services and 16000 products.
        sqlite3_bind_text(a, 1, i % 5 == 0 ? "usluga" : "proizvod", -1, SQLITE_STATIC);
        sqlite3_bind_text(a, 2, naziv.constData(), -1, SQLITE_TRANSIENT);
        // The byte array is a temporary that dies at the end of this statement, before the step,
        // so SQLite has to take its own copy.
        sqlite3_bind_text(a, 3, QByteArray::number(100000 + i).constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(a);
        sqlite3_reset(a);
        // Must be read before the next insert on this connection, which replaces the value.
        const qint64 artikl = sqlite3_last_insert_rowid(db);
        for (qint64 m : mjesta) {
            sqlite3_bind_int64(v, 1, artikl);
            sqlite3_bind_int64(v, 2, m);
            sqlite3_step(v);
            sqlite3_reset(v);
            const qint64 veza = sqlite3_last_insert_rowid(db);
            // The second record is one euro dearer and a month later. Article 705 costs 1.5 + 5 /
            // 10 = 2.00 from 1 September and 3.00 from 1 October, while its reference price stays
            // at 8.05.
            for (int k = 0; k < 2; ++k) {
                sqlite3_bind_int64(c, 1, veza);
                sqlite3_bind_double(c, 2, 1.0 + (i % 1000) / 100.0);
                sqlite3_bind_double(c, 3, 1.5 + (i % 700) / 10.0 + k);
                sqlite3_bind_text(c, 4, k == 0 ? "2026-09-01 08:00:00" : "2026-10-01 08:00:00", -1, SQLITE_STATIC);
                sqlite3_bind_text(c, 5, k == 0 ? "2026-09-01" : "2026-10-01", -1, SQLITE_STATIC);
                sqlite3_step(c);
                sqlite3_reset(c);
            }
        }
    }
    sqlite3_finalize(a);
    sqlite3_finalize(v);
    sqlite3_finalize(c);
    // This export time lies between the two records, so each link has exactly one price change
    // after it.
    izvrsi(db, "UPDATE prodajno_mjesto SET zadnji_izvoz = '2026-09-15 10:00:00'");
    izvrsi(db, "COMMIT");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Checked before the run count is parsed, because "--samo-baza" would otherwise be read as a
    // number.
    if (argc == 3 && QByteArray(argv[1]) == "--samo-baza") {
        napuni(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    // Text that is not a number converts to 0 and is raised to 1, so there is always at least one
    // run and the final median has a value to use.
    const int pokretanja = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    // The launcher is looked up one folder above this program's own, so the build layout must keep
    // the two in that relation.
    const QString pokretac = QCoreApplication::applicationDirPath() + u"/../brivo"_s;
    if (!QFile::exists(pokretac)) {
        std::fprintf(stderr, "launcher not found at %s\n", qPrintable(pokretac));
        return 1;
    }
    QTemporaryDir dom;
    // Has to match the folder the started program derives from XDG_DATA_HOME; otherwise it would
    // not use the database prepared here.
    const QString podaci = dom.path() + u"/home/.local/share/Dravonest/Brivo"_s;
    QDir().mkpath(podaci);
    QDir().mkpath(dom.path() + u"/run"_s);
    // The XDG rules ask for a runtime folder that only its owner can access.
    QFile::setPermissions(dom.path() + u"/run"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Home and the XDG folders all point into the temporary folder, so the started program keeps
    // its hands off the user's own data and settings.
    env.insert(u"HOME"_s, dom.path() + u"/home"_s);
    env.insert(u"XDG_DATA_HOME"_s, dom.path() + u"/home/.local/share"_s);
    env.insert(u"XDG_CONFIG_HOME"_s, dom.path() + u"/home/.config"_s);
    env.insert(u"XDG_CACHE_HOME"_s, dom.path() + u"/home/.cache"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, dom.path() + u"/run"_s);
    if (!env.contains(u"QT_QPA_PLATFORM"_s))
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // This process opens the database too, so it gets the same home and data folder as the
    // children.
    qputenv("HOME", env.value(u"HOME"_s).toUtf8());
    qputenv("XDG_DATA_HOME", env.value(u"XDG_DATA_HOME"_s).toUtf8());

    QElapsedTimer sat;
    sat.start();
    if (argc > 2) {
        // Works on a copy, so the settings written below and the measured starts leave the given
        // file unchanged. QFile::copy does not overwrite, but the target folder is new.
        if (!QFile::copy(QString::fromLocal8Bit(argv[2]), podaci + u"/brivo.db"_s)) {
            std::fprintf(stderr, "cannot copy %s\n", argv[2]);
            return 1;
        }
        brivo::core::DatabaseManager baza(podaci + u"/brivo.db"_s);
        baza.oznaci_uvjete_prihvacenima();
        baza.postavi_konfiguraciju(u"novosti_procitane_verzija"_s, QString::fromUtf8(brivo::VERZIJA));
    } else {
        napuni(podaci + u"/brivo.db"_s);
    }
    if (argc > 2)
        std::printf("database: %s, %.1f MB\n", argv[2], QFileInfo(podaci + u"/brivo.db"_s).size() / 1e6);
    else
        std::printf("database: %d articles, %d points of sale, %d price records, %.1f MB, made in %.1f s\n",
                    ARTIKALA, MJESTA, ARTIKALA * MJESTA * 2, QFileInfo(podaci + u"/brivo.db"_s).size() / 1e6,
                    sat.elapsed() / 1e3);

    {
        // The reads the home page makes on each full load, for telling where the time goes.
        brivo::core::DatabaseManager baza(podaci + u"/brivo.db"_s);
        sat.restart();
        // The result is kept in a variable until the block ends, so freeing the list is not part
        // of the time.
        const auto artikli = baza.dohvati_artikle();
        const double t_artikli = sat.nsecsElapsed() / 1e6;
        sat.restart();
        const auto promjene = baza.neobjavljene_promjene();
        const double t_promjene = sat.nsecsElapsed() / 1e6;
        std::printf("one home-page load: dohvati_artikle %.0f ms (%lld rows), neobjavljene_promjene %.0f ms (%d)\n",
                    t_artikli, static_cast<long long>(artikli.size()), t_promjene, promjene.first);
    }

    const QString dnevnik = podaci + u"/logs/pokretanje.log"_s;
    QList<double> vremena;
    for (int i = 0; i < pokretanja; ++i) {
        // Remembers how long the log was before the start, 0 if there is none yet. Only text after
        // this point counts, or the message of an earlier run would end the wait at once.
        const qint64 prije = QFileInfo(dnevnik).size();
        QProcess p;
        p.setProcessEnvironment(env);
        // The program's output goes straight to the terminal, so no pipe has to be emptied while
        // waiting.
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        sat.restart();
        p.start(pokretac, {});
        bool prikazan = false;
        // Waiting ends with the message, after 30 seconds, or when the process is no longer
        // running, which also covers a launcher that could not be started.
        while (sat.elapsed() < 30000 && p.state() != QProcess::NotRunning) {
            QFile f(dnevnik);
            if (f.open(QIODevice::ReadOnly)) {
                // The offset is capped at the current length, so the seek never goes past the end
                // of the log.
                f.seek(std::min(prije, f.size()));
                // The searched text has to stay identical to what the program writes to its log.
                if (f.readAll().contains("glavni prozor prikazan")) {
                    prikazan = true;
                    break;
                }
            }
            // Serves as the pause between two looks at the log. It also lets QProcess notice that
            // the process has ended, as no event loop runs here. The pause limits the precision to
            // about 2 ms.
            p.waitForFinished(2);
        }
        // Taken before the kill, so ending the process is not counted.
        const double ms = sat.nsecsElapsed() / 1e6;
        p.kill();
        // The next run uses the same database and log, so the old process should be gone first.
        p.waitForFinished(5000);
        // One failed start ends the benchmark, since the median is meant to cover complete runs
        // only.
        if (!prikazan) {
            std::printf("run %d: no main window within %.0f ms (exit code %d)\n", i + 1, ms, p.exitCode());
            return 1;
        }
        vremena << ms;
        std::printf("run %d: %.0f ms\n", i + 1, ms);
    }
    std::sort(vremena.begin(), vremena.end());
    std::printf("start-up to main window shown: median %.0f ms, min %.0f ms, max %.0f ms (%d runs)\n",
                vremena[vremena.size() / 2], vremena.front(), vremena.back(), int(vremena.size()));
    return 0;
}
