// Uploads against real servers on 127.0.0.1 started by s_posluziteljima.sh:
// sshd, vsftpd (with and without TLS), Apache WebDAV, nginx and the cloud
// endpoint. After every test neither the texts it saw nor any server log may
// hold a password or token.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "brivo/core/mrezni_prijenos.h"
#include "brivo/core/paths.h"
#include "support/test_podrska.h"
#include "web/web_podrska.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace brivo;
using namespace brivo::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// An unset variable reads as an empty string, and toInt() turns that into port 0. SetUp checks
// BRIVO_WEB_T alone, so a missing name elsewhere shows up later as a failed connection or
// comparison.
QString env(const char* ime)
{
    return qEnvironmentVariable(ime);
}

// The exact text given to files skipped after a changed key. It is expected in the per-file
// outcomes, while the error list holds just the file that met the changed key.
const QString PREKID = u"Nije poslano: slanje je prekinuto zbog promijenjenog ključa poslužitelja."_s;

// Counts occurrences of the pattern, not lines: a line that holds it twice adds two. The server
// logs keep growing from test to test, so callers take a count before the upload and compare it
// with the count after.
int broj_redaka(const QString& put, const QString& uzorak)
{
    return static_cast<int>(QString::fromUtf8(test::procitaj(put)).count(uzorak));
}

// nginx writes its access log after the answer has gone out.
bool cekaj_u_logu(const QString& put, const QString& uzorak)
{
    // At most 100 tries with 20 ms between them, so about two seconds before giving up; a line
    // that is already there returns at once.
    for (int i = 0; i < 100; ++i) {
        if (QString::fromUtf8(test::procitaj(put)).contains(uzorak))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Reduces a public key file, "type base64 comment", to "type base64", the form in which the upload
// code reports keys. The comment field has to be there: without it the line end would stay
// attached to the base64 part.
QString server_key_record(const QString& pub)
{
    const QStringList d = QString::fromUtf8(test::procitaj(pub)).split(u' ');
    // value() gives an empty string for a missing field where an index would be out of range.
    return d.value(0) + u" "_s + d.value(1);
}

// A TCP relay on 127.0.0.1 that sends its first connection to one port and
// every later one to another: a server whose key changes between two files.
class Preusmjerivac {
public:
    // Binds to port 0 so that the kernel picks a free port, then reads the choice back with
    // getsockname() for port().
    Preusmjerivac(int prvi, int ostali) : _prvi(prvi), _ostali(ostali)
    {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = adresa(0);
        // Passed by value to bind() but by pointer to getsockname(), which reads it as the room
        // available and writes back the length used.
        socklen_t n = sizeof a;
        ::bind(_fd, reinterpret_cast<sockaddr*>(&a), n);
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &n);
        _port = ntohs(a.sin_port);
        ::listen(_fd, 8);
        // Started last: the member initialisers have run and the socket is listening, so a client
        // may connect as soon as the constructor returns.
        _prihvat = std::thread([this] { prihvacaj(); });
    }
    // The order matters. The flag ends the loops, and joining the accepting thread first means
    // nothing is appended to _veze while its threads are joined. The listening socket is closed
    // last because the accepting thread polls it until it ends.
    ~Preusmjerivac()
    {
        _stani = true;
        _prihvat.join();
        for (auto& t : _veze)
            t.join();
        ::close(_fd);
    }
    int port() const { return _port; }
    // Connections accepted so far, whichever port they were sent on to. A test reads this while
    // the accepting thread may be counting, hence the atomic.
    int broj_spajanja() const { return _broj; }

private:
    static sockaddr_in adresa(int port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        return a;
    }
    // Runs in _prihvat. A bare accept() would block with no client and hang the destructor's join,
    // so it polls for 50 ms at a time and looks at _stani between polls.
    void prihvacaj()
    {
        while (!_stani) {
            pollfd p{_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int klijent = ::accept(_fd, nullptr, nullptr);
            if (klijent < 0)
                continue;
            const int cilj = ::socket(AF_INET, SOCK_STREAM, 0);
            // The old value of the counter picks the target: the first connection sees 0 and goes
            // to _prvi, the second sees 1 and goes to _ostali, as do the ones after it.
            const sockaddr_in a = adresa(_broj++ == 0 ? _prvi : _ostali);
            ::connect(cilj, reinterpret_cast<const sockaddr*>(&a), sizeof a);
            // The descriptors are captured by value because the loop moves on to its next client.
            // From here the new thread owns both and closes them when it ends.
            _veze.emplace_back([this, klijent, cilj] { prenosi(klijent, cilj); });
        }
    }
    // Copies bytes both ways between the client and the server until one side closes, an error
    // occurs or the relay is stopped. The end of one direction ends both, since the two
    // descriptors are closed together.
    void prenosi(int a, int b)
    {
        char buf[16384];
        bool otvoreno = true;
        while (otvoreno && !_stani) {
            pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
            // A timeout is no error here; it just returns to the loop condition, so that a quiet
            // connection still notices _stani.
            if (::poll(p, 2, 50) <= 0)
                continue;
            for (int i = 0; i < 2 && otvoreno; ++i) {
                // Hang-up and error events are let through as well, so that read() returns 0 or -1
                // and ends the loop; skipping them would make poll() return at once again and
                // again.
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = ::read(p[i].fd, buf, sizeof buf);
                // Index 1 - i is the opposite side: what is read from a (i = 0) goes to b, and the
                // other way round. A write that takes fewer than n bytes also ends the relay,
                // because the rest would be lost from the stream.
                otvoreno = n > 0 && ::write(p[1 - i].fd, buf, static_cast<size_t>(n)) == n;
            }
        }
        ::close(a);
        ::close(b);
    }

    int _prvi, _ostali, _fd = -1, _port = 0;
    // The counter and the stop flag are shared between the test's thread and the relay's threads
    // without a lock, so both are atomic.
    std::atomic<int> _broj = 0;
    std::atomic<bool> _stani = false;
    std::thread _prihvat;
    // Filled by the accepting thread and read by the destructor after that thread has been joined,
    // so it needs no lock.
    std::vector<std::thread> _veze;
};

// Base of the fixtures below. SetUp reads the servers' addresses and secrets from the environment,
// the helpers upload and collect each error text in tekstovi, and TearDown searches those texts
// and the logs for secrets. A test that calls the upload functions directly bypasses that
// collection.
class Posluzitelji : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so nothing is uploaded
        // when the servers were not started by the script.
        ASSERT_FALSE(env("BRIVO_WEB_T").isEmpty()) << "run through tests/web/s_posluziteljima.sh";
        // Makes the test CA known to the uploads. The setting stays in force after this call, so
        // TearDown resets it, and the certificate tests switch it in the middle.
        postavi_testne_postavke_prijenosa(uz_ca());
        korisnik = env("BRIVO_WEB_KORISNIK");
        lozinka = env("BRIVO_WEB_LOZINKA");
        dav_korisnik = env("BRIVO_WEB_DAV_KORISNIK");
        dav_lozinka = env("BRIVO_WEB_DAV_LOZINKA");
        token = env("BRIVO_WEB_TOKEN");
        upload = env("BRIVO_WEB_UPLOAD");
        logovi = env("BRIVO_WEB_LOGOVI");
        // Each test writes under names of its own.
        oznaka = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    void TearDown() override
    {
        postavi_testne_postavke_prijenosa(std::nullopt);
        for (const QString& tekst : std::as_const(tekstovi))
            provjeri_bez_tajni(tekst, u"error text"_s);
        // Reads the files directly in the log folder, not those in subfolders. The logs also hold
        // the lines of earlier tests, so a secret logged once is reported again by the tests that
        // follow.
        const QDir d(logovi);
        for (const QString& log : d.entryList(QDir::Files))
            provjeri_bez_tajni(QString::fromUtf8(test::procitaj(d.filePath(log))), log);
    }

    // Every secret must be non-empty: contains() finds an empty string in any text, and the check
    // would then fail everywhere.
    void provjeri_bez_tajni(const QString& tekst, const QString& gdje)
    {
        // The deliberately wrong password is searched for too, since it is the one that travels in
        // the refused logins, where an error text or a log line is most likely to quote its input.
        for (const QString& tajna : {lozinka, dav_lozinka, token, DRUGA_LOZINKA})
            EXPECT_FALSE(tekst.contains(tajna)) << gdje.toStdString() << " holds a secret: " << tekst.toStdString();
    }

    static TestnePostavkePrijenosa uz_ca(bool kratko = false)
    {
        TestnePostavkePrijenosa t = kratko ? test::kratki_rokovi() : TestnePostavkePrijenosa{};
        // Set after the choice of time limits, because kratki_rokovi() without an argument leaves
        // the CA file empty.
        t.ca_datoteka = env("BRIVO_WEB_CA");
        return t;
    }

    // Remembers the texts for the secret check at the end.
    RezultatSlanja batch(const QString& protokol, const PostavkePrijenosa& p, const DatotekeZaSlanje& d)
    {
        // Both lists are collected: the skipped files after a changed key have their text in the
        // outcomes but not in greske.
        RezultatSlanja r = posalji_datoteke(protokol, p, d);
        tekstovi += r.greske;
        for (const auto& [n, g] : r.ishodi)
            if (g)
                tekstovi += *g;
        return r;
    }
    // For uploads that must fail. If no upload error is thrown, tekst_greske() records a test
    // failure and returns an empty text, so the caller's comparison fails as well.
    QString greska_jedne(const QString& protokol, const PostavkePrijenosa& p, const QString& lokalna,
                         const QString& udaljena)
    {
        const QString t = test::tekst_greske([&] { posalji_datoteku(protokol, p, lokalna, udaljena); });
        tekstovi += t;
        return t;
    }

    // Three files with different bytes, Croatian letters included.
    DatotekeZaSlanje tri_datoteke(const QString& udaljena_mapa)
    {
        DatotekeZaSlanje d;
        for (int i = 1; i <= 3; ++i) {
            // The test's name is part of the file name, so tests that share a server folder do not
            // overwrite each other. A second call in the same test reuses the names with the same
            // bytes.
            const QString naziv = oznaka + u"_"_s + QString::number(i) + u".csv"_s;
            QByteArray sadrzaj = u"šifra;naziv;cijena\n"_s.toUtf8();
            // Row 0 of file 2 reads "A0;Čokolada Ž;2,99". The files have 2000, 4000 and 6000 rows,
            // so mixed-up or cut-off files differ from what is expected; even the first takes
            // 46910 bytes, more than one read of the relay's buffer.
            for (int r = 0; r < 2000 * i; ++r)
                sadrzaj += "A" + QByteArray::number(r) + u";Čokolada Ž;"_s.toUtf8() + QByteArray::number(i) + ",99\n";
            sadrzaji[naziv] = sadrzaj;
            // An empty folder gives the bare name. A slash is added after any other folder, so "/"
            // gives a path with two leading slashes.
            d.append({lok.napravi(naziv, sadrzaj), udaljena_mapa.isEmpty() ? naziv : udaljena_mapa + u"/"_s + naziv});
        }
        return d;
    }
    // Compares the files on the server's own disk with the bytes remembered in sadrzaji. It looks
    // them up by local file name, so the caller has to pass the folder where the server stores
    // them.
    void provjeri_prenesene(const DatotekeZaSlanje& d, const QString& mapa_na_posluzitelju)
    {
        for (const auto& [lokalna, udaljena] : d) {
            const QString naziv = QFileInfo(lokalna).fileName();
            EXPECT_EQ(test::procitaj(mapa_na_posluzitelju + u"/"_s + naziv), sadrzaji.value(naziv)) << naziv.toStdString();
        }
    }
    static void svi_poslani(const RezultatSlanja& r, int n)
    {
        EXPECT_TRUE(r.greske.isEmpty()) << r.greske.join(u"\n"_s).toStdString();
        // This ASSERT leaves only this helper, not the test that called it; the test goes on with
        // its own checks.
        ASSERT_EQ(r.ishodi.size(), n);
        for (const auto& [naziv, greska] : r.ishodi)
            EXPECT_FALSE(greska) << naziv.toStdString() << ": " << greska.value_or(QString()).toStdString();
    }

    // Serves as a wrong password and also as a wrong token. It must differ from the real ones, or
    // the refusal tests would log in.
    inline static const QString DRUGA_LOZINKA = u"Kriva-Lozinka-5150"_s;
    QString korisnik, lozinka, dav_korisnik, dav_lozinka, token, upload, logovi, oznaka;
    QStringList tekstovi;
    QHash<QString, QByteArray> sadrzaji;
    // GoogleTest builds a new fixture for each test, so each gets its own temporary folder, which
    // is removed with the fixture after TearDown.
    test::LokalneDatoteke lok;
};

// ---------------------------------------------------------------------------
// SFTP

class Sftp : public Posluzitelji {
protected:
    PostavkePrijenosa postavke(const QVariant& kljuc = {}) const
    {
        PostavkePrijenosa p = {{u"host"_s, u"127.0.0.1"_s}, {u"username"_s, korisnik}, {u"password"_s, lozinka},
                               {u"port"_s, env("BRIVO_WEB_SSH_PORT").toInt()},
                               {u"ne_provjeravaj_certifikat"_s, false}};
        // A default QVariant leaves the entry out of the map altogether, whereas an empty string
        // is stored as an entry. The first test needs both forms.
        if (kljuc.isValid())
            p[u"poznati_kljuc_posluzitelja"_s] = kljuc;
        return p;
    }
    QString sshd_log() const { return logovi + u"/sshd.log"_s; }
};

TEST_F(Sftp, FirstKeyIsRememberedAndCarriedThroughTheBatch)
{
    const QString kljuc = server_key_record(env("BRIVO_WEB_SSH_KLJUC"));
    // Checks the expected value itself first, so a bad key file stops the test here and not in the
    // comparisons below.
    ASSERT_TRUE(kljuc.startsWith(u"ssh-ed25519 AAAA"_s));
    // A missing, an empty and a blank entry must all count as "no key remembered yet".
    for (const QVariant& bez_kljuca : {QVariant(), QVariant(u""_s), QVariant(u"   "_s)}) {
        const PostavkePrijenosa p = postavke(bez_kljuca);
        const DatotekeZaSlanje d = tri_datoteke(upload + u"/sftp"_s);
        const int prijava_prije = broj_redaka(sshd_log(), u"Accepted password"_s);
        const RezultatSlanja r = batch(u"sftp"_s, p, d);
        svi_poslani(r, 3);
        EXPECT_EQ(r.novi_kljuc_posluzitelja, kljuc);
        EXPECT_EQ(p, postavke(bez_kljuca));  // the caller's map is left alone
        provjeri_prenesene(d, upload + u"/sftp"_s);
        // Three more accepted passwords for three files: each file logs in anew, which is why the
        // key has to be carried from one file to the next.
        EXPECT_EQ(broj_redaka(sshd_log(), u"Accepted password"_s) - prijava_prije, 3);
    }
    // The remembered key, with blanks around it, passes and is not reported again.
    const RezultatSlanja r = batch(u"sftp"_s, postavke(u"  "_s + kljuc + u"\n"_s), tri_datoteke(upload + u"/sftp"_s));
    svi_poslani(r, 3);
    EXPECT_FALSE(r.novi_kljuc_posluzitelja);
    // The single-file call returns the server's key even when it equals the remembered one; the
    // batch above leaves its field empty in that case.
    EXPECT_EQ(posalji_sftp(u"127.0.0.1"_s, korisnik, lozinka, lok.napravi(u"x.csv"_s, "x"), upload + u"/sftp/x.csv"_s,
                           postavke(kljuc)),
              kljuc);
}

TEST_F(Sftp, KeyOfTheFirstSuccessfulFileIsTaken)
{
    DatotekeZaSlanje d = tri_datoteke(upload + u"/sftp"_s);
    // put() builds a path without creating the file, so the first upload fails on the local side.
    // Unlike a changed key, this must not stop the batch, and the key then has to come from a
    // later file.
    d[0].first = lok.put(u"nema.csv"_s);
    const RezultatSlanja r = batch(u"sftp"_s, postavke(), d);
    ASSERT_EQ(r.greske.size(), 1);
    EXPECT_TRUE(r.greske[0].startsWith(u"nema.csv: SFTP prijenos nije uspio: lokalna datoteka '"_s)) << r.greske[0].toStdString();
    EXPECT_EQ(r.novi_kljuc_posluzitelja, server_key_record(env("BRIVO_WEB_SSH_KLJUC")));
    ASSERT_EQ(r.ishodi.size(), 3);
    EXPECT_FALSE(r.ishodi[1].second);
    EXPECT_FALSE(r.ishodi[2].second);
}

TEST_F(Sftp, ChangedKeyStopsTheBatchBeforeThePasswordIsSent)
{
    // The server's RSA key while it negotiates ed25519: another key type is a changed key.
    const QString rsa = server_key_record(env("BRIVO_WEB_SSH_RSA"));
    const QString ed = server_key_record(env("BRIVO_WEB_SSH_KLJUC"));
    // Counts taken before the upload, because the log already holds connections from other tests.
    const int spajanja = broj_redaka(sshd_log(), u"Connection from"_s);
    // sshd writes "Accepted password for" and "Failed password for", and this pattern matches
    // both, so it counts attempts whatever their result.
    const int lozinke = broj_redaka(sshd_log(), u" password for "_s);
    const DatotekeZaSlanje d = tri_datoteke(upload + u"/sftp"_s);
    // The blanks around the key must not matter, neither for the comparison nor for the
    // fingerprint in the message.
    const RezultatSlanja r = batch(u"sftp"_s, postavke(u" "_s + rsa + u" "_s), d);

    const QString naziv = QFileInfo(d[0].first).fileName();
    const QString tekst = u"Ključ SFTP poslužitelja 127.0.0.1 promijenio se od prvog spajanja (zapamćen "_s
        + otisak_kljuca(rsa) + u", sada "_s + otisak_kljuca(ed)
        + u"). To može značiti da je poslužitelj ponovno postavljen, ali i da netko presreće vezu — prijenos je "
          "zaustavljen i lozinka NIJE poslana. Provjerite s pružateljem hostinga; ako je promjena očekivana, u Postavkama "
          "→ Mrežna sinkronizacija odaberite \"Zaboravi zapamćeni ključ poslužitelja\"."_s;
    // One error for the whole batch: the two skipped files are not listed here, just in the
    // outcomes below.
    EXPECT_EQ(r.greske, QStringList{naziv + u": "_s + tekst});
    const QList<IshodDatoteke> ocekivano = {{naziv, tekst},
                                            {QFileInfo(d[1].first).fileName(), PREKID},
                                            {QFileInfo(d[2].first).fileName(), PREKID}};
    EXPECT_EQ(r.ishodi, ocekivano);
    // With no new key reported, the caller gets nothing that could replace the remembered one.
    EXPECT_FALSE(r.novi_kljuc_posluzitelja);
    EXPECT_FALSE(QFile::exists(upload + u"/sftp/"_s + naziv));
    // One connection, and the server saw no password at all.
    EXPECT_EQ(broj_redaka(sshd_log(), u"Connection from"_s) - spajanja, 1);
    // Equal to the count before, not one higher: the key is compared before authentication starts,
    // so not even a failed attempt is logged.
    EXPECT_EQ(broj_redaka(sshd_log(), u" password for "_s), lozinke);
    // Called singly, the same situation surfaces as an exception type of its own, where the batch
    // turns it into text and outcomes.
    EXPECT_THROW(posalji_sftp(u"127.0.0.1"_s, korisnik, lozinka, d[0].first, d[0].second, postavke(rsa)),
                 PromijenjenKljucPosluziteljaGreska);
}

TEST_F(Sftp, KeyChangeInTheMiddleOfABatchStopsIt)
{
    // File one reaches the first sshd and file two the second, through one and the same host and
    // port, so to the client it looks like one server with a new key.
    Preusmjerivac relej(env("BRIVO_WEB_SSH_PORT").toInt(), env("BRIVO_WEB_SSH2_PORT").toInt());
    // No remembered key is passed in, so the second file can be stopped only by the key learned
    // from the first file of this very batch.
    PostavkePrijenosa p = postavke();
    p[u"port"_s] = relej.port();
    DatotekeZaSlanje d = tri_datoteke(upload + u"/sftp"_s);
    // A fourth file, so that two files follow the one that meets the changed key and the stop is
    // seen to last.
    d.append({lok.napravi(oznaka + u"_4.csv"_s, "4"), upload + u"/sftp/"_s + oznaka + u"_4.csv"_s});
    const QString log2 = logovi + u"/sshd2.log"_s;
    const int lozinke2 = broj_redaka(log2, u" password for "_s);

    const RezultatSlanja r = batch(u"sftp"_s, p, d);
    const QString prvi = server_key_record(env("BRIVO_WEB_SSH_KLJUC"));
    const QString drugi = server_key_record(env("BRIVO_WEB_SSH2_KLJUC"));
    // The key reported for storing is that of the server which took file one, not the one that
    // caused the stop.
    EXPECT_EQ(r.novi_kljuc_posluzitelja, prvi);
    ASSERT_EQ(r.ishodi.size(), 4);
    EXPECT_FALSE(r.ishodi[0].second);
    const QString naziv2 = QFileInfo(d[1].first).fileName();
    ASSERT_EQ(r.greske.size(), 1);
    EXPECT_TRUE(r.greske[0].startsWith(naziv2 + u": Ključ SFTP poslužitelja 127.0.0.1 promijenio se od prvog spajanja (zapamćen "_s
                                       + otisak_kljuca(prvi) + u", sada "_s + otisak_kljuca(drugi) + u")"_s))
        << r.greske[0].toStdString();
    EXPECT_EQ(r.ishodi[2].second, PREKID);
    EXPECT_EQ(r.ishodi[3].second, PREKID);
    // No connection for files three and four, no password to the second server.
    EXPECT_EQ(relej.broj_spajanja(), 2);
    EXPECT_EQ(broj_redaka(log2, u" password for "_s), lozinke2);
    EXPECT_FALSE(QFile::exists(upload + u"/sftp/"_s + naziv2));
}

TEST_F(Sftp, RefusedLoginMissingFolderAndUnreachablePort)
{
    const QString datoteka = lok.napravi(u"c.csv"_s, "x");
    PostavkePrijenosa kriva = postavke();
    kriva[u"password"_s] = DRUGA_LOZINKA;
    EXPECT_EQ(greska_jedne(u"sftp"_s, kriva, datoteka, upload + u"/sftp/c.csv"_s),
              u"SFTP prijenos nije uspio: poslužitelj je odbio prijavu — provjerite korisničko ime i lozinku"_s);
    // The upload does not create missing remote folders; the user is told to check the setting.
    EXPECT_EQ(greska_jedne(u"sftp"_s, postavke(), datoteka, upload + u"/sftp/nema/c.csv"_s),
              u"SFTP prijenos nije uspio: udaljena mapa ne postoji — provjerite udaljenu mapu u Postavkama"_s);
    // Kept alive until the end of the test, so the port stays bound without listening and
    // connections to it are refused.
    test::ZatvoreniPort zatvoren;
    PostavkePrijenosa p = postavke();
    p[u"port"_s] = zatvoren.port();
    const QString tekst = greska_jedne(u"sftp"_s, p, datoteka, u"c.csv"_s);
    EXPECT_TRUE(tekst.startsWith(u"SFTP prijenos nije uspio: "_s));
    // The prefix "SFTP prijenos nije uspio: " is 26 characters long, so anything longer carries a
    // reason. The reason itself is not compared.
    EXPECT_GT(tekst.size(), 26) << "the connection error's own text follows";
}

// ---------------------------------------------------------------------------
// FTPS

class Ftps : public Posluzitelji {
protected:
    // The remembered SSH key in the map has no meaning for FTPS and matches no server; uploads
    // must succeed in spite of it. The host can be changed because the certificate check depends
    // on the name used.
    PostavkePrijenosa postavke(const QString& host = u"127.0.0.1"_s) const
    {
        return {{u"host"_s, host}, {u"username"_s, korisnik}, {u"password"_s, lozinka},
                {u"port"_s, env("BRIVO_WEB_FTPS_PORT").toInt()}, {u"ne_provjeravaj_certifikat"_s, false},
                {u"poznati_kljuc_posluzitelja"_s, u"ssh-ed25519 AAAA"_s}};
    }
};

TEST_F(Ftps, UploadsSeveralFilesOverProtectedDataConnections)
{
    // vsftpd demands that each data connection resume the control connection's TLS session.
    const DatotekeZaSlanje d = tri_datoteke(upload + u"/ftps"_s);
    const RezultatSlanja r = batch(u"ftps"_s, postavke(), d);
    svi_poslani(r, 3);
    // Key tracking belongs to SFTP, so an FTPS batch must leave this field empty.
    EXPECT_FALSE(r.novi_kljuc_posluzitelja);
    provjeri_prenesene(d, upload + u"/ftps"_s);
    const QString log = QString::fromUtf8(test::procitaj(logovi + u"/vsftpd.log"_s));
    EXPECT_TRUE(log.contains(u"OK UPLOAD"_s));
    EXPECT_FALSE(log.contains(u"STOR "_s + QFileInfo(d[0].first).fileName()));  // the full remote path was used

    // A server that does not demand the resumption takes the files too.
    PostavkePrijenosa p = postavke();
    p[u"port"_s] = env("BRIVO_WEB_FTPS2_PORT").toInt();
    const DatotekeZaSlanje d2 = tri_datoteke(upload + u"/ftps"_s);
    svi_poslani(batch(u"ftps"_s, p, d2), 3);
    provjeri_prenesene(d2, upload + u"/ftps"_s);
}

TEST_F(Ftps, ServerRefusalsAreReadThroughTheReplyTable)
{
    const QString datoteka = lok.napravi(u"c.csv"_s, "x");
    PostavkePrijenosa kriva = postavke();
    kriva[u"password"_s] = DRUGA_LOZINKA;
    EXPECT_EQ(greska_jedne(u"ftps"_s, kriva, datoteka, upload + u"/ftps/c.csv"_s),
              u"FTPS prijenos nije uspio: poslužitelj je odbio prijavu — provjerite korisničko ime i lozinku (530)"_s);
    // The server's 553 does not say whether the file name or the folder was at fault, so the
    // message names both.
    EXPECT_EQ(greska_jedne(u"ftps"_s, postavke(), datoteka, upload + u"/ftps/nema/c.csv"_s),
              u"FTPS prijenos nije uspio: naziv datoteke ili udaljena mapa nije dopuštena (553)"_s);
}

TEST_F(Ftps, ServerWithoutTlsGetsNoPasswordAndItsReplyIsShown)
{
    PostavkePrijenosa p = postavke();
    p[u"port"_s] = env("BRIVO_WEB_FTP_PORT").toInt();
    const QString tekst = greska_jedne(u"ftps"_s, p, lok.napravi(u"c.csv"_s, "x"), u"c.csv"_s);
    // The reply is a 530 here too, but as an answer to AUTH TLS it must not be read as a refused
    // login, the meaning it has in the test above.
    EXPECT_EQ(tekst, u"FTPS prijenos nije uspio: poslužitelj ne prihvaća šifriranu vezu (AUTH TLS), pa korisničko ime "
                     "i lozinka nisu poslani — odgovor poslužitelja: 530 Please login with USER and PASS."_s);
    const QString log = QString::fromUtf8(test::procitaj(logovi + u"/vsftpd_bez_tls.log"_s));
    // Shows that the client did reach this server and ask for TLS; without it, the missing USER
    // and PASS below would prove nothing.
    EXPECT_TRUE(log.contains(u"AUTH TLS"_s));
    // The leading quote matters: the server's own reply contains "with USER and PASS", and a bare
    // USER would match that line if it is logged.
    EXPECT_FALSE(log.contains(u"\"USER"_s));
    EXPECT_FALSE(log.contains(u"\"PASS"_s));
}

TEST_F(Ftps, CertificateChecksAndTheSwitch)
{
    const QString datoteka = lok.napravi(u"c.csv"_s, "x");
    // Unknown CA: the system's roots only.
    postavi_testne_postavke_prijenosa(std::nullopt);
    QString tekst = greska_jedne(u"ftps"_s, postavke(), datoteka, upload + u"/ftps/c1.csv"_s);
    EXPECT_TRUE(tekst.startsWith(u"Certifikat poslužitelja 127.0.0.1 nije prošao provjeru (SSL certificate problem"_s))
        << tekst.toStdString();
    EXPECT_TRUE(tekst.endsWith(u"\"Ne provjeravaj TLS certifikat poslužitelja (nesigurno)\"."_s));
    PostavkePrijenosa bez_provjere = postavke();
    // The switch is set with the test CA still unknown, so this upload gets through by the switch
    // and not by a trusted certificate.
    bez_provjere[u"ne_provjeravaj_certifikat"_s] = true;
    EXPECT_NO_THROW(posalji_datoteku(u"ftps"_s, bez_provjere, datoteka, upload + u"/ftps/c2.csv"_s));
    EXPECT_EQ(test::procitaj(upload + u"/ftps/c2.csv"_s), "x");

    // Trusted CA, but a name the certificate was not issued for.
    postavi_testne_postavke_prijenosa(uz_ca());
    tekst = greska_jedne(u"ftps"_s, postavke(u"localhost"_s), datoteka, upload + u"/ftps/c3.csv"_s);
    EXPECT_TRUE(tekst.startsWith(u"Certifikat poslužitelja localhost nije prošao provjeru ("_s)) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(u"localhost"_s));
    // The switch has to cover a wrong host name as well as an unknown CA.
    bez_provjere[u"host"_s] = u"localhost"_s;
    EXPECT_NO_THROW(posalji_datoteku(u"ftps"_s, bez_provjere, datoteka, upload + u"/ftps/c3.csv"_s));
    // The refused upload must leave nothing behind. The check uses c1.csv because c3.csv was
    // written by the upload that was allowed just above.
    EXPECT_FALSE(QFile::exists(upload + u"/ftps/c1.csv"_s));
}

// ---------------------------------------------------------------------------
// WebDAV (Apache)

class WebDav : public Posluzitelji {
protected:
    QString adresa(const QString& host = u"127.0.0.1"_s) const
    {
        return u"https://"_s + host + u":"_s + env("BRIVO_WEB_DAV_PORT");
    }
    PostavkePrijenosa postavke(const QString& host) const
    {
        // The port entry is a decoy: the server's real port is part of the host URL, and uploads
        // succeed only if 2121 is ignored.
        return {{u"host"_s, host}, {u"username"_s, dav_korisnik}, {u"password"_s, dav_lozinka},
                {u"port"_s, 2121}, {u"ne_provjeravaj_certifikat"_s, false}};
    }
    QString mapa() const { return env("BRIVO_WEB_WEBDAV_DIR") + u"/mapa"_s; }
};

TEST_F(WebDav, UploadsSeveralFiles)
{
    const DatotekeZaSlanje d = tri_datoteke(u"mapa"_s);
    // The host ends in a slash here and has none in the next test; both forms must lead to the
    // same folder.
    const RezultatSlanja r = batch(u"webdav"_s, postavke(adresa() + u"/"_s), d);
    svi_poslani(r, 3);
    provjeri_prenesene(d, mapa());
}

TEST_F(WebDav, RefusalsMissingFolderAndNoSpace)
{
    const QString datoteka = lok.napravi(u"c.csv"_s, "x");
    PostavkePrijenosa kriva = postavke(adresa());
    kriva[u"password"_s] = DRUGA_LOZINKA;
    EXPECT_EQ(greska_jedne(u"webdav"_s, kriva, datoteka, u"mapa/c.csv"_s),
              u"WebDAV prijenos nije uspio: poslužitelj je odbio prijavu — provjerite korisničko ime i lozinku (ili "
              "token) (401)"_s);
    // Apache answers a PUT into a missing folder with 409.
    EXPECT_EQ(greska_jedne(u"webdav"_s, postavke(adresa()), datoteka, u"/nema/c.csv"_s),
              u"WebDAV prijenos nije uspio: udaljena mapa ne postoji — provjerite udaljenu mapu u Postavkama"_s);
    // The 507 and 301 answers come from nginx, with the protocol still set to webdav.
    const QString nginx = u"https://127.0.0.1:"_s + env("BRIVO_WEB_HTTPS_PORT");
    EXPECT_EQ(greska_jedne(u"webdav"_s, postavke(nginx + u"/s507"_s), datoteka, u"c.csv"_s),
              u"WebDAV prijenos nije uspio: na poslužitelju nema dovoljno prostora"_s);
    // The redirect is reported as a failure and not followed, so the user learns that the
    // configured address is wrong.
    EXPECT_EQ(greska_jedne(u"webdav"_s, postavke(nginx + u"/s301"_s), datoteka, u"c.csv"_s),
              u"WebDAV prijenos nije uspio: poslužitelj je odgovorio preusmjeravanjem 301 (Moved Permanently) umjesto "
              "da primi datoteku — provjerite adresu u Postavkama"_s);
}

TEST_F(WebDav, CertificateChecksTheSwitchAndPlainHttpWithoutPassword)
{
    const QString datoteka = lok.napravi(u"c.csv"_s, "x");
    // The program's own CA bundle does not know the test CA.
    postavi_testne_postavke_prijenosa(std::nullopt);
    // If the bundle were absent, the upload could fail for that reason alone and the certificate
    // check below would say little.
    ASSERT_TRUE(QFile::exists(resursi_dir() + u"/ca-bundle.pem"_s));
    QString tekst = greska_jedne(u"webdav"_s, postavke(adresa()), datoteka, u"mapa/c1.csv"_s);
    EXPECT_TRUE(tekst.startsWith(u"Certifikat poslužitelja "_s + adresa() + u" nije prošao provjeru (SSL certificate"_s))
        << tekst.toStdString();
    PostavkePrijenosa bez = postavke(adresa());
    bez[u"ne_provjeravaj_certifikat"_s] = true;
    EXPECT_NO_THROW(posalji_datoteku(u"webdav"_s, bez, datoteka, u"mapa/c2.csv"_s));
    EXPECT_EQ(test::procitaj(mapa() + u"/c2.csv"_s), "x");

    postavi_testne_postavke_prijenosa(uz_ca());
    tekst = greska_jedne(u"webdav"_s, postavke(adresa(u"localhost"_s)), datoteka, u"mapa/c3.csv"_s);
    EXPECT_TRUE(tekst.startsWith(u"Certifikat poslužitelja "_s + adresa(u"localhost"_s) + u" nije prošao provjeru ("_s))
        << tekst.toStdString();
    // Changes just the host and keeps the switch on, so the same name mismatch that was refused
    // above now passes.
    bez[u"host"_s] = adresa(u"localhost"_s);
    EXPECT_NO_THROW(posalji_datoteku(u"webdav"_s, bez, datoteka, u"mapa/c3.csv"_s));

    // Plain http:// is allowed when no password would travel.
    const PostavkePrijenosa otvoreno = {{u"host"_s, u"http://127.0.0.1:"_s + env("BRIVO_WEB_HTTP_PORT")},
                                        {u"username"_s, u""_s}, {u"password"_s, u""_s}};
    EXPECT_NO_THROW(posalji_datoteku(u"webdav"_s, otvoreno, datoteka, u"otvoreno/"_s + oznaka + u".csv"_s));
    EXPECT_EQ(test::procitaj(env("BRIVO_WEB_DAV_DIR") + u"/otvoreno/"_s + oznaka + u".csv"_s), "x");
}

// ---------------------------------------------------------------------------
// HTTP(S) PUT (nginx)

class Http : public Posluzitelji {
protected:
    QString adresa(const QString& host = u"127.0.0.1"_s) const
    {
        return u"https://"_s + host + u":"_s + env("BRIVO_WEB_HTTPS_PORT");
    }
    PostavkePrijenosa basic(const QString& host) const
    {
        return {{u"host"_s, host}, {u"username"_s, dav_korisnik}, {u"password"_s, dav_lozinka},
                {u"ne_provjeravaj_certifikat"_s, false}};
    }
    // User name and password are present but empty, so the token is the only credential in the
    // map.
    PostavkePrijenosa bearer(const QString& host, const QString& t) const
    {
        return {{u"host"_s, host}, {u"username"_s, u""_s}, {u"password"_s, u""_s}, {u"bearer_token"_s, t},
                {u"ne_provjeravaj_certifikat"_s, false}};
    }
    QString dav(const QString& podmapa) const { return env("BRIVO_WEB_DAV_DIR") + u"/"_s + podmapa; }
    // Waits for the line and does not read the log once, because the upload may return before
    // nginx has written it.
    bool u_pristupu(const QString& uzorak) const { return cekaj_u_logu(logovi + u"/nginx-access.log"_s, uzorak); }
};

TEST_F(Http, BasicAndBearerUploadSeveralFiles)
{
    // The folder "/" yields paths such as "//..._1.csv", so two slashes meet the two at the end of
    // the host.
    const DatotekeZaSlanje d = tri_datoteke(u"/"_s);
    // A host ending in two slashes and a remote path beginning with one join with exactly one.
    RezultatSlanja r = batch(u"http"_s, basic(adresa() + u"/dav//"_s), d);
    svi_poslani(r, 3);
    provjeri_prenesene(d, dav(u"dav"_s));
    const QString naziv = QFileInfo(d[0].first).fileName();
    // nginx answers 201 for a new file and 204 when it replaces one, so this name must not already
    // exist in the folder.
    EXPECT_TRUE(u_pristupu(u"\"PUT /dav/"_s + naziv + u" HTTP/1.1\" 201"_s));

    // The opposite case: neither the host nor the bare file names bring a slash, so the join has
    // to add one.
    const DatotekeZaSlanje b = tri_datoteke(QString());
    r = batch(u"http"_s, bearer(adresa() + u"/bearer"_s, token), b);
    svi_poslani(r, 3);
    provjeri_prenesene(b, dav(u"bearer"_s));
}

TEST_F(Http, StatusesAndTheMethod)
{
    const QString datoteka = lok.napravi(u"c.csv"_s, "x");
    struct Slucaj {
        QString opis;
        PostavkePrijenosa postavke;
        QString ocekivano;
    };
    PostavkePrijenosa kriva = basic(adresa() + u"/dav"_s);
    kriva[u"password"_s] = DRUGA_LOZINKA;
    PostavkePrijenosa post = basic(adresa() + u"/dav"_s);
    // Written in lower case, yet the request must go out as POST, which the access log confirms at
    // the end of the test.
    post[u"metoda"_s] = u"post"_s;
    // Sends to Apache with the http protocol. The same 409 that WebDAV explains as a missing
    // folder is shown here as a plain status, since HTTP PUT in general does not give it that
    // meaning.
    const PostavkePrijenosa dav_nema = basic(u"https://127.0.0.1:"_s + env("BRIVO_WEB_DAV_PORT") + u"/nema"_s);
    const QString p = u"HTTP prijenos nije uspio: "_s;
    const Slucaj slucajevi[] = {
        {u"wrong password"_s, kriva,
         p + u"poslužitelj je odbio prijavu — provjerite korisničko ime i lozinku (ili token) (401)"_s},
        {u"wrong token"_s, bearer(adresa() + u"/bearer"_s, DRUGA_LOZINKA),
         p + u"poslužitelj je odbio prijavu — provjerite korisničko ime i lozinku (ili token) (401)"_s},
        {u"403"_s, basic(adresa() + u"/s403"_s), p + u"poslužitelj ne dopušta upis — provjerite ovlasti i udaljenu mapu (403)"_s},
        // Apache's answer to a PUT into a missing folder.
        {u"missing folder"_s, dav_nema, p + u"poslužitelj je odgovorio statusom 409 (Conflict)"_s},
        {u"500"_s, basic(adresa() + u"/s500"_s),
         p + u"greška na poslužitelju (500) — pokušajte kasnije ili se obratite pružatelju hostinga"_s},
        {u"503"_s, basic(adresa() + u"/s503"_s),
         p + u"greška na poslužitelju (503) — pokušajte kasnije ili se obratite pružatelju hostinga"_s},
        {u"418"_s, basic(adresa() + u"/s418"_s), p + u"poslužitelj je odgovorio statusom 418"_s},
        {u"a redirect is no success"_s, basic(adresa() + u"/s301"_s),
         p + u"poslužitelj je odgovorio preusmjeravanjem 301 (Moved Permanently) umjesto da primi datoteku — provjerite "
             "adresu u Postavkama"_s},
        // nginx looks for a file to POST to.
        {u"post"_s, post, p + u"adresa ili udaljena mapa ne postoji — provjerite ih u Postavkama (404)"_s},
    };
    // Every case uploads the same file under the same name; opis serves only to tell which case
    // failed.
    for (const auto& s : slucajevi)
        EXPECT_EQ(greska_jedne(u"http"_s, s.postavke, datoteka, u"c.csv"_s), s.ocekivano) << s.opis.toStdString();
    // The 404 alone would not show which method was used, so the request line in the log is
    // checked too.
    EXPECT_TRUE(u_pristupu(u"\"POST /dav/c.csv HTTP/1.1\" 404"_s));
}

TEST_F(Http, CertificateChecksTheSwitchAndPlainHttpWithoutSecret)
{
    const QString datoteka = lok.napravi(u"c.csv"_s, "x");
    postavi_testne_postavke_prijenosa(std::nullopt);
    QString tekst = greska_jedne(u"http"_s, bearer(adresa() + u"/bearer"_s, token), datoteka, u"c1.csv"_s);
    // The message quotes the host setting in full, path included, not just the server's name.
    EXPECT_TRUE(tekst.startsWith(u"Certifikat poslužitelja "_s + adresa() + u"/bearer nije prošao provjeru (SSL certificate"_s))
        << tekst.toStdString();
    PostavkePrijenosa bez = bearer(adresa() + u"/bearer"_s, token);
    bez[u"ne_provjeravaj_certifikat"_s] = true;
    EXPECT_NO_THROW(posalji_datoteku(u"http"_s, bez, datoteka, u"c2.csv"_s));
    EXPECT_EQ(test::procitaj(dav(u"bearer/c2.csv"_s)), "x");

    postavi_testne_postavke_prijenosa(uz_ca());
    tekst = greska_jedne(u"http"_s, basic(adresa(u"localhost"_s) + u"/dav"_s), datoteka, u"c3.csv"_s);
    EXPECT_TRUE(tekst.startsWith(u"Certifikat poslužitelja "_s + adresa(u"localhost"_s) + u"/dav nije prošao provjeru ("_s))
        << tekst.toStdString();

    // A user name with an empty password and no token is no secret: sent over http://.
    const PostavkePrijenosa otvoreno = {{u"host"_s, u"http://127.0.0.1:"_s + env("BRIVO_WEB_HTTP_PORT") + u"/otvoreno/"_s},
                                        {u"username"_s, u"ana"_s}, {u"password"_s, u""_s}};
    EXPECT_NO_THROW(posalji_datoteku(u"http"_s, otvoreno, datoteka, oznaka + u".csv"_s));
    EXPECT_EQ(test::procitaj(dav(u"otvoreno/"_s + oznaka + u".csv"_s)), "x");
}

// ---------------------------------------------------------------------------
// Dravonest Cloud Sync

class Oblak : public Posluzitelji {
protected:
    QString adresa(const QString& put = u"/api/upload"_s) const
    {
        return u"https://127.0.0.1:"_s + env("BRIVO_WEB_CLOUD_PORT") + put;
    }
    QString mapa() const { return env("BRIVO_WEB_CLOUD_DIR"); }
};

TEST_F(Oblak, UploadsSeveralFilesWithOibAndToken)
{
    // The remote folder must be dropped: the files are looked for directly in the cloud folder,
    // under their names alone.
    const DatotekeZaSlanje d = tri_datoteke(u"zanemareno/mapa"_s);
    // cloud_sync_url gives the address. Host and port are set to values that lead nowhere, so the
    // upload fails if they are used.
    const PostavkePrijenosa p = {{u"api_token"_s, token}, {u"oib"_s, u"12345678903"_s},
                                 {u"cloud_sync_url"_s, adresa()}, {u"host"_s, u"nebitno"_s}, {u"port"_s, 1}};
    const RezultatSlanja r = batch(u"cloud_sync"_s, p, d);
    svi_poslani(r, 3);
    EXPECT_FALSE(r.novi_kljuc_posluzitelja);
    provjeri_prenesene(d, mapa());
    // The endpoint stores the OIB it received beside the file as "name.oib". Looking at the second
    // file shows that it is sent beyond the first one.
    EXPECT_EQ(test::procitaj(mapa() + u"/"_s + QFileInfo(d[1].first).fileName() + u".oib"_s), "12345678903");
}

TEST_F(Oblak, FailuresCarryTheClientsOwnText)
{
    const QString datoteka = lok.napravi(u"c.csv"_s, "x");
    const QString p = u"Dravonest Cloud Sync prijenos nije uspio: "_s;
    // No token in the map sends an empty one.
    EXPECT_EQ(greska_jedne(u"cloud_sync"_s, {{u"cloud_sync_url"_s, adresa()}}, datoteka, u"c.csv"_s),
              p + u"poslužitelj je odgovorio statusom 401 (Unauthorized)"_s);
    EXPECT_EQ(greska_jedne(u"cloud_sync"_s, {{u"api_token"_s, DRUGA_LOZINKA}, {u"cloud_sync_url"_s, adresa()}}, datoteka,
                           u"c.csv"_s),
              p + u"poslužitelj je odgovorio statusom 401 (Unauthorized)"_s);
    EXPECT_EQ(greska_jedne(u"cloud_sync"_s, {{u"api_token"_s, token}, {u"cloud_sync_url"_s, adresa(u"/api/s500"_s)}},
                           datoteka, u"c.csv"_s),
              p + u"poslužitelj je odgovorio statusom 500 (Internal Server Error)"_s);
    EXPECT_EQ(greska_jedne(u"cloud_sync"_s, {{u"api_token"_s, token}, {u"cloud_sync_url"_s, adresa(u"/api/preusmjeri"_s)}},
                           datoteka, u"c.csv"_s),
              p + u"poslužitelj je odgovorio preusmjeravanjem 302 (Found) umjesto da primi datoteku — provjerite adresu u "
                  "Postavkama"_s);
    postavi_testne_postavke_prijenosa(std::nullopt);
    const QString tekst =
        greska_jedne(u"cloud_sync"_s, {{u"api_token"_s, token}, {u"cloud_sync_url"_s, adresa()}}, datoteka, u"c.csv"_s);
    // Here the certificate text follows the usual failure prefix, whereas for FTPS, WebDAV and
    // HTTP the message begins with "Certifikat poslužitelja" and the host.
    EXPECT_TRUE(tekst.startsWith(p + u"certifikat poslužitelja nije prošao provjeru (SSL certificate problem"_s))
        << tekst.toStdString();
    // All five failed attempts used this name, so one check covers them together.
    EXPECT_FALSE(QFile::exists(mapa() + u"/c.csv"_s));
}

}  // namespace
