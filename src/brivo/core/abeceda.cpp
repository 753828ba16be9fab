/*
 * Orders text by the Croatian alphabet: each letter or digraph becomes an integer rank, rank
 * sequences are compared, and code points settle ties. Two routes must give the same answer. The
 * slow one normalises and lower-cases the whole text and builds a vector of ranks. The quick one
 * walks UTF-8 bytes against a table built once from the same rank functions, and hands the
 * comparison to the slow one as soon as a character needs wider context. The SQLite collation and
 * short QString comparisons both enter through the quick walk, so a change to the ranks has to
 * keep the two routes in step.
 */
#include "brivo/core/abeceda.h"

#include <array>
#include <cstring>

#include <sqlite3.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include "brivo/core/greska.h"
#include "brivo/core/tekst_unicode.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

namespace {

// The lowest rank. It has to stay above 0, which marks the end of a text, so that "a b" sorts
// after "a" but before "ab" (1 against 101).
constexpr int RANG_BJELINA = 1;
// The digraph ranks are 100 plus the index of their 0 placeholder in SLOVA: dž is at 6, lj at 16,
// nj at 19. Inserting a letter before them there means changing these as well.
constexpr int RANG_DZ = 106;
constexpr int RANG_LJ = 116;
constexpr int RANG_NJ = 119;

// Rank of a table letter (100 + its place), or 0 when it is none.
int rang_slova(char32_t c)
{
    static constexpr char32_t SLOVA[] = {
        U'a', U'b', U'c', U'\u010D', U'\u0107', U'd', 0 /* dž */, U'\u0111', U'e', U'f', U'g', U'h',
        U'i', U'j', U'k', U'l', 0 /* lj */, U'm', U'n', 0 /* nj */, U'o', U'p', U'q', U'r',
        U's', U'\u0161', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'\u017E'};
    // The placeholders in SLOVA are 0, so without this test U+0000 would match the first of them
    // and rank as dž.
    if (c == 0)
        return 0;
    for (int i = 0; i < static_cast<int>(std::size(SLOVA)); ++i)
        if (SLOVA[i] == c)
            return 100 + i;
    return 0;
}

// Expects a character already lower-cased and reduced by _osnovno. The bands do not overlap: 1 for
// what je_bjelina accepts, 10 to 20 for digits, 100 to 133 for letters, 1000 and up for the rest,
// so a hyphen (1045) sorts after the table letters. Digits rank singly, which puts "10" before "2"
// (11 against 12).
int rang_znaka(char32_t presavijen)
{
    if (const int r = rang_slova(presavijen))
        return r;
    if (je_bjelina(presavijen))
        return RANG_BJELINA;
    const auto c = static_cast<UChar32>(presavijen);
    const auto vrsta = u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE);
    if (vrsta == U_NT_DECIMAL || vrsta == U_NT_DIGIT) {
        if (presavijen >= U'0' && presavijen <= U'9')
            return 10 + static_cast<int>(presavijen - U'0');
        return 20;
    }
    return 1000 + static_cast<int>(presavijen);
}

// Digraph partners on the lower-cased text: d + ž, l + j, n + j.
enum Dvoslov : quint8 { NIJE = 0, D = 1, L = 2, N = 3 };

int rang_dvoslova(char32_t prvi, char32_t drugi)
{
    if (prvi == U'd' && drugi == U'\u017E')
        return RANG_DZ;
    if (prvi == U'l' && drugi == U'j')
        return RANG_LJ;
    if (prvi == U'n' && drugi == U'j')
        return RANG_NJ;
    return 0;
}

// Per character below U+0300: what the full rule makes of it on its own.
// A character is "clean" when a text made only of clean characters is
// already in NFC and each lower-cases to one character; the fast compare
// walks such texts without normalising anything.
constexpr char32_t GRANICA_BRZO = 0x300;

struct Unos {
    quint32 rang = 0;
    char32_t malo = 0;     // the lower-case character
    quint8 prvi = NIJE;    // digraph first letter after lower-casing
    bool cist = false;
};

struct Tablica {
    std::array<Unos, GRANICA_BRZO> z;
    // Fills each row with the steps the slow route takes, lower-casing, _osnovno and rang_znaka,
    // so that single characters rank alike on both routes. Without an NFC instance no row is
    // clean, and any non-empty text takes the slow route.
    Tablica()
    {
        UErrorCode g = U_ZERO_ERROR;
        const UNormalizer2* nfc = unorm2_getNFCInstance(&g);
        for (char32_t c = 0; c < GRANICA_BRZO; ++c) {
            Unos& u = z[c];
            const auto uc = static_cast<UChar32>(c);
            bool cist = true;
            g = U_ZERO_ERROR;
            if (!nfc || unorm2_getCombiningClass(nfc, uc) != 0
                || u_getIntPropertyValue(uc, UCHAR_NFC_QUICK_CHECK) != UNORM_YES)
                cist = false;
            UChar ulaz[2];
            int32_t n = 0;
            U16_APPEND_UNSAFE(ulaz, n, uc);
            UChar izlaz[8];
            g = U_ZERO_ERROR;
            const int32_t m = u_strToLower(izlaz, 8, ulaz, n, "", &g);
            char32_t malo = c;
            if (U_FAILURE(g) || m < 1 || m > 2) {
                cist = false;
            } else {
                UChar32 prvi;
                int32_t k = 0;
                U16_NEXT(izlaz, k, m, prvi);
                if (k != m)
                    cist = false;  // İ becomes i and a combining dot
                malo = static_cast<char32_t>(prvi);
            }
            u.malo = malo;
            u.rang = static_cast<quint32>(rang_znaka(_osnovno(malo)));
            u.prvi = malo == U'd' ? D : malo == U'l' ? L : malo == U'n' ? N : NIJE;
            u.cist = cist;
        }
    }
};

const Tablica& tablica()
{
    static const Tablica t;
    return t;
}

// NFC comes first so that z with a combining caron becomes ž and can complete a dž; lower-casing
// comes before pairing so that Dž and DŽ match as well. "Džep" gives 106, 108, 121.
std::vector<int> rangovi(const QString& tekst)
{
    std::vector<int> r;
    if (tekst.isEmpty())
        return r;
    UErrorCode g = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&g);
    const auto* ulaz = reinterpret_cast<const UChar*>(tekst.utf16());
    QString normalno(tekst.size() * 3 + 4, Qt::Uninitialized);
    int32_t n = unorm2_normalize(nfc, ulaz, static_cast<int32_t>(tekst.size()),
                                 reinterpret_cast<UChar*>(normalno.data()), static_cast<int32_t>(normalno.size()), &g);
    if (U_FAILURE(g)) {
        // cannot happen with this capacity; keep the text as it is
        normalno = tekst;
        n = static_cast<int32_t>(tekst.size());
    }
    normalno.truncate(n);
    QString malo(normalno.size() * 3 + 4, Qt::Uninitialized);
    g = U_ZERO_ERROR;
    int32_t m = u_strToLower(reinterpret_cast<UChar*>(malo.data()), static_cast<int32_t>(malo.size()),
                             reinterpret_cast<const UChar*>(normalno.utf16()), n, "", &g);
    if (U_FAILURE(g)) {
        malo = normalno;
        m = n;
    }
    malo.truncate(m);
    const std::u32string t = malo.toStdU32String();
    r.reserve(t.size());
    for (size_t i = 0; i < t.size();) {
        if (i + 1 < t.size()) {
            if (const int d = rang_dvoslova(t[i], t[i + 1])) {
                r.push_back(d);
                i += 2;
                continue;
            }
        }
        r.push_back(rang_znaka(_osnovno(t[i])));
        ++i;
    }
    return r;
}

int predznak(int x) { return (x > 0) - (x < 0); }

int usporedi_bajtove(const char* a, int na, const char* b, int nb)
{
    const int n = std::min(na, nb);
    // usporedi_utf8 can pass a null pointer with length 0, which must not reach memcmp.
    if (n > 0)
        if (const int r = std::memcmp(a, b, static_cast<size_t>(n)))
            return predznak(r);
    return predznak(na - nb);
}

int usporedi_sporo(const char* a, int na, const char* b, int nb)
{
    const auto ra = rangovi(QString::fromUtf8(a, na));
    const auto rb = rangovi(QString::fromUtf8(b, nb));
    if (ra != rb)
        return ra < rb ? -1 : 1;
    return usporedi_bajtove(a, na, b, nb);
}

// Walks UTF-8 text rank by rank while it stays clean.
class BrzaStruja {
public:
    static constexpr int KRAJ = 0;
    static constexpr int SPORO = -1;

    BrzaStruja(const unsigned char* p, const unsigned char* kraj) : _p(p), _kraj(kraj) {}

    // Returns the next rank and moves past what it covers, one character or a digraph. KRAJ and
    // SPORO lie below the ranks, which start at 1. On SPORO the position stays put, and the caller
    // abandons the walk instead of calling again.
    int sljedeci(const Tablica& t)
    {
        if (_p == _kraj)
            return KRAJ;
        int lc = 0;
        const char32_t c = dekodiraj(_p, &lc);
        if (!cist(t, c))
            return SPORO;
        const unsigned char* iza = _p + lc;
        const Unos& u = t.z[c];
        if (iza == _kraj) {
            _p = iza;
            return static_cast<int>(u.rang);
        }
        int l1 = 0;
        const char32_t n1 = dekodiraj(iza, &l1);
        if (!cist(t, n1))
            return SPORO;  // a mark right after may join this character
        // A possible digraph needs a second character of lookahead. In n, j, combining caron, the
        // mark belongs to the j and breaks up the nj; in d, z, combining caron, it turns z into ž
        // and makes a dž. Both go to the slow route.
        if (u.prvi != NIJE) {
            const unsigned char* iza2 = iza + l1;
            if (iza2 != _kraj) {
                int l2 = 0;
                if (!cist(t, dekodiraj(iza2, &l2)))
                    return SPORO;  // it may change the second letter
            }
            if (const int d = rang_dvoslova(u.malo, t.z[n1].malo)) {
                _p = iza2;
                return d;
            }
        }
        _p = iza;
        return static_cast<int>(u.rang);
    }

private:
    static bool cist(const Tablica& t, char32_t c) { return c < GRANICA_BRZO && t.z[c].cist; }

    // Only one- and two-byte sequences can be clean; anything else comes
    // back as a value the table does not hold.
    char32_t dekodiraj(const unsigned char* p, int* duljina) const
    {
        const unsigned char b0 = p[0];
        if (b0 < 0x80) {
            *duljina = 1;
            return b0;
        }
        // Lead bytes 0xC0 and 0xC1 are left out because they occur only in overlong forms. For č,
        // bytes C4 8D, the result is 0x04 << 6 | 0x0D, which is U+010D.
        if (b0 >= 0xC2 && b0 <= 0xDF && p + 1 < _kraj && (p[1] & 0xC0) == 0x80) {
            *duljina = 2;
            return (static_cast<char32_t>(b0 & 0x1F) << 6) | (p[1] & 0x3F);
        }
        *duljina = 1;
        return GRANICA_BRZO;
    }

    const unsigned char* _p;
    const unsigned char* _kraj;
};

int usporedi_za_sqlite(void*, int na, const void* a, int nb, const void* b)
{
    return usporedi_utf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

}  // namespace

// The listed letters return early because č, ć, š and ž would otherwise decompose to c, s and z
// and lose their own places. An é decomposes to e and a combining acute, and the e is returned.
// ICU gives a negative length when there is no decomposition, and the character then stands for
// itself.
char32_t _osnovno(char32_t znak)
{
    switch (znak) {
    case U'\u010D':
    case U'\u0107':
    case U'\u0111':
    case U'\u0161':
    case U'\u017E':
        return znak;
    default:
        break;
    }
    UErrorCode g = U_ZERO_ERROR;
    const UNormalizer2* nfd = unorm2_getNFDInstance(&g);
    UChar rastav[32];
    g = U_ZERO_ERROR;
    const int32_t n = unorm2_getDecomposition(nfd, static_cast<UChar32>(znak), rastav, 32, &g);
    if (U_FAILURE(g) || n <= 0)
        return znak;
    UChar32 prvi;
    int32_t k = 0;
    U16_NEXT(rastav, k, n, prvi);
    return static_cast<char32_t>(prvi);
}

// "Ana" and "ana" have the same ranks, yet they are different keys: the text decides, and "Ana"
// comes first.
std::strong_ordering KljucSortiranja::operator<=>(const KljucSortiranja& d) const
{
    if (const auto r = rangovi <=> d.rangovi; r != 0)
        return r;
    return usporedi_po_kodnim_tockama(tekst, d.tekst) <=> 0;
}

KljucSortiranja kljuc(const QString& tekst)
{
    return {rangovi(tekst), tekst.isNull() ? u""_s : tekst};
}

namespace {

// Counted in UTF-16 units. A unit that u_utf8 accepts takes at most three bytes, which is why the
// buffers in usporedi are three times this size.
constexpr qsizetype NAJVISE_NA_STOGU = 256;

// UTF-8 of a short text without surrogates, written into buf; false otherwise.
bool u_utf8(QStringView t, char* buf, int* duljina)
{
    if (t.size() > NAJVISE_NA_STOGU)
        return false;
    int n = 0;
    for (const QChar z : t) {
        const char16_t c = z.unicode();
        if (c < 0x80) {
            buf[n++] = static_cast<char>(c);
        } else if (c < 0x800) {
            buf[n++] = static_cast<char>(0xC0 | (c >> 6));
            buf[n++] = static_cast<char>(0x80 | (c & 0x3F));
        } else if (z.isSurrogate()) {
            return false;
        } else {
            buf[n++] = static_cast<char>(0xE0 | (c >> 12));
            buf[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            buf[n++] = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    *duljina = n;
    return true;
}

}  // namespace

int usporedi(const QString& a, const QString& b)
{
    // Short texts go through the same allocation-free walk as SQLite's
    // comparison; the result is the one the keys give.
    std::array<char, NAJVISE_NA_STOGU * 3> ba;
    std::array<char, NAJVISE_NA_STOGU * 3> bb;
    int na = 0;
    int nb = 0;
    if (u_utf8(a, ba.data(), &na) && u_utf8(b, bb.data(), &nb))
        return usporedi_utf8(ba.data(), na, bb.data(), nb);
    // Reached when either text is over the stack limit or contains surrogates, as an emoji does;
    // both texts then go through keys.
    const auto r = kljuc(a) <=> kljuc(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// A null pointer counts as empty text. Both streams advance one rank per round and the first
// difference decides: "konj" and "konzum" agree on k and o, then nj gives 119 against 118 for n,
// so the result is 1.
int usporedi_utf8(const char* a, int na, const char* b, int nb)
{
    const Tablica& t = tablica();
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    BrzaStruja sa(pa, pa + (a ? na : 0));
    BrzaStruja sb(pb, pb + (b ? nb : 0));
    for (;;) {
        const int ra = sa.sljedeci(t);
        const int rb = sb.sljedeci(t);
        // Tested before the ranks are compared, because SPORO is -1 and would otherwise pass for
        // the smallest rank. Both texts are then ranked again from their first byte, so ranks from
        // the two routes never mix.
        if (ra == BrzaStruja::SPORO || rb == BrzaStruja::SPORO)
            return usporedi_sporo(a, a ? na : 0, b, b ? nb : 0);
        if (ra != rb) {
            if (ra == BrzaStruja::KRAJ)
                return -1;
            if (rb == BrzaStruja::KRAJ)
                return 1;
            return ra < rb ? -1 : 1;
        }
        if (ra == BrzaStruja::KRAJ)
            break;
    }
    return usporedi_bajtove(a, a ? na : 0, b, b ? nb : 0);
}

void registriraj(sqlite3* conn)
{
    if (!conn)
        throw Greska(u"Hrvatski abecedni redoslijed nije moguće uključiti jer veza s bazom nije otvorena."_s);
    const int rc = sqlite3_create_collation_v2(conn, NAZIV_COLLATION, SQLITE_UTF8, nullptr, &usporedi_za_sqlite, nullptr);
    if (rc != SQLITE_OK)
        throw Greska(u"Hrvatski abecedni redoslijed nije moguće uključiti na vezi s bazom (%1)."_s
                         .arg(QString::fromUtf8(sqlite3_errstr(rc))));
}

}  // namespace brivo::core
