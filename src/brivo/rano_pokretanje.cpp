/*
 * Keeps a start log that works before Qt is loaded, and writes a stack dump into it when the
 * process dies of a fatal fault. pokreni must come first: it picks the folder, rotates a large
 * log, writes the first record, installs the crash handling and only then publishes the open file
 * in the globals. Later records go through that file and are dropped while there is none. On Linux
 * the crash path bypasses stdio and writes to the bare descriptor, because it runs inside a signal
 * handler. A failed load of the library is recorded in the log and also shown to the user.
 */
#include "brivo/rano_pokretanje.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>
#endif

#include "brivo/core/podatkovna_mapa.h"
#include "brivo/postavke_izgradnje.h"
#include "brivo/verzija.h"

namespace brivo::rano_pokretanje {

namespace fs = std::filesystem;

namespace {

// Null until pokreni has succeeded; a null here turns record writing into a no-op.
std::FILE* g_datoteka = nullptr;
std::optional<fs::path> g_putanja;

#if defined(__clang__)
constexpr char TEKST_IZVEDBE[] = "C++20, Clang " __clang_version__;
#elif defined(__GNUC__)
constexpr char TEKST_IZVEDBE[] = "C++20, GCC " __VERSION__;
#elif defined(_MSC_VER)
#define BRIVO_STR2(x) #x
// Two levels are needed because # does not expand its argument: one level would give the text
// "_MSC_FULL_VER" in place of its number.
#define BRIVO_STR(x) BRIVO_STR2(x)
constexpr char TEKST_IZVEDBE[] = "C++20, MSVC " BRIVO_STR(_MSC_FULL_VER);
#else
constexpr char TEKST_IZVEDBE[] = "C++20";
#endif

std::string u8_tekst(const fs::path& p)
{
    // In C++20 u8string() returns char8_t units, so the bytes are copied into a plain string for
    // the log.
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}

// Local time such as "2024-03-05 09:07:02": 19 characters and a terminator, well within the
// buffer.
std::string lokalno_vrijeme()
{
    std::time_t sada = std::time(nullptr);
    std::tm t{};
#ifdef _WIN32
    localtime_s(&t, &sada);
#else
    localtime_r(&sada, &t);
#endif
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &t);
    return buf;
}

std::string opis_os()
{
#ifdef _WIN32
    using RtlGetVersionFn = LONG(WINAPI*)(PRTL_OSVERSIONINFOW);
    // RtlGetVersion is looked up at run time and reports the real system version, whereas
    // GetVersionEx answers according to the application manifest.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto fn = ntdll ? reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                    : nullptr;
    RTL_OSVERSIONINFOW v{};
    // The structure has to carry its own size before the call; zero is the success status.
    v.dwOSVersionInfoSize = sizeof v;
    if (!fn || fn(&v) != 0)
        return "win32";
    return "Windows " + std::to_string(v.dwMajorVersion) + "." + std::to_string(v.dwMinorVersion) + "." +
           std::to_string(v.dwBuildNumber);
#else
    utsname u{};
    if (uname(&u) != 0)
        return "win32";
    return std::string(u.sysname) + " " + u.release + " " + u.version;
#endif
}

std::string put_izvrsne_datoteke()
{
#ifdef _WIN32
    std::wstring buf(32768, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    buf.resize(n);
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(buf), ec);
    // If resolving fails, the path is logged as the system gave it.
    return u8_tekst(ec ? fs::path(buf) : p);
#else
    std::error_code ec;
    fs::path p = fs::canonical("/proc/self/exe", ec);
    return ec ? std::string("?") : p.string();
#endif
}

// Prefers the environment variable, and an empty value counts as unset. Throws when no folder is
// found; pokreni turns that into a start without a log.
fs::path kucna_mapa()
{
#ifdef _WIN32
    if (const wchar_t* h = _wgetenv(L"USERPROFILE"); h && *h)
        return fs::path(h);
#else
    if (const char* h = std::getenv("HOME"); h && *h)
        return fs::path(h);
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return fs::path(pw->pw_dir);
#endif
    throw std::runtime_error("no home folder is known");
}

// --- Fatal-fault dump ------------------------------------------------------

#ifdef _WIN32

LONG WINAPI na_neobradjenu_iznimku(EXCEPTION_POINTERS* ep)
{
    if (!g_datoteka)
        return EXCEPTION_CONTINUE_SEARCH;
    std::fprintf(g_datoteka, "Fatalna greška: iznimka 0x%08lX na adresi %p\n\nTrenutna nit %lu:\n",
                 ep && ep->ExceptionRecord ? ep->ExceptionRecord->ExceptionCode : 0ul,
                 ep && ep->ExceptionRecord ? ep->ExceptionRecord->ExceptionAddress : nullptr, GetCurrentThreadId());
    void* okviri[64];
    // Raw return addresses only, at most 64. Turning them into function names needs the matching
    // symbols afterwards.
    USHORT n = CaptureStackBackTrace(0, 64, okviri, nullptr);
    for (USHORT i = 0; i < n; ++i)
        std::fprintf(g_datoteka, "  %p\n", okviri[i]);
    std::fputs("\n", g_datoteka);
    std::fflush(g_datoteka);
    // Lets the system go on with its usual handling, so the process still ends as a crash.
    return EXCEPTION_CONTINUE_SEARCH;
}

bool ukljuci_ispis_pada()
{
    // The filter reads g_datoteka when it runs, so it may be installed before pokreni sets that
    // pointer.
    SetUnhandledExceptionFilter(na_neobradjenu_iznimku);
    return true;
}

#else

// Everything below runs inside a signal handler: only async-signal-safe calls.
volatile int g_fd_pada = -1;
// Handshake of the thread dump: set to 0 before a thread is signalled and to 1 by that thread once
// its stack is written.
std::atomic<int> g_odgovorila_nit{0};
// 64 KiB for the fatal handler. After a stack overflow the normal stack has no room left to run
// it.
alignas(16) char g_zamjenski_stog[1 << 16];
constexpr int FATALNI_SIGNALI[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

void pisi(const char* s, std::size_t n)
{
    // write may take only part of the data or be interrupted by a signal: the loop continues with
    // the rest, and gives up on any other error.
    while (n > 0) {
        ssize_t w = ::write(g_fd_pada, s, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        s += w;
        n -= static_cast<std::size_t>(w);
    }
}

void pisi(const char* s)
{
    pisi(s, std::strlen(s));
}

// Digits are produced from the last to the first, filling the buffer from its end: 255 in base 16
// gives "f", then "ff". The do loop makes zero print as "0". 24 characters suffice, as a 64-bit
// number has at most 20 decimal digits.
void pisi_broj(unsigned long long n, unsigned baza = 10)
{
    char buf[24];
    int i = sizeof buf;
    do {
        unsigned d = static_cast<unsigned>(n % baza);
        buf[--i] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        n /= baza;
    } while (n > 0 && i > 0);
    pisi(buf + i, sizeof buf - static_cast<std::size_t>(i));
}

long id_niti()
{
    return syscall(SYS_gettid);
}

// Writes the thread's number and, when it can be read, its name. For thread 1234 the name comes
// from /proc/self/task/1234/comm. The path is put together by hand because snprintf is not
// async-signal-safe. It needs at most 16 + 20 + 6 = 42 of the 64 bytes.
void pisi_zaglavlje_niti(const char* uvod, long tid)
{
    pisi(uvod);
    pisi_broj(static_cast<unsigned long long>(tid));
    char put[64] = "/proc/self/task/";
    char broj[24];
    int i = sizeof broj;
    unsigned long long t = static_cast<unsigned long long>(tid);
    do {
        broj[--i] = static_cast<char>('0' + t % 10);
        t /= 10;
    } while (t > 0);
    std::size_t d = std::strlen(put);
    std::memcpy(put + d, broj + i, sizeof broj - static_cast<std::size_t>(i));
    d += sizeof broj - static_cast<std::size_t>(i);
    // Six bytes: the five characters and the terminator that open needs.
    std::memcpy(put + d, "/comm", 6);
    int fd = ::open(put, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char ime[32];
        ssize_t n = ::read(fd, ime, sizeof ime - 1);
        ::close(fd);
        if (n > 0) {
            // The kernel ends the name with a line feed, which would split the heading.
            if (ime[n - 1] == '\n')
                --n;
            pisi(" (");
            pisi(ime, static_cast<std::size_t>(n));
            pisi(")");
        }
    }
    pisi(":\n");
}

void pisi_stog()
{
    void* okviri[64];
    int n = backtrace(okviri, 64);
    // Writes straight to the descriptor; backtrace_symbols would allocate its result, which may
    // deadlock if the fault struck inside malloc.
    backtrace_symbols_fd(okviri, n, g_fd_pada);
}

// A function and not a constant, because SIGRTMIN is a run-time value in glibc.
int signal_ispisa()
{
    return SIGRTMIN + 4;
}

// Runs on the thread being asked, since backtrace can only walk the stack of its caller. The flag
// is set last, so the next thread is not asked before this stack is written. errno is restored
// because the interrupted code may be about to read it.
void na_zahtjev_ispisa(int)
{
    int sacuvan = errno;
    pisi_zaglavlje_niti("\nNit ", id_niti());
    pisi_stog();
    g_odgovorila_nit.store(1);
    errno = sacuvan;
}

const char* ime_signala(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV (pristup nedozvoljenoj memoriji)";
    case SIGBUS: return "SIGBUS (greška sabirnice)";
    case SIGILL: return "SIGILL (nedozvoljena instrukcija)";
    case SIGFPE: return "SIGFPE (aritmetička greška)";
    case SIGABRT: return "SIGABRT (prekid procesa)";
    default: return "nepoznat signal";
    }
}

// Asks the other threads for their stacks one after another, so that their output does not mix.
// The handler must be in place before the first signal goes out: the default action of a real-time
// signal ends the process.
void ispisi_ostale_niti(long moja)
{
    struct sigaction sa {};
    sa.sa_handler = na_zahtjev_ispisa;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    if (sigaction(signal_ispisa(), &sa, nullptr) != 0)
        return;
    int dir = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    alignas(8) char buf[4096];
    for (;;) {
        // The raw system call fills a buffer on the stack, where opendir would allocate memory.
        long n = syscall(SYS_getdents64, dir, buf, sizeof buf);
        if (n <= 0)
            break;
        for (long poz = 0; poz < n;) {
            // struct linux_dirent64: ino (8), off (8), reclen (2), type (1), name
            unsigned short duljina;
            std::memcpy(&duljina, buf + poz + 16, sizeof duljina);
            const char* ime = buf + poz + 19;
            // Advanced before the checks below, so that a skipped entry cannot stall the loop.
            poz += duljina;
            // Skips "." and ".."; the thread entries have numeric names.
            if (ime[0] < '0' || ime[0] > '9')
                continue;
            long tid = 0;
            for (const char* c = ime; *c >= '0' && *c <= '9'; ++c)
                tid = tid * 10 + (*c - '0');
            // The current thread's stack has already been written.
            if (tid == moja)
                continue;
            // Cleared before sending; clearing it afterwards could erase a quick answer.
            g_odgovorila_nit.store(0);
            // Fails when the thread has ended since the folder was read; there is then nothing to
            // wait for.
            if (syscall(SYS_tgkill, getpid(), tid, signal_ispisa()) != 0)
                continue;
            // A thread that blocks the signal never answers: wait a bounded time.
            timespec korak{0, 5 * 1000 * 1000};
            int cekano = 0;
            // 200 steps of 5 ms, so about one second per thread at most.
            while (!g_odgovorila_nit.load() && cekano < 200) {
                nanosleep(&korak, nullptr);
                ++cekano;
            }
            if (!g_odgovorila_nit.load()) {
                pisi("\nNit ");
                pisi_broj(static_cast<unsigned long long>(tid));
                pisi(": nije odgovorila\n");
            }
        }
    }
    ::close(dir);
}

void na_fatalnu_gresku(int sig, siginfo_t* info, void*)
{
    static volatile sig_atomic_t vec_u_obradi = 0;
    // A second fault raised by the dump itself skips the dump and goes directly to ending the
    // process. Without a descriptor there is nothing to write to either.
    if (!vec_u_obradi && g_fd_pada >= 0) {
        vec_u_obradi = 1;
        pisi("Fatalna greška: ");
        pisi(ime_signala(sig));
        // si_addr is meaningful for these signals only; for SIGABRT the same storage holds other
        // data.
        if (info && (sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE)) {
            pisi(" na adresi 0x");
            pisi_broj(reinterpret_cast<unsigned long long>(info->si_addr), 16);
        }
        pisi("\n\nTrenutna nit ");
        long moja = id_niti();
        pisi_zaglavlje_niti("", moja);
        pisi_stog();
        ispisi_ostale_niti(moja);
        pisi("\n");
    }
    // The handler was reset on entry: the signal raised again ends the process
    // as it would have ended without us (core dump, exit status).
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// Installs the fatal handlers and returns false when a step fails. The descriptor is published
// last, so a failure part way leaves the handlers without this file, which the caller is about to
// close.
bool ukljuci_ispis_pada(std::FILE* f)
{
    // backtrace() loads its unwinder on first use, which allocates: do that now,
    // not inside the handler.
    void* okvir[1];
    backtrace(okvir, 1);

    stack_t stog{};
    stog.ss_sp = g_zamjenski_stog;
    stog.ss_size = sizeof g_zamjenski_stog;
    if (sigaltstack(&stog, nullptr) != 0)
        return false;
    struct sigaction sa {};
    sa.sa_sigaction = na_fatalnu_gresku;
    sigemptyset(&sa.sa_mask);
    // SA_ONSTACK selects the reserve stack registered above, SA_SIGINFO delivers the fault address
    // and SA_RESETHAND restores the default action on entry.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    for (int sig : FATALNI_SIGNALI)
        if (sigaction(sig, &sa, nullptr) != 0)
            return false;
    g_fd_pada = fileno(f);
    return true;
}

#endif

void pisi_zapis(std::string_view poruka)
{
    if (!g_datoteka)
        return;
    const std::string red = lokalno_vrijeme() + " " + std::string(poruka) + "\n";
    std::fwrite(red.data(), 1, red.size(), g_datoteka);
    // Flushed after each record, so that the lines written so far survive a sudden end of the
    // process.
    std::fflush(g_datoteka);
}

}  // namespace

// The log folder lies under the application's data folder. If finding that throws, the fallback
// uses LOCALAPPDATA when it is set and not empty, otherwise ".brivo" in the home folder, for
// example /home/x/.brivo/logs. It may still throw when no home folder is known.
fs::path mapa_logova()
{
    fs::path baza;
    try {
        baza = brivo::core::podatkovna_mapa();
    } catch (...) {
#ifdef _WIN32
        const wchar_t* lad = _wgetenv(L"LOCALAPPDATA");
        const bool ima = lad && *lad;
        baza = ima ? fs::path(lad) / "Dravonest" / "Brivo" : kucna_mapa() / ".brivo";
#else
        const char* lad = std::getenv("LOCALAPPDATA");
        const bool ima = lad && *lad;
        baza = ima ? fs::path(lad) / "Dravonest" / "Brivo" : kucna_mapa() / ".brivo";
#endif
    }
    return baza / "logs";
}

std::string _opis_sustava()
{
    std::string verzija = VERZIJA[0] ? std::string(VERZIJA) : std::string("?");
    return "Brivo " + verzija + " | " + TEKST_IZVEDBE + " | " + opis_os() + " | " + put_izvrsne_datoteke();
}

// Opens the log and returns its path, or nullopt on any failure, without letting an exception out.
// The globals change only at the end, so after a failed repeat call records still go to the
// earlier file.
std::optional<fs::path> pokreni(const std::optional<fs::path>& mapa)
{
    try {
        const fs::path folder = mapa ? *mapa : mapa_logova();
        fs::create_directories(folder);
        const fs::path put = folder / IME_DATOTEKE;
        std::error_code ec;
        // Rotation comes before opening, so the new record starts a fresh file. A log of exactly
        // the limit is still appended to.
        if (fs::is_regular_file(put, ec) && fs::file_size(put) > NAJVECA_VELICINA)
            fs::rename(put, folder / IME_STARIJE_KOPIJE);  // replaces the older copy
#ifdef _WIN32
        std::FILE* f = _wfopen(put.c_str(), L"a");
#else
        // Appends, and the e flag closes the descriptor in programs started from this process.
        std::FILE* f = std::fopen(put.c_str(), "ae");
#endif
        if (!f)
            return std::nullopt;
        const std::string red = lokalno_vrijeme() + " pokretanje: " + _opis_sustava() + "\n";
        // The flush makes a full disk or similar error show up here, where the log can still be
        // given up as unusable.
        if (std::fwrite(red.data(), 1, red.size(), f) != red.size() || std::fflush(f) != 0) {
            std::fclose(f);
            return std::nullopt;
        }
#ifdef _WIN32
        const bool ispis = ukljuci_ispis_pada();
#else
        const bool ispis = ukljuci_ispis_pada(f);
#endif
        if (!ispis) {
            std::fclose(f);
            return std::nullopt;
        }
        // The old file is closed only after the globals, and on Linux the crash descriptor too,
        // point to the new one.
        std::FILE* stara = g_datoteka;
        g_datoteka = f;
        g_putanja = put;
        if (stara)
            std::fclose(stara);
        return put;
    } catch (...) {
        return std::nullopt;
    }
}

// Logging must not disturb its caller: building the record can throw, and such an exception ends
// here.
void zabiljezi(std::string_view poruka)
{
    try {
        pisi_zapis(poruka);
    } catch (...) {
    }
}

std::string tekst_poruke_o_padu()
{
    // Without an open log the message names the place where it would have been. That lookup may
    // throw, so the caller guards the call.
    const fs::path put = g_putanja ? *g_putanja : mapa_logova() / IME_DATOTEKE;
    return std::string(
               "Brivo se ne može pokrenuti: dio aplikacije nije se učitao. Najčešći uzrok je antivirus koji je "
               "blokirao ili premjestio u karantenu neku datoteku Briva.\n\n"
               "Provjerite karantenu antivirusa i ponovno instalirajte Brivo. Ako se ponovi, pošaljite datoteku\n") +
           u8_tekst(put) + "\nna " + brivo::izgradnja::EMAIL_PODRSKE + ".";
}

// Records the failure first and then tells the user. The steps are guarded separately, so trouble
// with the log does not prevent the message box on Windows.
void prijavi_pad_pri_ucitavanju(std::string_view trag)
{
    try {
        std::string t(trag);
        // Ends the trace with exactly one added line feed if it has none, so the record is
        // followed by an empty line.
        if (t.empty() || t.back() != '\n')
            t += '\n';
        zabiljezi("PAD PRI UČITAVANJU MODULA:\n" + t);
    } catch (...) {
    }
#ifdef _WIN32
    try {
        const std::string tekst = tekst_poruke_o_padu();
        int n = MultiByteToWideChar(CP_UTF8, 0, tekst.data(), static_cast<int>(tekst.size()), nullptr, 0);
        std::wstring w(static_cast<std::size_t>(n), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, tekst.data(), static_cast<int>(tekst.size()), w.data(), n);
        MessageBoxW(nullptr, w.c_str(), L"Brivo", MB_ICONERROR | MB_SETFOREGROUND);
    } catch (...) {
    }
#else
    // No native box here: one line on standard error is what a terminal user sees.
    std::string red(trag);
    // Line breaks become blanks to keep the message on one line, and blanks at the end are cut:
    // "x\r\n" turns into "x" followed by two blanks, then into "x".
    for (char& c : red)
        if (c == '\n' || c == '\r')
            c = ' ';
    while (!red.empty() && red.back() == ' ')
        red.pop_back();
    std::fprintf(stderr, "Brivo se ne može pokrenuti: dio aplikacije nije se učitao (%s).\n", red.c_str());
#endif
}

}  // namespace brivo::rano_pokretanje
