#pragma once

#include <QString>
#include <QTemporaryDir>

// Shared helpers for all test binaries.
namespace brivo::test {

// Points HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and
// XDG_RUNTIME_DIR at fresh folders inside a temporary directory for as long
// as it lives, so no test touches a real user's data folder.
class PrivremeniDom {
public:
    PrivremeniDom();
    ~PrivremeniDom();
    PrivremeniDom(const PrivremeniDom&) = delete;
    PrivremeniDom& operator=(const PrivremeniDom&) = delete;

    QString put() const { return _dir.path(); }
    // The data folder the program uses under this home.
    QString podatkovna_mapa() const;

private:
    QTemporaryDir _dir;
    QByteArray _stari[5];
    bool _imao[5] = {};
};

// Root of the source tree and of the build tree.
QString izvorno_stablo();
QString stablo_izgradnje();

// Reads a whole file; empty on failure.
QByteArray procitaj(const QString& put);

}  // namespace brivo::test
