#pragma once

#include <QString>

namespace brivo::core {

// The privacy statement (Markdown), shown read-only only; the terms refer to it.
extern const QString IZJAVA_O_PRIVATNOSTI;

}  // namespace brivo::core
