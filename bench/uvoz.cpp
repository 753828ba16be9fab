// Times an import of 20000 items: reading the file, planning it against a
// large database and applying it, with the peak memory after each step.
//
//   build/bench/bench_baza /tmp/velika.db     (the database benchmark's large database)
//   build/bench/bench_uvoz [/tmp/velika.db]
//
// A given database is copied first, so applying leaves it as it was; without
// one a database of the same size is built here through the gateway. The
// import file is made from the database's own articles: three in four get a
// new retail price, one in four keeps it, and the last 2000 are new articles.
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

constexpr int ARTIKALA = 20000;
constexpr int MJESTA = 3;
constexpr int KRUGOVA_CIJENA = 3;

double sekunde(std::chrono::steady_clock::time_point od)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - od).count();
}

long vrh_memorije_mb()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024;
}

QString cijena(int i, int krug) { return QString::number(1 + (i % 500) + krug) + u"."_s + QString::number(10 + i % 90); }

// Without the database benchmark's file: every article linked to every point of
// sale with a few price records each, written through the gateway.
void izgradi_bazu(const QString& put_baze)
{
    DatabaseManager baza(put_baze);
    QList<qint64> mjesta;
    for (int m = 0; m < MJESTA; ++m)
        mjesta << baza.dodaj_prodajno_mjesto(u"prodavaonica"_s, u"Ulica "_s + QString::number(m + 1), u"PJ-"_s + QString::number(m + 1));
    QList<QVariantMap> novi;
    for (int i = 0; i < ARTIKALA; ++i) {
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
    baza.uvezi_artikle(mjesta[0], novi, u"priprema"_s);
    // The gateway lists by name; the rounds below need article i at place i.
    QHash<QString, qint64> po_nazivu;
    for (const QVariantMap& a : baza.dohvati_artikle(std::nullopt, true))
        po_nazivu.insert(a.value(u"naziv"_s).toString(), a.value(u"id"_s).toLongLong());
    QList<qint64> ids;
    for (const QVariantMap& r : novi)
        ids << po_nazivu.value(r.value(u"novi_artikl"_s).toMap().value(u"naziv"_s).toString());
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
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir privremena;
    const QString put_baze = privremena.path() + u"/bench_uvoz.db"_s;
    auto t = std::chrono::steady_clock::now();
    if (argc > 1) {
        if (!QFile::copy(QString::fromLocal8Bit(argv[1]), put_baze)) {
            std::fprintf(stderr, "baza %s se ne može kopirati\n", argv[1]);
            return 1;
        }
    } else {
        izgradi_bazu(put_baze);
        std::printf("baza izrađena za %.2f s\n", sekunde(t));
    }
    DatabaseManager baza(put_baze);
    const qint64 mjesto = baza.dohvati_prodajna_mjesta().first().value(u"id"_s).toLongLong();
    const QList<QVariantMap> artikli = baza.dohvati_artikle(std::nullopt, true);
    const auto cijene = baza.dohvati_cijene_na_dan(mjesto);
    std::printf("baza: %lld artikala, %lld važećih cijena na prodajnom mjestu, %.1f MB\n", qint64(artikli.size()),
                qint64(cijene.size()), double(QFileInfo(put_baze).size()) / 1e6);

    QByteArray json = "{\"format\": \"brivo-uvoz\", \"verzija\": 1, \"izvor\": \"Blagajna 1\", \"stavke\": [\n";
    const int n = int(std::min<qsizetype>(artikli.size(), ARTIKALA));
    for (int i = 0; i < ARTIKALA; ++i) {
        QString s;
        if (i < n - 2000) {
            const QVariantMap& a = artikli[i];
            const bool proizvod = a.value(u"vrsta"_s) == u"proizvod"_s;
            const auto stara = iznos_na_dvije(cijene.value(a.value(u"id"_s).toLongLong()).value(u"maloprodajna_cijena"_s));
            const Iznos mpc = stara ? (i % 4 == 0 ? *stara : *Iznos::iz_teksta(QString::number(stara->u_realni() + 0.1, 'f', 2)))
                                    : *Iznos::iz_teksta(u"1.00");
            s = u"{\"vrsta\": \""_s + a.value(u"vrsta"_s).toString() + u"\", \"naziv\": \""_s + a.value(u"naziv"_s).toString()
                + u"\", \"mpc\": \""_s + mpc.pozicijski() + u"\""_s;
            if (proizvod)
                s += u", \"barkod\": \""_s + a.value(u"barkod"_s).toString() + u"\", \"sifra\": \""_s
                     + a.value(u"sifra"_s).toString() + u"\""_s;
        } else {
            s = u"{\"vrsta\": \"proizvod\", \"naziv\": \"Novi proizvod "_s + QString::number(i) + u"\", \"barkod\": \""_s
                + QString::number(3869000000000LL + i) + u"\", \"sifra\": \"N-"_s + QString::number(i)
                + u"\", \"marka\": \"Marka\", \"jedinica_mjere\": \"kom\", \"mpc\": \"2.50\", "
                  u"\"cijena_na_referentni_dan\": \"2.40\""_s;
        }
        json += s.toUtf8() + (i + 1 < ARTIKALA ? "},\n" : "}\n");
    }
    json += "]}\n";
    const QString put_datoteke = privremena.path() + u"/bench.brivo"_s;
    QFile f(put_datoteke);
    if (!f.open(QIODevice::WriteOnly) || f.write(json) != json.size())
        return 1;
    f.close();
    std::printf("datoteka: %d stavki, %.2f MB\n", ARTIKALA, double(json.size()) / 1e6);
    const long prije = vrh_memorije_mb();

    t = std::chrono::steady_clock::now();
    auto datoteka = std::make_shared<const UvoznaDatoteka>(ucitaj_datoteku(put_datoteke));
    const double citanje = sekunde(t);
    std::printf("čitanje:     %7.3f s (vrh memorije %ld MB)\n", citanje, vrh_memorije_mb());

    t = std::chrono::steady_clock::now();
    const PlanUvoza plan = pripremi_plan(baza, datoteka, mjesto);
    const double planiranje = sekunde(t);
    std::printf("plan:        %7.3f s (vrh memorije %ld MB; novi %d, promjena %d, bez promjene %d, odbijeno %d)\n",
                planiranje, vrh_memorije_mb(), plan.broj(STATUS_NOVI), plan.broj(STATUS_PROMJENA),
                plan.broj(STATUS_BEZ_PROMJENE), plan.broj(STATUS_ODBIJENO));

    t = std::chrono::steady_clock::now();
    const QVariantMap r = provedi_plan(baza, plan);
    const double primjena = sekunde(t);
    std::printf("primjena:    %7.3f s (vrh memorije %ld MB; novih artikala %lld, novih cijena %lld)\n", primjena,
                vrh_memorije_mb(), r.value(u"novi_artikli"_s).toLongLong(), r.value(u"nove_cijene"_s).toLongLong());
    std::printf("ukupno:      %7.3f s; vrh memorije prije čitanja %ld MB\n", citanje + planiranje + primjena, prije);
    return 0;
}
