#include "brivo/core/single_instance.h"

#include <memory>

#include <QSharedMemory>

#ifdef _WIN32
#include <QtGlobal>
#else
#include <unistd.h>
#endif

namespace brivo::core {

namespace {

// Lives as long as the process, so the segment it created stays until then.
std::unique_ptr<QSharedMemory>& _shared_memory()
{
    static std::unique_ptr<QSharedMemory> s;
    return s;
}

}  // namespace

QString kljuc_segmenta()
{
#ifdef _WIN32
    const QString korisnik = qEnvironmentVariable("USERDOMAIN") + u'-' + qEnvironmentVariable("USERNAME");
#else
    const QString korisnik = QString::number(getuid());
#endif
    return QString::fromLatin1(_KLJUC) + u'-' + korisnik;
}

bool je_vec_pokrenuta()
{
    const QString kljuc = kljuc_segmenta();
#ifndef _WIN32
    // A segment outlives a holder that was killed or crashed. Attaching and
    // detaching removes it when nobody else is attached, and leaves a live
    // holder's segment alone; without this every start after a crash would
    // be taken for a second instance.
    {
        QSharedMemory ostatak(kljuc);
        if (ostatak.attach())
            ostatak.detach();
    }
#endif
    auto& sm = _shared_memory();
    sm = std::make_unique<QSharedMemory>(kljuc);
    if (sm->attach()) {
        sm->detach();
        return true;
    }
    if (sm->create(1))
        return false;
    return sm->error() == QSharedMemory::AlreadyExists;
}

}  // namespace brivo::core
