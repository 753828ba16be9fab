// Times an import of 20000 items: reading the file, planning it against a
// large database and applying it, with the peak memory after each step.
//
//   build/bench/bench_uvoz [folder]   (a temporary folder when none is given)
#include <chrono>
#include <cstdio>

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "brivo/core/db_manager.h"
#include "brivo/core/uvoz_brivo.h"

using namespace brivo::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// KRUGOVA_CIJENA is the number of price records per link; the newest one holds cijena(i,
// KRUGOVA_CIJENA - 1), on which the import file builds.
constexpr int ARTIKALA = 20000;
constexpr int MJESTA = 3;
constexpr int KRUGOVA_CIJENA = 3;

double sekunde(std::chrono::steady_clock::time_point od)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - od).count();
}

// A high-water mark in megabytes, from the kilobytes Linux reports. It never falls, so each
// printed value includes all earlier steps, and a step shows growth only when it exceeds them.
long vrh_memorije_mb()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024;
}

// Gives a price as text with a dot and always two decimals, as 10 + i % 90 stays within 10 to 99.
// Each round adds exactly one: article 7 costs "8.17" in round 0 and "10.17" in round 2.
QString cijena(int i, int krug) { return QString::number(1 + (i % 500) + krug) + u"."_s + QString::number(10 + i % 90); }

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir privremena;
    const QString mapa = argc > 1 ? QString::fromLocal8Bit(argv[1]) : privremena.path();
    QDir().mkpath(mapa);
    const QString put_baze = mapa + u"/bench_uvoz.db"_s;
    // Removes the result of an earlier run, so that the articles are not added to an already
    // filled database.
    QFile::remove(put_baze);

    // The large database: every article linked to every point of sale with a few price records each.
    auto t = std::chrono::steady_clock::now();
    DatabaseManager baza(put_baze);
    QList<qint64> mjesta;
    for (int m = 0; m < MJESTA; ++m)
        mjesta << baza.dodaj_prodajno_mjesto(u"prodavaonica"_s, u"Ulica "_s + QString::number(m + 1), u"PJ-"_s + QString::number(m + 1));
    QList<QVariantMap> novi;
    for (int i = 0; i < ARTIKALA; ++i) {
        // Every tenth article is a service and gets no barcode, code or brand. The import file
        // below uses the same rule, so article i has the same kind in both.
        const bool proizvod = i % 10 != 0;
        QVariantMap a{{u"vrsta"_s, proizvod ? u"proizvod"_s : u"usluga"_s},
                      {u"naziv"_s, (proizvod ? u"Proizvod "_s : u"Usluga "_s) + QString::number(i)},
                      {u"jedinica_mjere"_s, u"kom"_s}};
        if (proizvod) {
            a.insert(u"barkod"_s, QString::number(3850000000000LL + i));
            a.insert(u"sifra"_s, u"S-"_s + QString::number(i));
            a.insert(u"marka"_s, u"Marka "_s + QString::number(i % 97));
        }
        novi << QVariantMap{{u"novi_artikl"_s, a},
                            {u"cijena"_s, QVariantMap{{u"referentni_datum"_s, u"2026-09-10"_s},
                                                       {u"sidrena_cijena"_s, cijena(i, 0)},
                                                       {u"maloprodajna_cijena"_s, cijena(i, 0)}}}};
    }
    // Creates the articles and gives the first place its round 0 prices, which is why the loop
    // below skips that combination.
    baza.uvezi_artikle(mjesta[0], novi, u"priprema"_s);
    // The gateway lists by name; the rounds below need article i at place i.
    QHash<QString, qint64> po_nazivu;
    for (const QVariantMap& a : baza.dohvati_artikle(std::nullopt, true))
        po_nazivu.insert(a.value(u"naziv"_s).toString(), a.value(u"id"_s).toLongLong());
    QList<qint64> ids;
    // Rebuilds the order of novi from the names, which are unique because each contains its index.
    // A name that is not found would give id 0.
    for (const QVariantMap& r : novi)
        ids << po_nazivu.value(r.value(u"novi_artikl"_s).toMap().value(u"naziv"_s).toString());
    // Three rounds at three places, less the one already done, make 8 imports. Only the retail
    // price rises with the round; the reference price stays at its round 0 value.
    for (int krug = 0; krug < KRUGOVA_CIJENA; ++krug)
        for (int m = 0; m < MJESTA; ++m) {
            if (krug == 0 && m == 0)
                continue;
            QList<QVariantMap> redovi;
            for (int i = 0; i < ids.size(); ++i)
                redovi << QVariantMap{{u"artikl_id"_s, ids[i]},
                                      {u"cijena"_s, QVariantMap{{u"referentni_datum"_s, u"2026-09-10"_s},
                                                                 {u"sidrena_cijena"_s, cijena(i, 0)},
                                                                 {u"maloprodajna_cijena"_s, cijena(i, krug)}}}};
            baza.uvezi_artikle(mjesta[m], redovi, u"priprema"_s);
        }
    std::printf("baza: %d artikala, %d prodajna mjesta, %d zapisa cijena po vezi, izrađena za %.2f s, %.1f MB\n", ARTIKALA,
                MJESTA, KRUGOVA_CIJENA, sekunde(t), double(QFileInfo(put_baze).size()) / 1e6);

    // The import file: most items change a price, some are new, some are unchanged.
    QByteArray json = "{\"format\": \"brivo-uvoz\", \"verzija\": 1, \"izvor\": \"Blagajna 1\", \"stavke\": [\n";
    for (int i = 0; i < ARTIKALA; ++i) {
        const bool proizvod = i % 10 != 0;
        // New articles are numbered from 38000 to 39999, above every stored index, so their names,
        // codes and barcodes match no existing article.
        const int broj = i < ARTIKALA - 2000 ? i : ARTIKALA + i;  // the last 2000 are new articles
        // Every fourth item repeats the newest stored retail price and the others ask for one
        // more: article 8 keeps "11.18", article 9 goes from "12.19" to "13.19". For the new
        // articles there is no stored price to compare with.
        const QString mpc = i % 4 == 0 ? cijena(i, KRUGOVA_CIJENA - 1) : cijena(i, KRUGOVA_CIJENA);
        QString s = u"{\"vrsta\": \""_s + (proizvod ? u"proizvod"_s : u"usluga"_s) + u"\", \"naziv\": \""_s
                    + (proizvod ? u"Proizvod "_s : u"Usluga "_s) + QString::number(broj) + u"\", \"mpc\": \""_s + mpc
                    + u"\", \"jedinica_mjere\": \"kom\""_s;
        if (proizvod)
            s += u", \"barkod\": \""_s + QString::number(3850000000000LL + broj) + u"\", \"sifra\": \"S-"_s
                 + QString::number(broj) + u"\", \"marka\": \"Marka\", \"cijena_na_referentni_dan\": \""_s + cijena(i, 0)
                 + u"\""_s;
        // Closes the item; the last one gets no comma, which JSON does not allow before the
        // closing bracket.
        json += s.toUtf8() + (i + 1 < ARTIKALA ? "},\n" : "}\n");
    }
    json += "]}\n";
    const QString put_datoteke = mapa + u"/bench.brivo"_s;
    QFile f(put_datoteke);
    // Comparing the written length with the data stops the run on a short write, before an
    // incomplete file is timed.
    if (!f.open(QIODevice::WriteOnly) || f.write(json) != json.size())
        return 1;
    // Writes out what is still buffered; the reader opens the file by its path and would otherwise
    // miss the end.
    f.close();
    std::printf("datoteka: %d stavki, %.2f MB\n", ARTIKALA, double(json.size()) / 1e6);
    // The baseline for the peaks that follow. It already contains building the database and the
    // JSON text, which stays in memory to the end.
    const long prije = vrh_memorije_mb();

    t = std::chrono::steady_clock::now();
    auto datoteka = std::make_shared<const UvoznaDatoteka>(ucitaj_datoteku(put_datoteke));
    std::printf("čitanje:     %7.3f s (vrh memorije %ld MB)\n", sekunde(t), vrh_memorije_mb());

    t = std::chrono::steady_clock::now();
    const PlanUvoza plan = pripremi_plan(baza, datoteka, mjesta[0]);
    std::printf("plan:        %7.3f s (vrh memorije %ld MB; novi %d, promjena %d, bez promjene %d, odbijeno %d)\n",
                sekunde(t), vrh_memorije_mb(), plan.broj(STATUS_NOVI), plan.broj(STATUS_PROMJENA),
                plan.broj(STATUS_BEZ_PROMJENE), plan.broj(STATUS_ODBIJENO));

    t = std::chrono::steady_clock::now();
    // Nothing writes to the database between planning and this call, so the plan is applied to the
    // same state it was made from.
    const QVariantMap r = provedi_plan(baza, plan);
    std::printf("primjena:    %7.3f s (vrh memorije %ld MB; novih artikala %lld, novih cijena %lld)\n", sekunde(t),
                vrh_memorije_mb(), r.value(u"novi_artikli"_s).toLongLong(), r.value(u"nove_cijene"_s).toLongLong());
    std::printf("vrh memorije prije čitanja %ld MB\n", prije);
    return 0;
}
