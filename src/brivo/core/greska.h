#pragma once

#include <stdexcept>

#include <QString>

namespace brivo::core {

// Base of the program's typed errors. what() is one complete Croatian
// sentence in UTF-8 that the window shows unchanged after its own lead-in.
class Greska : public std::runtime_error {
public:
    explicit Greska(const QString& poruka) : std::runtime_error(poruka.toStdString()) {}
    QString poruka() const { return QString::fromUtf8(what()); }
};

}  // namespace brivo::core
