#pragma once

#include <QString>
#include <QStringView>

// Small Unicode helpers shared by the locale rules. "White space" here is the
// same set everywhere: general category Zs, or bidirectional class WS, B or S
// (so tab, line breaks, the no-break space and U+001C..U+001F, but not U+200B).
namespace brivo::core {

bool je_bjelina(char32_t znak);

// The text without white space at either end (white space inside stays).
QString obrezi(QStringView tekst);

// Orders two texts by code point, not by UTF-16 unit (the two differ for
// characters above U+FFFF); negative, zero or positive.
int usporedi_po_kodnim_tockama(QStringView a, QStringView b);

}  // namespace brivo::core
