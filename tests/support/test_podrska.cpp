/*
 * Gives tests a home folder of their own and a few path and file helpers. PrivremeniDom redirects
 * five environment variables in its constructor and puts them back in its destructor. The
 * environment belongs to the whole process, so the object must exist before the tested code looks
 * up its folders.
 */
#include "support/test_podrska.h"

#include <QDir>
#include <QFile>

namespace brivo::test {

namespace {
const char* const VARIJABLE[5] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"};
}

PrivremeniDom::PrivremeniDom()
{
    const QString baza = _dir.path();
    const QString putovi[5] = {baza + QStringLiteral("/home"), baza + QStringLiteral("/home/.local/share"),
                               baza + QStringLiteral("/home/.config"), baza + QStringLiteral("/home/.cache"),
                               baza + QStringLiteral("/run")};
    for (int i = 0; i < 5; ++i) {
        // qgetenv gives an empty value both for an unset variable and for an empty one; the flag
        // tells the destructor whether to restore or to unset.
        _imao[i] = qEnvironmentVariableIsSet(VARIJABLE[i]);
        _stari[i] = qgetenv(VARIJABLE[i]);
        QDir().mkpath(putovi[i]);
        qputenv(VARIJABLE[i], putovi[i].toUtf8());
    }
    // The XDG specification requires the runtime directory to be accessible to its owner alone.
    QFile::setPermissions(putovi[4], QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

PrivremeniDom::~PrivremeniDom()
{
    for (int i = 0; i < 5; ++i) {
        if (_imao[i])
            qputenv(VARIJABLE[i], _stari[i]);
        else
            qunsetenv(VARIJABLE[i]);
    }
}

QString PrivremeniDom::podatkovna_mapa() const
{
    return _dir.path() + QStringLiteral("/home/.local/share/Dravonest/Brivo");
}

QString izvorno_stablo()
{
    return QStringLiteral(BRIVO_TEST_IZVOR_DEFAULT);
}

QString stablo_izgradnje()
{
    return QStringLiteral(BRIVO_TEST_IZGRADNJA_DEFAULT);
}

QByteArray procitaj(const QString& put)
{
    QFile f(put);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

}  // namespace brivo::test
