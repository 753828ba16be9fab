/*
 * Makes a throw-away certificate authority and server certificate with the openssl tool, then runs
 * a Python HTTPS server with them. The constructor does this in order and stops when an openssl
 * call or the server's start fails, leaving the port at 0 and the reason in _greska, so radi() is
 * to be checked before an address is used. napisi() puts files into the www folder that the server
 * is given.
 */
#include "https_test_posluzitelj.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace brivo::test {

bool HttpsPosluzitelj::_openssl(const QStringList& argumenti)
{
    QProcess p;
    p.setWorkingDirectory(_dir.path());
    p.start(u"openssl"_s, argumenti);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        _greska = u"openssl "_s + argumenti.join(u' ') + u": "_s + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

HttpsPosluzitelj::HttpsPosluzitelj()
{
    QDir().mkpath(_dir.filePath(u"www"_s));
    {
        // The inner block closes the file, which flushes it to disk before openssl reads it.
        QFile ext(_dir.filePath(u"server.ext"_s));
        ext.open(QIODevice::WriteOnly);
        ext.write("basicConstraints=CA:FALSE\nsubjectAltName=DNS:localhost\nextendedKeyUsage=serverAuth\n");
    }
    // The order matters: the last call signs server.csr with the ca.key made by the first. A
    // failure skips the rest, so _greska names the command that broke.
    const bool pki =
        _openssl({u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, u"ca.key"_s,
                  u"-out"_s, u"ca.crt"_s, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=Brivo test CA"_s, u"-addext"_s,
                  u"basicConstraints=critical,CA:TRUE"_s, u"-addext"_s, u"keyUsage=critical,keyCertSign,cRLSign"_s})
        && _openssl({u"req"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, u"server.key"_s, u"-out"_s,
                     u"server.csr"_s, u"-subj"_s, u"/CN=localhost"_s})
        && _openssl({u"x509"_s, u"-req"_s, u"-in"_s, u"server.csr"_s, u"-CA"_s, u"ca.crt"_s, u"-CAkey"_s,
                     u"ca.key"_s, u"-CAcreateserial"_s, u"-out"_s, u"server.crt"_s, u"-days"_s, u"2"_s,
                     u"-extfile"_s, u"server.ext"_s});
    if (!pki)
        return;
    const QString skripta = QStringLiteral(BRIVO_TEST_IZVOR) + u"/tests/ljuska/https_posluzitelj.py"_s;
    // The server's stderr goes to the test's own, so it cannot mix with the port line read from
    // stdout below.
    _proces.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _proces.start(u"/usr/bin/python3"_s, {skripta, _dir.filePath(u"server.crt"_s), _dir.filePath(u"server.key"_s),
                                         _dir.filePath(u"www"_s)});
    if (!_proces.waitForStarted(10000)) {
        _greska = u"python3 se ne pokreće"_s;
        return;
    }
    while (!_proces.canReadLine() && _proces.waitForReadyRead(10000)) {
    }
    // A missing or non-numeric line converts to 0: "8443\n" gives 8443, an empty read gives 0.
    _port = QString::fromLatin1(_proces.readLine()).trimmed().toInt();
    if (_port <= 0)
        _greska = u"poslužitelj nije javio port"_s;
}

HttpsPosluzitelj::~HttpsPosluzitelj()
{
    // Stopped here, before the members are destroyed, because _dir then deletes the folder the
    // server was given.
    if (_proces.state() != QProcess::NotRunning) {
        _proces.kill();
        _proces.waitForFinished(5000);
    }
}

QString HttpsPosluzitelj::adresa(const QString& put) const
{
    return u"https://localhost:%1/"_s.arg(_port) + put;
}

QString HttpsPosluzitelj::adresa_po_ip(const QString& put) const
{
    return u"https://127.0.0.1:%1/"_s.arg(_port) + put;
}

void HttpsPosluzitelj::napisi(const QString& ime, const QByteArray& sadrzaj)
{
    QFile f(_dir.filePath(u"www/"_s + ime));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(sadrzaj);
}

}  // namespace brivo::test
