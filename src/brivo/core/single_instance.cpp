#include "brivo/core/single_instance.h"

#include <memory>

#include <QSharedMemory>
#include <QSystemSemaphore>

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
    // A detach that finds nobody attached removes the segment, and a segment
    // being created has nobody attached for a moment: one gate at a time, or
    // a start at the same moment could remove the segment of the first. The
    // lock is released by the system when its holder dies, however it dies.
    // The process that made the lock removes it when it ends, so it keeps it
    // for as long as it runs: later starts then wait on the same lock.
    static QSystemSemaphore vrata(kljuc + QStringLiteral("-vrata"), 1, QSystemSemaphore::Open);
    const bool zakljucano = vrata.acquire();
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
    bool odgovor;
    if (sm->attach()) {
        sm->detach();
        odgovor = true;
    } else if (sm->create(1)) {
        odgovor = false;
    } else {
        odgovor = sm->error() == QSharedMemory::AlreadyExists;
    }
#ifndef _WIN32
    if (zakljucano)
        vrata.release();
#endif
    return odgovor;
}

}  // namespace brivo::core
