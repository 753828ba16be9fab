// A process killed in the middle of a large write leaves a sound file that
// holds all of every committed write and nothing of the interrupted one.
#include <gtest/gtest.h>

#include <csignal>

#include <sqlite3.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <QThread>

#include "baza_podrska.h"

using namespace Qt::Literals::StringLiterals;
using namespace brivo;

namespace {

constexpr int STAVKI = 4000;

// Imports batches of STAVKI new priced articles until it is killed, and
// writes one byte to `javi` after every commit.
[[noreturn]] void pisi_zauvijek(const QString& put, qint64 pm, int javi)
{
    try {
        core::DatabaseManager baza(put);
        // A small page cache makes the transaction spill into the database
        // file long before its commit, so the kill leaves real work to undo.
        sqlite3_exec(baza.conn(), "PRAGMA cache_size = 20", nullptr, nullptr, nullptr);
        for (int krug = 0;; ++krug) {
            QList<QVariantMap> stavke;
            for (int i = 0; i < STAVKI; ++i)
                stavke.append({{u"novi_artikl"_s, QVariantMap{{u"vrsta"_s, u"proizvod"_s},
                                                              {u"naziv"_s, u"Artikl %1-%2"_s.arg(krug).arg(i)},
                                                              {u"sifra"_s, QString::number(i)}}},
                               {u"cijena"_s, QVariantMap{{u"referentni_datum"_s, u"2026-09-10"_s},
                                                         {u"sidrena_cijena"_s, 1.25},
                                                         {u"maloprodajna_cijena"_s, 1.25}}}});
            baza.uvezi_artikle(pm, stavke, u"Uvoz"_s);
            const char b = 1;
            if (write(javi, &b, 1) != 1)
                break;
        }
    } catch (...) {
    }
    _exit(3);
}

}  // namespace

TEST(BazaPrekid, KilledImportLeavesAllOrNothingOfEachWrite)
{
    test::PrivremeniDom dom;
    const QString put = dom.put() + u"/brivo.db"_s;
    qint64 pm = 0;
    {
        core::DatabaseManager baza(put);
        pm = baza.dodaj_prodajno_mjesto(u"prodavaonica"_s, u"Ilica 1"_s, u"P1"_s);
    }
    const QString dnevnik = put + u"-journal"_s;
    int usred_pisanja = 0;
    qint64 prije = 0;
    for (int pokusaj = 0; pokusaj < 4; ++pokusaj) {
        int cijev[2];
        ASSERT_EQ(pipe(cijev), 0);
        const pid_t dijete = fork();
        ASSERT_GE(dijete, 0);
        if (dijete == 0) {
            close(cijev[0]);
            pisi_zauvijek(put, pm, cijev[1]);
        }
        close(cijev[1]);
        // Let every other writer commit one batch first, then kill it inside the next one.
        const int cekaj_potvrda = pokusaj % 2;
        for (int i = 0; i < cekaj_potvrda; ++i) {
            char b = 0;
            ASSERT_EQ(read(cijev[0], &b, 1), 1);
        }
        QThread::msleep(5);
        for (int i = 0; i < 5000 && !QFileInfo::exists(dnevnik); ++i)
            QThread::msleep(1);
        QThread::msleep(15 + 10 * pokusaj);
        kill(dijete, SIGKILL);
        close(cijev[0]);
        int status = 0;
        waitpid(dijete, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with " << WEXITSTATUS(status);
        if (QFileInfo(dnevnik).size() > 0)
            ++usred_pisanja;  // a hot journal: the kill hit an open transaction

        test::SirovaVeza v(put);
        EXPECT_EQ(v.vrijednost(u"PRAGMA quick_check"_s), u"ok"_s);
        const qint64 artikli = v.vrijednost(u"SELECT COUNT(*) FROM artikli"_s).toLongLong();
        EXPECT_EQ(artikli % STAVKI, 0) << artikli;
        EXPECT_GE(artikli, prije + cekaj_potvrda * STAVKI);
        prije = artikli;
        EXPECT_EQ(v.vrijednost(u"SELECT COUNT(*) FROM povijest_cijena"_s).toLongLong(), artikli);
        EXPECT_EQ(v.vrijednost(u"SELECT COUNT(*) FROM artikl_poslovnica"_s).toLongLong(), artikli);
    }
    EXPECT_GT(usred_pisanja, 0) << "no kill landed inside a transaction";
    core::DatabaseManager baza(put);
    EXPECT_EQ(baza.verzija_sheme(), 2);
}
