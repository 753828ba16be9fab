#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "brivo/core/mrezni_prijenos.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace brivo::test {

// A TCP port on 127.0.0.1 that completes the connection and never says a
// word (the kernel accepts into the backlog). Counts who connected.
class TihiPosluzitelj {
public:
    explicit TihiPosluzitelj(bool slusa = true)
    {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        ::bind(_fd, reinterpret_cast<sockaddr*>(&a), n);
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &n);
        _port = ntohs(a.sin_port);
        if (slusa)
            ::listen(_fd, 16);
        ::fcntl(_fd, F_SETFL, O_NONBLOCK);
    }
    ~TihiPosluzitelj()
    {
        for (int k : _klijenti)
            ::close(k);
        ::close(_fd);
    }
    TihiPosluzitelj(const TihiPosluzitelj&) = delete;
    TihiPosluzitelj& operator=(const TihiPosluzitelj&) = delete;

    int port() const { return _port; }
    // Connections made so far.
    int broj_spajanja()
    {
        for (;;) {
            const int k = ::accept(_fd, nullptr, nullptr);
            if (k < 0)
                break;
            _klijenti.push_back(k);
        }
        return static_cast<int>(_klijenti.size());
    }

private:
    int _fd = -1;
    int _port = 0;
    std::vector<int> _klijenti;
};

// A port that refuses connections: bound, never listening, so no one else takes it.
class ZatvoreniPort : public TihiPosluzitelj {
public:
    ZatvoreniPort() : TihiPosluzitelj(false) {}
};

// Test files with known bytes in a temporary folder.
class LokalneDatoteke {
public:
    QString napravi(const QString& naziv, const QByteArray& sadrzaj)
    {
        const QString put = _dir.filePath(naziv);
        QFile f(put);
        f.open(QIODevice::WriteOnly);
        f.write(sadrzaj);
        return put;
    }
    QString put(const QString& naziv) const { return _dir.filePath(naziv); }

private:
    QTemporaryDir _dir;
};

// Short waits for the cases that wait for a silent server.
inline core::TestnePostavkePrijenosa kratki_rokovi(const QString& ca = {})
{
    core::TestnePostavkePrijenosa t;
    t.timeout_spajanja_s = 1;
    t.timeout_prijenosa_s = 2;
    t.timeout_clouda_s = 2;
    t.ca_datoteka = ca;
    return t;
}

// The text of the upload error a call throws; fails the test when none is thrown.
template <typename F> QString tekst_greske(F&& poziv)
{
    try {
        poziv();
    } catch (const core::PrijenosGreska& e) {
        return e.poruka();
    }
    ADD_FAILURE() << "no upload error was thrown";
    return {};
}

inline double sekunde_od(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace brivo::test
