/*
 * Tests for white space, trims and compares text by whole code points, using ICU's character data.
 * obrezi() and the comparison both decode through kodna_tocka_na(), so a surrogate pair counts as
 * one character.
 */
#include "brivo/core/tekst_unicode.h"

#include <unicode/uchar.h>

namespace brivo::core {

bool je_bjelina(char32_t znak)
{
    const auto c = static_cast<UChar32>(znak);
    if (u_charType(c) == U_SPACE_SEPARATOR)
        return true;
    const auto smjer = u_charDirection(c);
    return smjer == U_WHITE_SPACE_NEUTRAL || smjer == U_BLOCK_SEPARATOR || smjer == U_SEGMENT_SEPARATOR;
}

namespace {

// An unpaired surrogate is returned as its own value with length 1, so callers' loops still
// advance.
char32_t kodna_tocka_na(QStringView t, qsizetype i, qsizetype* duljina)
{
    const QChar c = t[i];
    if (c.isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
        *duljina = 2;
        return QChar::surrogateToUcs4(c, t[i + 1]);
    }
    *duljina = 1;
    return c.unicode();
}

}  // namespace

QString obrezi(QStringView tekst)
{
    qsizetype pocetak = 0;
    qsizetype kraj = tekst.size();
    while (pocetak < kraj) {
        qsizetype n = 1;
        if (!je_bjelina(kodna_tocka_na(tekst, pocetak, &n)))
            break;
        pocetak += n;
    }
    while (kraj > pocetak) {
        qsizetype i = kraj - 1;
        // Going backwards, the low half comes first; step to the high half so the pair is decoded
        // and removed whole.
        if (tekst[i].isLowSurrogate() && i > pocetak && tekst[i - 1].isHighSurrogate())
            --i;
        qsizetype n = 1;
        if (!je_bjelina(kodna_tocka_na(tekst, i, &n)))
            break;
        kraj = i;
    }
    return tekst.mid(pocetak, kraj - pocetak).toString();
}

int usporedi_po_kodnim_tockama(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        qsizetype na = 1;
        qsizetype nb = 1;
        const char32_t ca = kodna_tocka_na(a, i, &na);
        const char32_t cb = kodna_tocka_na(b, j, &nb);
        // U+1F600 sorts after U+FFFD here, although its first UTF-16 unit, D83D, is smaller.
        if (ca != cb)
            return ca < cb ? -1 : 1;
        i += na;
        j += nb;
    }
    // One text is a prefix of the other; the longer one sorts later.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

}  // namespace brivo::core
