#pragma once

#include <ostream>

#include <QString>

// Readable failure messages for Qt texts and lists of them.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
