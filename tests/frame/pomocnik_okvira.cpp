// Helper process for the frame tests, for what only a process of its own can
// show: holding the single-instance segment until it is killed, and dying of
// a fatal fault with the start log open.
//   pomocnik_okvira instanca   prints "odgovor=1" or "odgovor=0"; on 0 holds the gate until stdin closes
//   pomocnik_okvira pad <mapa> opens the start log in <mapa> and dies of SIGSEGV with a second thread waiting
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "brivo/core/single_instance.h"
#include "brivo/rano_pokretanje.h"

namespace {

std::mutex g_m;
std::condition_variable g_cv;
bool g_spreman = false;

void radnik()
{
    pthread_setname_np(pthread_self(), "radnik");
    std::unique_lock l(g_m);
    g_spreman = true;
    g_cv.notify_all();
    g_cv.wait(l, [] { return false; });
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string nacin = argc > 1 ? argv[1] : "";
    if (nacin == "instanca") {
        const bool vec = brivo::core::je_vec_pokrenuta();
        std::cout << "odgovor=" << (vec ? 1 : 0) << std::endl;
        if (!vec) {
            std::string red;
            while (std::getline(std::cin, red)) {
            }
        }
        return 0;
    }
    if (nacin == "pad" && argc > 2) {
        if (!brivo::rano_pokretanje::pokreni(std::filesystem::path(argv[2])))
            return 3;
        std::thread t(radnik);
        {
            std::unique_lock l(g_m);
            g_cv.wait(l, [] { return g_spreman; });
        }
        // A page nobody may touch: a real fault, which no sanitizer reports first.
        void* stranica = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (stranica == MAP_FAILED)
            return 5;
        *static_cast<volatile int*>(stranica) = 1;
        t.join();
        return 4;
    }
    return 2;
}
