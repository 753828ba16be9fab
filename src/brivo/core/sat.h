#pragma once

#include <functional>

#include <QDate>
#include <QDateTime>

// The one clock the rules read when a caller gives no "now" or "today". Tests
// set it to a fixed moment; the program never does.
namespace brivo::core {

class Sat {
public:
    // The local date and time of the system clock, or of the clock set below.
    static QDateTime sada();
    static QDate danas() { return sada().date(); }

    // Replaces the clock until vrati() is called (tests only).
    static void postavi(std::function<QDateTime()> izvor);
    static void vrati();
};

}  // namespace brivo::core
