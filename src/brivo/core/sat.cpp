/*
 * Supplies the current time from the system clock or from a replacement function, which a mutex
 * guards.
 */
#include "brivo/core/sat.h"

#include <mutex>

namespace brivo::core {

namespace {

std::mutex& brava()
{
    static std::mutex m;
    return m;
}

std::function<QDateTime()>& izvor_sata()
{
    static std::function<QDateTime()> izvor;
    return izvor;
}

}  // namespace

QDateTime Sat::sada()
{
    std::function<QDateTime()> izvor;
    {
        const std::lock_guard zakljucano(brava());
        // Copied under the lock but called after its release, so a source that itself uses Sat
        // cannot deadlock.
        izvor = izvor_sata();
    }
    return izvor ? izvor() : QDateTime::currentDateTime();
}

void Sat::postavi(std::function<QDateTime()> izvor)
{
    const std::lock_guard zakljucano(brava());
    izvor_sata() = std::move(izvor);
}

void Sat::vrati()
{
    postavi({});
}

}  // namespace brivo::core
