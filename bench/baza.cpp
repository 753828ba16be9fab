// Database benchmark: builds a large price list through the gateway and times
// the reads the export, history and home pages make.
//
//   build/bench/bench_baza [file.db]
//
// Without an argument the database is made in a temporary folder and removed.
// 20000 articles (15000 products, 5000 services), 3 points of sale, every
// article linked to every point of sale, 10 price records per link over the
// past year (one in ten a special sale), a few announcements for next week.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "brivo/core/db_manager.h"
#include "brivo/core/sat.h"
#include "brivo/core/vrijeme.h"

using namespace Qt::Literals::StringLiterals;
using brivo::core::DatabaseManager;

namespace {

// Sizes of the generated data. main makes indexes below PROIZVODA products and the rest services,
// so PROIZVODA must not exceed ARTIKALA. With every article linked at every place, 20000 * 3 gives
// 60000 links, and ten records each give 600000 price rows.
constexpr int ARTIKALA = 20000;
constexpr int PROIZVODA = 15000;
constexpr int MJESTA = 3;
constexpr int ZAPISA_PO_VEZI = 10;
constexpr int NAJAVA = 60;

// Uses the steady clock, so a change of the system time during a run cannot distort or reverse a
// result.
double ms_od(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Median of several runs, after one warm-up run.
void mjeri(const char* naziv, int ponavljanja, const std::function<qsizetype()>& posao)
{
    // The untimed first call supplies the printed row count. The later calls discard their return
    // value, so the job has to give the same answer each time for that count to hold.
    const qsizetype rezultat = posao();
    std::vector<double> vremena;
    for (int i = 0; i < ponavljanja; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        posao();
        // The span includes freeing what the job fetched: the lambdas in main return only a
        // number, so their temporary lists are destroyed inside the call.
        vremena.push_back(ms_od(t0));
    }
    std::sort(vremena.begin(), vremena.end());
    // After sorting, index size / 2 is the middle: 9 runs give index 4, the fifth fastest. An even
    // count would give the upper of the two middle values. At least one run is required, since
    // front() needs a non-empty vector.
    std::printf("%-52s %9.1f ms  (median of %d, min %.1f, %lld rows)\n", naziv, vremena[vremena.size() / 2],
                ponavljanja, vremena.front(), static_cast<long long>(rezultat));
}

// Ends the whole program when a statement fails, so callers go on without checking a result.
void izvrsi(sqlite3* conn, const char* sql)
{
    char* greska = nullptr;
    if (sqlite3_exec(conn, sql, nullptr, nullptr, &greska) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, greska);
        std::exit(1);
    }
}

// The past year of history. The gateway accepts no valid-from day before
// today and lets the database stamp every entry, so history from earlier
// days can only be written straight into the table, in one transaction.
void upisi_povijest(DatabaseManager& baza, const QList<qint64>& veze)
{
    // The fixed seed repeats the same prices, sales and date shifts on every run, which keeps runs
    // comparable. The dates themselves still move, as they are counted from today.
    std::mt19937 slucajno(42);
    const QDate danas = brivo::core::Sat::danas();
    sqlite3* conn = baza.conn();
    // Without an explicit transaction SQLite would commit each of the 600000 inserts by itself,
    // and those commits would dominate the time.
    izvrsi(conn, "BEGIN");
    sqlite3_stmt* st = nullptr;
    // The reference date, currency and reason are literals, so the eight parameters are, in order:
    // link, reference price, retail price, price per unit, sale flag, sale name, time of change
    // and valid-from day. Adding a placeholder shifts the numbers in the bind calls below.
    sqlite3_prepare_v2(conn,
                       "INSERT INTO povijest_cijena (artikl_poslovnica_id, referentni_datum, sidrena_cijena, "
                       "maloprodajna_cijena, cijena_po_jedinici_mjere, poseban_oblik_prodaje, naziv_posebnog_oblika, "
                       "valuta, vrijeme_izmjene, razlog_promjene, vrijedi_od) VALUES (?, '2025-05-02', ?, ?, ?, ?, ?, "
                       "'EUR', ?, 'Promjena cijene', ?)",
                       -1, &st, nullptr);
    std::uniform_int_distribution<int> centi(100, 5000);
    std::uniform_int_distribution<int> pomak(0, 30);
    std::uniform_int_distribution<int> deset(0, 9);
    for (const qint64 veza : veze) {
        // Drawn in whole cents: 100 to 5000 gives 1.00 to 50.00.
        double cijena = centi(slucajno) / 100.0;
        for (int k = 0; k < ZAPISA_PO_VEZI; ++k) {
            // Records lie 36 days apart with a shift of 0 to 4 days. The first falls 365 to 361
            // days ago and the tenth (k = 9) 41 to 37 days ago. As the shift is smaller than the
            // step, the days of one link always rise and never coincide.
            const QDate od = danas.addDays(-365 + k * 36 + pomak(slucajno) % 5);
            const bool akcija = deset(slucajno) == 0;
            // A sale takes 20 % off, rounded to cents: 12.34 * 80 = 987.2, rounded to 987, gives
            // 9.87.
            const double mpc = akcija ? std::round(cijena * 80.0) / 100.0 : cijena;
            // The change is stamped on the morning before the day it takes effect, as if entered
            // in advance.
            const QByteArray vrijeme = (od.addDays(-1).toString(Qt::ISODate) + u" 09:15:00"_s).toUtf8();
            const QByteArray dan = od.toString(Qt::ISODate).toUtf8();
            sqlite3_bind_int64(st, 1, veza);
            sqlite3_bind_double(st, 2, cijena);
            sqlite3_bind_double(st, 3, mpc);
            sqlite3_bind_double(st, 4, mpc * 2);
            sqlite3_bind_int(st, 5, akcija ? 1 : 0);
            // sqlite3_reset keeps old bindings, so the null has to be bound explicitly. Otherwise
            // a regular price after a sale would inherit the name "Akcija".
            if (akcija)
                sqlite3_bind_text(st, 6, "Akcija", -1, SQLITE_STATIC);
            else
                sqlite3_bind_null(st, 6);
            // SQLITE_TRANSIENT makes SQLite copy the text. Both buffers die at the end of this
            // pass, while the statement keeps its bindings.
            sqlite3_bind_text(st, 7, vrijeme.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 8, dan.constData(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) != SQLITE_DONE) {
                std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(conn));
                std::exit(1);
            }
            // A statement that has been stepped must be reset before new values can be bound to
            // it.
            sqlite3_reset(st);
            // The regular price drifts by -5 to +5 %: pomak / 3 is 0 to 10, so 20.00 with a factor
            // of 97 becomes 19.40. A sale leaves it alone, so the next record starts again from
            // the regular price.
            if (!akcija)
                cijena = std::round(cijena * (95 + pomak(slucajno) / 3)) / 100.0;
        }
    }
    sqlite3_finalize(st);
    izvrsi(conn, "COMMIT");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Declared before the database objects, so it is destroyed after them and the folder is
    // removed only once they are gone.
    QTemporaryDir mapa;
    const QString put = argc > 1 ? QString::fromLocal8Bit(argv[1]) : mapa.path() + u"/bench.db"_s;
    // The build starts from an empty file. A database named on the command line is deleted here,
    // so the argument must not point to data worth keeping.
    QFile::remove(put);

    auto t0 = std::chrono::steady_clock::now();
    QList<qint64> mjesta;
    QList<qint64> veze;
    {
        // Lives only in this block, so it is destroyed before the file size is read and before the
        // opening benchmark creates its own object.
        DatabaseManager baza(put);
        for (int m = 0; m < MJESTA; ++m)
            mjesta.append(baza.dodaj_prodajno_mjesto(u"prodavaonica"_s, u"Ulica %1"_s.arg(m + 1), u"P%1"_s.arg(m + 1)));
        static const char* const slogovi[] = {"ča", "ću", "dža", "lje", "nja", "ša", "že", "ko", "ru", "mi", "bo", "te"};
        QList<QVariantMap> stavke;
        for (int i = 0; i < ARTIKALA; ++i) {
            QString naziv;
            // The index is written as four base-12 digits, lowest first, one syllable per digit.
            // Index 13 gives digits 1, 1, 0, 0 and the name "Ćućučača 13". 12^4 = 20736 exceeds
            // ARTIKALA, so the syllables alone already differ between articles.
            for (int s = 0, n = i; s < 4; ++s, n /= 12)
                naziv += QString::fromUtf8(slogovi[n % 12]);
            naziv[0] = naziv[0].toUpper();
            const bool proizvod = i < PROIZVODA;
            stavke.append({{u"novi_artikl"_s,
                            QVariantMap{{u"vrsta"_s, proizvod ? u"proizvod"_s : u"usluga"_s},
                                        {u"naziv"_s, naziv + u" %1"_s.arg(i)},
                                        {u"jedinica_mjere"_s, proizvod ? u"kom"_s : u"sat"_s},
                                        {u"sifra"_s, QString::number(100000 + i)},
                                        {u"marka"_s, u"Marka %1"_s.arg(i % 50)},
                                        {u"barkod"_s, QString::number(3850000000000LL + i)}}}});
        }
        baza.uvezi_artikle(mjesta.first(), stavke, u"Uvoz za mjerenje"_s);
        // Links are collected place by place, so those of the first place stand at the front of
        // the list. The announcements below depend on that order.
        for (const qint64 pm : mjesta)
            for (const QVariantMap& v : baza.osiguraj_veze_za_mjesto(pm))
                veze.append(v.value(u"id"_s).toLongLong());
        std::printf("articles, points of sale and links (gateway):          %9.1f ms\n", ms_od(t0));
        t0 = std::chrono::steady_clock::now();
        upisi_povijest(baza, veze);
        std::printf("%d price records of the past year (direct):        %9.1f ms\n",
                    int(veze.size()) * ZAPISA_PO_VEZI, ms_od(t0));
        t0 = std::chrono::steady_clock::now();
        const QDate sljedeci_tjedan = brivo::core::Sat::danas().addDays(7);
        // The step of 97 spreads the announcements over the articles. The highest index is 59 * 97
        // = 5723, still within the first place's 20000 links, so all 60 belong to the place that
        // the later reads query.
        for (int i = 0; i < NAJAVA; ++i)
            baza.dodaj_cijenu(veze.at(i * 97), {.referentni_datum = u"2025-05-02"_s,
                                                .sidrena_cijena = 9.99,
                                                .maloprodajna_cijena = 9.49,
                                                .vrijedi_od = sljedeci_tjedan});
        baza.postavi_konfiguraciju(u"uvjeti_prihvaceni_datum"_s, u"2026-01-01T10:00:00"_s);
        std::printf("%d announcements (gateway, one transaction each):     %9.1f ms\n", NAJAVA, ms_od(t0));
    }
    std::printf("database size: %.1f MiB\n\n", QFileInfo(put).size() / 1048576.0);

    // Each run opens the file, reads the schema version and destroys the object again, so closing
    // is part of the time.
    mjeri("open: DatabaseManager(path) with script and checks", 9, [&] {
        DatabaseManager b(put);
        return qsizetype(b.verzija_sheme());
    });

    DatabaseManager baza(put);
    const qint64 pm = mjesta.first();
    mjeri("dohvati_artikle_za_izvoz('proizvod', one point of sale)", 9,
          [&] { return baza.dohvati_artikle_za_izvoz(u"proizvod"_s, pm).size(); });
    mjeri("dohvati_artikle_za_izvoz('usluga', one point of sale)", 9,
          [&] { return baza.dohvati_artikle_za_izvoz(u"usluga"_s, pm).size(); });
    mjeri("dohvati_cijene_na_dan (current prices of a point of sale)", 9,
          [&] { return baza.dohvati_cijene_na_dan(pm).size(); });
    mjeri("osiguraj_veze_za_mjesto (all linked already)", 9,
          [&] { return baza.osiguraj_veze_za_mjesto(pm).size(); });
    mjeri("pronadji_probleme_prije_izvoza (one point of sale)", 9,
          [&] { return baza.pronadji_probleme_prije_izvoza(pm).size(); });

    // Every point of sale exported half a year ago, so the changes since count.
    izvrsi(baza.conn(), "UPDATE prodajno_mjesto SET zadnji_izvoz = datetime('now', '-180 days')");
    // The count reported here is the first member of the returned pair, not a number of fetched
    // rows.
    mjeri("neobjavljene_promjene (all points of sale)", 9, [&] { return qsizetype(baza.neobjavljene_promjene().first); });
    // The usual case: exported yesterday, only the announcements changed since.
    izvrsi(baza.conn(), "UPDATE prodajno_mjesto SET zadnji_izvoz = datetime('now', '-1 day')");
    mjeri("neobjavljene_promjene (exported yesterday)", 9, [&] { return qsizetype(baza.neobjavljene_promjene().first); });
    const qint64 veza = veze.at(veze.size() / 2);
    mjeri("dohvati_povijest_cijena (one article at one place)", 9,
          [&] { return baza.dohvati_povijest_cijena(veza).size(); });
    mjeri("dohvati_najave_za_mjesto (one point of sale)", 9, [&] { return baza.dohvati_najave_za_mjesto(pm).size(); });
    const QDate danas = brivo::core::Sat::danas();
    const QString od = brivo::core::pocetak_lokalnog_dana_u_utc(danas.addYears(-1));
    // The upper bound is the start of tomorrow, so the range reaches to the end of today in local
    // time although both bounds are given in UTC.
    const QString do_ = brivo::core::pocetak_lokalnog_dana_u_utc(danas.addDays(1));
    mjeri("dohvati_povijest_za_izvjesce (one point of sale, a year)", 5,
          [&] { return baza.dohvati_povijest_za_izvjesce(pm, od, do_).size(); });
    // The number in the rows column is the value under razlicita_cijena, not the size of the
    // returned map.
    mjeri("razlike_cijena_medu_mjestima (three points of sale)", 3,
          [&] { return qsizetype(baza.razlike_cijena_medu_mjestima().value(u"razlicita_cijena"_s).toLongLong()); });
    return 0;
}
