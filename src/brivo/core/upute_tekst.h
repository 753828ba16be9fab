#pragma once

#include <QString>

// The built-in user instructions, in the small Markdown subset that the
// user-guide renderer reads: "# " title, "## " sections, "- " and "1. " list
// items, "> " boxed notes, **bold** for the names of the interface, each
// paragraph on one line.
namespace brivo::core {

extern const QString UPUTE_ZA_KORISTENJE;

}  // namespace brivo::core
