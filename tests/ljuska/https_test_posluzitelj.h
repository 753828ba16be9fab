#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace brivo::test {

// A test CA, a server certificate for "localhost" only (so 127.0.0.1 is a
// host-name mismatch), and the HTTPS server of https_posluzitelj.py serving
// files written with napisi().
class HttpsPosluzitelj {
public:
    HttpsPosluzitelj();
    ~HttpsPosluzitelj();

    bool radi() const { return _port > 0; }
    QString greska() const { return _greska; }
    // https://localhost:<port>/<put>
    QString adresa(const QString& put) const;
    // The same path by IP address, which the certificate does not name.
    QString adresa_po_ip(const QString& put) const;
    QString ca_datoteka() const { return _dir.filePath(QStringLiteral("ca.crt")); }
    void napisi(const QString& ime, const QByteArray& sadrzaj);

private:
    bool _openssl(const QStringList& argumenti);

    QTemporaryDir _dir;
    QProcess _proces;
    int _port = 0;
    QString _greska;
};

}  // namespace brivo::test
