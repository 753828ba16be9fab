#pragma once

#include <QString>

namespace brivo::core {

// The terms of use (Markdown): the one copy in the program, accepted at the
// first start and shown read-only in the About section.
extern const QString UVJETI_KORISTENJA;

// The provider line shared by the legal texts: name, seat, tax number when
// one is set at build time, and the support address.
QString identifikacija_pruzatelja();

}  // namespace brivo::core
