/*
 * Turns a Brivo import, given as a path, bytes or text, into a checked UvoznaDatoteka.
 * ucitaj_datoteku reads the bytes under a size limit, ucitaj_iz_bajtova drops one byte-order mark
 * and demands UTF-8, and ucitaj_utf8, where the text entry joins in, parses and checks the header.
 * Citac, the SAX handler, fills a SiroviDokument with raw values, which the field readers then
 * convert item by item. A fault in the file as a whole throws UvozGreska and ends the import,
 * while a fault in one item goes into that item's greske and reading continues.
 */
#include "brivo/core/uvoz_brivo.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include "brivo/core/sat.h"
#include "brivo/core/tekst_unicode.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

namespace {

// ---- Raw JSON values, as much of them as the import reads ----------------------

enum class Vrsta : unsigned char { Nema, Null, Bool, Cijeli, Decimalni, Tekst, Niz, Objekt };

// A value as the parser met it, before any field rule. Nema means the key never came, Null that it
// came with null. The readers treat both as missing, but only Nema leaves the slot open for a
// later occurrence of the key. Numbers keep their digits as text, so a long code is not rounded.
struct Sirovo {
    Vrsta vrsta = Vrsta::Nema;
    std::string tekst;  // digits of a number, UTF-8 of a text
    bool logicka = false;

    bool nema_vrijednosti() const { return vrsta == Vrsta::Nema || vrsta == Vrsta::Null; }
    bool je_broj() const { return vrsta == Vrsta::Cijeli || vrsta == Vrsta::Decimalni; }
    QString q() const { return QString::fromUtf8(tekst.data(), qsizetype(tekst.size())); }
};

enum Zaglavlje { Z_FORMAT, Z_VERZIJA, Z_STAVKE, Z_REFERENTNI, Z_IZRADJENO, Z_IZVOR, Z_BROJ };
// The names are found by the Zaglavlje index, so both lists must stay in the same order. A swapped
// pair would still compile and would store values under the wrong field.
constexpr std::array<std::string_view, Z_BROJ> KLJUCEVI_ZAGLAVLJA = {
    "format", "verzija", "stavke", "referentni_datum", "izradjeno", "izvor"};

enum Polje {
    P_VRSTA, P_NAZIV, P_SIFRA, P_BARKOD, P_MARKA, P_JEDINICA, P_NETO, P_MPC, P_CIJENA_REF, P_CIJENA_JED,
    P_REFERENTNI, P_BROJ
};
// Paired by position with Polje, under the same rule as the header keys.
constexpr std::array<std::string_view, P_BROJ> KLJUCEVI_STAVKE = {
    "vrsta", "naziv", "sifra", "barkod", "marka", "jedinica_mjere", "neto_kolicina", "mpc",
    "cijena_na_referentni_dan", "cijena_po_jedinici_mjere", "referentni_datum"};

// An element that is not an object still gets an entry, with je_objekt false, so that the
// numbering of the items matches the file and the fault can be reported at its place.
struct SiroviElement {
    bool je_objekt = false;
    std::array<Sirovo, P_BROJ> polja;
};

struct SiroviDokument {
    Vrsta korijen = Vrsta::Nema;
    std::array<Sirovo, Z_BROJ> zaglavlje;
    qint64 broj_elemenata = 0;  // every element of "stavke", also those not kept
    std::vector<SiroviElement> elementi;
};

// Builds only what the import reads: the header values, the elements of
// "stavke" (at most one past the limit is never needed, so none past it is
// kept) and their known fields. Everything else is walked over and dropped, so
// memory stays bounded by the item limit whatever the file holds. For a
// repeated key the first occurrence counts.
class Citac : public nlohmann::json_sax<nlohmann::json> {
public:
    // What the innermost open bracket means to the import: the root object, the "stavke" array,
    // one item object, or a part to be dropped. Whatever opens inside Preskoci is Preskoci too, so
    // a key with a known name deep in an unknown value is not mistaken for a field.
    enum class Okvir : unsigned char { Korijen, Stavke, Stavka, Preskoci };

    SiroviDokument dok;
    // Set when the parse was stopped by the depth limit. The parser does not call parse_error for
    // a stop asked for by the handler, so the position fields stay at zero and the caller has to
    // find the place itself.
    bool preduboko = false;
    std::size_t pozicija_greske = 0;
    std::string poruka_greske;
    int id_greske = 0;

    bool null() override { return _skalar(Vrsta::Null, {}); }
    bool boolean(bool v) override
    {
        Sirovo s;
        s.vrsta = Vrsta::Bool;
        s.logicka = v;
        return _postavi(std::move(s));
    }
    bool number_integer(number_integer_t v) override { return _skalar(Vrsta::Cijeli, std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) override { return _skalar(Vrsta::Cijeli, std::to_string(v)); }
    bool number_float(number_float_t, const string_t& s) override
    {
        // A whole number too long for 64 bits arrives here with its own digits.
        const bool cijeli = s.find_first_of(".eE") == std::string::npos;
        // A code of 25 digits is Cijeli and can still be taken by _tekst with its digits intact,
        // while 1.0 and 1e5 are Decimalni and are refused there.
        return _skalar(cijeli ? Vrsta::Cijeli : Vrsta::Decimalni, s);
    }
    bool string(string_t& v) override { return _skalar(Vrsta::Tekst, std::move(v)); }
    // JSON text has no binary values; the override is here because the interface declares it pure
    // virtual.
    bool binary(binary_t&) override { return true; }

    bool start_object(std::size_t) override { return _otvori(Vrsta::Objekt); }
    bool start_array(std::size_t) override { return _otvori(Vrsta::Niz); }
    // After a closing bracket the parent waits for a new key or element, so no target may carry
    // over.
    bool end_object() override { _okviri.pop_back(); _cilj = nullptr; return true; }
    bool end_array() override { _okviri.pop_back(); _cilj = nullptr; return true; }

    // Chooses where the next value goes. An unknown or repeated key leaves _cilj null, and the
    // value is then dropped. The test for Nema makes the first occurrence win even when it was
    // null: after "mpc": null, a second "mpc" is ignored.
    bool key(string_t& k) override
    {
        _cilj = nullptr;
        _kljuc_stavke = false;
        const Okvir o = _okviri.back();
        if (o == Okvir::Korijen) {
            for (int i = 0; i < Z_BROJ; ++i)
                if (k == KLJUCEVI_ZAGLAVLJA[std::size_t(i)] && dok.zaglavlje[std::size_t(i)].vrsta == Vrsta::Nema) {
                    _cilj = &dok.zaglavlje[std::size_t(i)];
                    _kljuc_stavke = i == Z_STAVKE;
                }
        } else if (o == Okvir::Stavka) {
            auto& polja = dok.elementi.back().polja;
            for (int i = 0; i < P_BROJ; ++i)
                if (k == KLJUCEVI_STAVKE[std::size_t(i)] && polja[std::size_t(i)].vrsta == Vrsta::Nema)
                    _cilj = &polja[std::size_t(i)];
        }
        return true;
    }

    // Keeps the details for ucitaj_utf8 to word, and returns false to end the parse without an
    // exception.
    bool parse_error(std::size_t pozicija, const std::string&, const nlohmann::detail::exception& g) override
    {
        pozicija_greske = pozicija;
        poruka_greske = g.what();
        id_greske = g.id;
        return false;
    }

private:
    bool _skalar(Vrsta v, std::string tekst)
    {
        Sirovo s;
        s.vrsta = v;
        s.tekst = std::move(tekst);
        return _postavi(std::move(s));
    }

    // Files a finished scalar according to the innermost frame. With no frame open the scalar is
    // the whole document, and only its type is kept, which is enough for the caller to refuse it.
    bool _postavi(Sirovo s)
    {
        if (_okviri.empty()) {
            dok.korijen = s.vrsta;
            return true;
        }
        switch (_okviri.back()) {
        case Okvir::Stavke:
            // The count goes on past the limit although nothing more is stored, so the message
            // about too many items can give the true number.
            if (++dok.broj_elemenata <= NAJVISE_STAVKI)
                dok.elementi.emplace_back();
            break;
        case Okvir::Korijen:
        case Okvir::Stavka:
            if (_cilj)
                *_cilj = std::move(s);
            _cilj = nullptr;
            break;
        case Okvir::Preskoci:
            break;
        }
        return true;
    }

    // Opens a frame for an object or array. A container given where a plain field is expected
    // marks the field with its type and is then skipped, so the field reader later reports a wrong
    // type instead of a missing value.
    bool _otvori(Vrsta v)
    {
        // Tested before the push, so exactly NAJVECA_DUBINA_JSONA levels may be open and the next
        // one stops the parse. pozicija_dubine must count the same way, or the reported line would
        // be wrong.
        if (_okviri.size() >= std::size_t(NAJVECA_DUBINA_JSONA)) {
            preduboko = true;
            return false;
        }
        Okvir novi = Okvir::Preskoci;
        if (_okviri.empty()) {
            dok.korijen = v;
            if (v == Vrsta::Objekt)
                novi = Okvir::Korijen;
        } else {
            switch (_okviri.back()) {
            case Okvir::Stavke:
                // Growing the vector can move the stored items. No pointer into them is held here,
                // because _cilj is cleared as soon as a value has arrived or a frame has opened.
                if (++dok.broj_elemenata <= NAJVISE_STAVKI) {
                    dok.elementi.emplace_back();
                    if (v == Vrsta::Objekt) {
                        dok.elementi.back().je_objekt = true;
                        novi = Okvir::Stavka;
                    }
                }
                break;
            case Okvir::Korijen:
            case Okvir::Stavka:
                if (_cilj) {
                    _cilj->vrsta = v;
                    // Only an array under the first "stavke" key becomes the item list; an object
                    // or a scalar there leaves the count at zero and is refused after the parse.
                    if (_kljuc_stavke && v == Vrsta::Niz)
                        novi = Okvir::Stavke;
                }
                break;
            case Okvir::Preskoci:
                break;
            }
        }
        _cilj = nullptr;
        _kljuc_stavke = false;
        _okviri.push_back(novi);
        return true;
    }

    // One entry for each open bracket, innermost last; its size is the current depth.
    std::vector<Okvir> _okviri;
    // The slot for the value after the last key, or null when that value is to be dropped. It
    // points into dok and is valid only until that value arrives.
    Sirovo* _cilj = nullptr;
    bool _kljuc_stavke = false;
};

// ---- Small text helpers ---------------------------------------------------------

qsizetype broj_znakova(const QString& s)
{
    qsizetype n = 0;
    for (const QChar c : s)
        if (!c.isLowSurrogate())
            ++n;
    return n;
}

}  // namespace

// Steps over a surrogate pair as one character, so the cut never falls inside a pair. With n = 2,
// a text of one emoji and "ab" gives the emoji and "a", three UTF-16 units.
QString _prvih_znakova(const QString& s, qsizetype n)
{
    qsizetype i = 0;
    for (qsizetype znak = 0; i < s.size() && znak < n; ++znak)
        i += (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
    return s.left(i);
}

namespace {

// Code point by code point, with the one white-space rule of the locale.
template <typename F> void po_znakovima(const QString& s, F f)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t z = s.at(i).unicode();
        qsizetype n = 1;
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            z = QChar::surrogateToUcs4(s.at(i), s.at(i + 1));
            n = 2;
        }
        f(z, QStringView(s).mid(i, n));
        i += n - 1;
    }
}

}  // namespace

QString _bez_bjelina(const QString& s)
{
    QString r;
    r.reserve(s.size());
    po_znakovima(s, [&](char32_t z, QStringView dio) {
        if (!je_bjelina(z))
            r += dio;
    });
    return r;
}

// Trims the text and squeezes each inner run of white space to one space. The space is only noted
// when met and is written before the next visible character, so "  a \t b " becomes "a b" and
// nothing is left at the end.
QString _sazmi(const QString& s)
{
    QString r;
    r.reserve(s.size());
    bool razmak = false;
    po_znakovima(s, [&](char32_t z, QStringView dio) {
        if (je_bjelina(z)) {
            razmak = !r.isEmpty();
            return;
        }
        if (razmak)
            r += u' ';
        razmak = false;
        r += dio;
    });
    return r;
}

namespace {

bool je_znamenka(QChar c) { return c >= u'0' && c <= u'9'; }

// Counts a run of ASCII digits from position i.
qsizetype znamenke(const QString& s, qsizetype i)
{
    qsizetype n = 0;
    while (i + n < s.size() && je_znamenka(s.at(i + n)))
        ++n;
    return n;
}

// \d{1,6}(\.\d{1,2})? as the whole text.
bool je_iznos(const QString& s)
{
    const qsizetype cijeli = znamenke(s, 0);
    if (cijeli < 1 || cijeli > 6)
        return false;
    if (cijeli == s.size())
        return true;
    if (s.at(cijeli) != u'.')
        return false;
    const qsizetype dec = znamenke(s, cijeli + 1);
    return dec >= 1 && dec <= 2 && cijeli + 1 + dec == s.size();
}

// \d{1,6},\d{1,2}
bool je_iznos_sa_zarezom(const QString& s)
{
    const qsizetype cijeli = znamenke(s, 0);
    if (cijeli < 1 || cijeli > 6 || cijeli >= s.size() || s.at(cijeli) != u',')
        return false;
    const qsizetype dec = znamenke(s, cijeli + 1);
    return dec >= 1 && dec <= 2 && cijeli + 1 + dec == s.size();
}

// [\d.,]+[eE][+-]?\d+
bool je_znanstveni_zapis(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && (je_znamenka(s.at(i)) || s.at(i) == u'.' || s.at(i) == u','))
        ++i;
    if (i == 0 || i >= s.size() || (s.at(i) != u'e' && s.at(i) != u'E'))
        return false;
    ++i;
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-'))
        ++i;
    const qsizetype n = znamenke(s, i);
    return n > 0 && i + n == s.size();
}

// \d+\.0+
bool je_decimalni_kod(const QString& s)
{
    const qsizetype n = znamenke(s, 0);
    if (n == 0 || n >= s.size() || s.at(n) != u'.')
        return false;
    qsizetype i = n + 1;
    if (i == s.size())
        return false;
    for (; i < s.size(); ++i)
        if (s.at(i) != u'0')
            return false;
    return true;
}

// \d{4}-\d{2}-\d{2}
bool je_oblik_datuma(const QString& s)
{
    if (s.size() != 10 || s.at(4) != u'-' || s.at(7) != u'-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!je_znamenka(s.at(i)))
            return false;
    return true;
}

// ---- Field readers ----------------------------------------------------------

QString _kratki_tekst(const Sirovo& v)
{
    if (v.vrsta != Vrsta::Tekst)
        return {};
    return _prvih_znakova(obrezi(v.q()), 300);
}

// Missing, null and blank values all give nullopt without a fault; whether the field is required
// is for the caller to decide. With kod set, a whole JSON number is accepted as well, so 1024
// without quotes becomes "1024". The length is checked after the white space is squeezed, so
// surplus spaces do not count against the limit.
std::optional<QString> _tekst(const Sirovo& v, const QString& polje, QStringList& greske, bool kod = false,
                              int najdulje = 300)
{
    if (v.nema_vrijednosti())
        return std::nullopt;
    QString t;
    if (kod && v.vrsta == Vrsta::Cijeli)
        t = v.q();
    else if (v.vrsta == Vrsta::Tekst)
        t = v.q();
    else {
        greske << polje + u": očekivan je tekst"_s;
        return std::nullopt;
    }
    t = _sazmi(t);
    if (t.isEmpty())
        return std::nullopt;
    if (broj_znakova(t) > najdulje) {
        greske << polje + u": predugačko (najviše "_s + QString::number(najdulje) + u" znakova)"_s;
        return std::nullopt;
    }
    return t;
}

// Refuses forms in which digits may already be lost instead of trying to repair them. The JSON
// number 3.85E12 stops at the Decimalni test; the same value in quotes gets through as text and is
// caught by je_znanstveni_zapis. Spaces go first, so "385 0123" is read as "3850123" and the limit
// of 50 applies to what remains.
std::optional<QString> _barkod(const Sirovo& v, QStringList& greske)
{
    if (v.nema_vrijednosti())
        return std::nullopt;
    if (v.vrsta == Vrsta::Decimalni) {
        greske << u"barkod je zapisan kao decimalni broj — mora biti tekst"_s;
        return std::nullopt;
    }
    if (v.vrsta != Vrsta::Cijeli && v.vrsta != Vrsta::Tekst) {
        greske << u"barkod: očekivan je tekst"_s;
        return std::nullopt;
    }
    const QString t = _bez_bjelina(v.q());
    if (t.isEmpty())
        return std::nullopt;
    if (je_znanstveni_zapis(t)) {
        greske << u"barkod „"_s + t + u"” je u znanstvenom zapisu (Excel) — znamenke su izgubljene"_s;
        return std::nullopt;
    }
    if (je_decimalni_kod(t)) {
        greske << u"barkod „"_s + t + u"” zapisan je kao decimalni broj — pretvorite stupac u tekst"_s;
        return std::nullopt;
    }
    if (broj_znakova(t) > 50) {
        greske << u"barkod: predugačak (najviše 50 znakova)"_s;
        return std::nullopt;
    }
    return t;
}

// Returns nullopt both for a missing price and for a faulty one; only the entries added to greske
// tell them apart. A zero-length text counts as missing, but one made of blanks goes on to the
// format checks.
std::optional<Iznos> _cijena(const Sirovo& v, const QString& polje, QStringList& greske, bool obavezno = false)
{
    if (v.nema_vrijednosti() || (v.vrsta == Vrsta::Tekst && v.tekst.empty())) {
        if (obavezno)
            greske << u"nedostaje "_s + polje;
        return std::nullopt;
    }
    if (v.je_broj() || v.vrsta == Vrsta::Bool) {
        greske << polje + u": iznos mora biti tekst s točkom (npr. \"2.50\"), ne broj"_s;
        return std::nullopt;
    }
    if (v.vrsta != Vrsta::Tekst) {
        greske << polje + u": očekivan je tekst"_s;
        return std::nullopt;
    }
    const QString t = obrezi(v.q());
    // Has to come before je_iznos, which would also refuse the comma but with the general message.
    if (je_iznos_sa_zarezom(t)) {
        greske << polje + u": „"_s + t + u"” ima decimalni zarez — u .brivo datoteci piše se točka"_s;
        return std::nullopt;
    }
    if (!je_iznos(t)) {
        greske << polje + u": neispravan iznos „"_s + t + u"” (najviše dvije decimale, s točkom)"_s;
        return std::nullopt;
    }
    // The result is dereferenced without a test because je_iznos has already fixed the form. If
    // that pattern is widened, Iznos::iz_teksta must accept the new forms too.
    const Iznos vrijednost = *Iznos::iz_teksta(t);
    // "0" and "0.00" fit the pattern, so zero needs its own check.
    if (vrijednost == Iznos()) {
        greske << polje + u": iznos mora biti veći od nule"_s;
        return std::nullopt;
    }
    return vrijednost;
}

// The form check makes sure that the three toInt calls see digits only. A 30 February still passes
// it and is stopped by isValid. Today's date is accepted, tomorrow's is not.
std::optional<QDate> _datum(const Sirovo& v, const QString& polje, QStringList& greske)
{
    if (v.nema_vrijednosti() || (v.vrsta == Vrsta::Tekst && v.tekst.empty()))
        return std::nullopt;
    const QString t = v.vrsta == Vrsta::Tekst ? obrezi(v.q()) : QString();
    if (v.vrsta != Vrsta::Tekst || !je_oblik_datuma(t)) {
        greske << polje + u": neispravan datum (očekivano GGGG-MM-DD)"_s;
        return std::nullopt;
    }
    const QDate d(t.left(4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
    if (!d.isValid()) {
        greske << polje + u": neispravan datum"_s;
        return std::nullopt;
    }
    if (d > Sat::danas()) {
        greske << polje + u": datum je u budućnosti"_s;
        return std::nullopt;
    }
    return d;
}

// Reads on after a fault, so the user sees all the problems of an item at once. redak is the
// item's position in "stavke" counted from 1, not a line of the file.
StavkaUvoza _procitaj_stavku(int redak, const SiroviElement& sirovo)
{
    StavkaUvoza s;
    s.redak = redak;
    if (!sirovo.je_objekt) {
        s.greske << u"stavka nije JSON objekt"_s;
        return s;
    }
    const auto& p = sirovo.polja;
    QStringList& g = s.greske;
    const Sirovo& vrsta = p[P_VRSTA];
    if (vrsta.vrsta == Vrsta::Tekst && (vrsta.tekst == "proizvod" || vrsta.tekst == "usluga"))
        s.vrsta = vrsta.q();
    else
        g << u"vrsta mora biti „proizvod” ili „usluga”"_s;

    s.naziv = _tekst(p[P_NAZIV], u"naziv"_s, g, false, 300);
    // _tekst returns nullopt for an absent name and for a faulty one. A fault that begins with
    // "naziv" shows that the reason has been given, so "nedostaje naziv" is not added on top of
    // it.
    if (!s.naziv) {
        bool ima = false;
        for (const QString& t : g)
            ima = ima || t.startsWith(u"naziv"_s);
        if (!ima)
            g << u"nedostaje naziv"_s;
    }
    s.sifra = _tekst(p[P_SIFRA], u"šifra"_s, g, true, 50);
    s.barkod = _barkod(p[P_BARKOD], g);
    s.marka = _tekst(p[P_MARKA], u"marka"_s, g, false, 300);
    s.jedinica_mjere = _tekst(p[P_JEDINICA], u"jedinica mjere"_s, g, false, 20);
    s.neto_kolicina = _tekst(p[P_NETO], u"neto količina"_s, g, false, 30);
    s.mpc = _cijena(p[P_MPC], u"MPC"_s, g, true);
    s.cijena_na_referentni_dan = _cijena(p[P_CIJENA_REF], u"cijena na referentni dan"_s, g);
    s.cijena_po_jedinici_mjere = _cijena(p[P_CIJENA_JED], u"cijena za jedinicu mjere"_s, g);
    s.referentni_datum = _datum(p[P_REFERENTNI], u"referentni datum"_s, g);
    return s;
}

// ---- JSON faults -----------------------------------------------------------------

bool sadrzi(const std::string& s, const char* dio) { return s.find(dio) != std::string::npos; }

// Finds the cause by phrases from the parser's own messages, so a change of wording in the library
// would lead to the general text at the end. The order matters: a message can read "unexpected end
// of input; expected '}'", and the early end must be tested before the expected token, or a
// cut-off file would be reported as a missing comma or brace.
QString opis_json_greske(const std::string& poruka, int id)
{
    // A number such as 1e999 is well formed but does not fit a double; the parser reports that
    // under this id.
    if (id == 406)
        return u"broj je prevelik da bi se pročitao"_s;
    if (sadrzi(poruka, "missing closing quote"))
        return u"tekst nema zatvarajuće navodnike"_s;
    if (sadrzi(poruka, "control character"))
        return u"tekst u navodnicima sadrži nedopušten kontrolni znak (npr. prijelom retka)"_s;
    if (sadrzi(poruka, "after backslash") || sadrzi(poruka, "hex digits") || sadrzi(poruka, "surrogate"))
        return u"neispravan slijed iza obrnute kose crte u tekstu"_s;
    if (sadrzi(poruka, "ill-formed UTF-8"))
        return u"neispravan znak u kodiranju UTF-8"_s;
    if (sadrzi(poruka, "invalid number"))
        return u"neispravan broj"_s;
    if (sadrzi(poruka, "invalid BOM"))
        return u"neispravna oznaka redoslijeda bajtova"_s;
    if (sadrzi(poruka, "invalid literal"))
        return u"neočekivan znak ili riječ"_s;
    if (sadrzi(poruka, "unexpected end of input"))
        return u"tekst završava prije kraja JSON vrijednosti"_s;
    if (sadrzi(poruka, "; expected end of input"))
        return u"iza kraja JSON vrijednosti slijedi još sadržaja"_s;
    if (sadrzi(poruka, "; expected string literal"))
        return u"očekivan je naziv ključa u dvostrukim navodnicima"_s;
    if (sadrzi(poruka, "; expected ':'"))
        return u"iza naziva ključa nedostaje dvotočka"_s;
    if (sadrzi(poruka, "; expected ']'"))
        return u"u nizu nedostaje zarez ili zatvarajuća uglata zagrada"_s;
    if (sadrzi(poruka, "; expected '}'"))
        return u"u objektu nedostaje zarez ili zatvarajuća vitičasta zagrada"_s;
    if (sadrzi(poruka, "; expected '[', '{', or a literal"))
        return u"očekivana je vrijednost"_s;
    return u"neočekivan znak"_s;
}

// Lines count from 1. A fault on a line break itself belongs to the line it ends. The position is
// clamped because the parser may report one past the last byte.
int redak_do(std::string_view tekst, std::size_t kraj)
{
    kraj = std::min(kraj, tekst.size());
    int redak = 1;
    for (std::size_t i = 0; i < kraj; ++i)
        if (tekst[i] == '\n')
            ++redak;
    return redak;
}

// Where the nesting first goes past the cap. The text up to there was valid
// JSON, so strings and escapes are all that need care.
std::size_t pozicija_dubine(std::string_view tekst)
{
    int dubina = 0;
    bool u_tekstu = false;
    for (std::size_t i = 0; i < tekst.size(); ++i) {
        const char c = tekst[i];
        if (u_tekstu) {
            // Skips the escaped character, so that \" does not end the string and a bracket after
            // it is not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                u_tekstu = false;
        } else if (c == '"') {
            u_tekstu = true;
        } else if (c == '[' || c == '{') {
            if (++dubina > NAJVECA_DUBINA_JSONA)
                return i;
        } else if (c == ']' || c == '}') {
            --dubina;
        }
    }
    return tekst.size();
}

[[noreturn]] void json_greska(std::string_view tekst, std::size_t pozicija, const QString& opis)
{
    throw UvozGreska(u"Datoteka nije ispravan JSON (redak "_s + QString::number(redak_do(tekst, pozicija))
                     + u"): "_s + opis + u"."_s);
}

bool samo_razmaci(std::string_view t)
{
    for (char c : t)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}

UvoznaDatoteka ucitaj_utf8(std::string_view tekst, const QString& naziv_datoteke)
{
    // The file's one byte-order mark is gone by now; the parser would skip another.
    if (tekst.substr(0, 3) == "\xEF\xBB\xBF")
        json_greska(tekst, 0, u"neočekivan znak"_s);
    // Checked before the parse, so that an empty file is called empty and not described as a JSON
    // value that ended too soon.
    if (samo_razmaci(tekst))
        json_greska(tekst, tekst.size(), u"datoteka je prazna"_s);

    Citac citac;
    const bool uspjeh = nlohmann::json::sax_parse(tekst.begin(), tekst.end(), &citac);
    if (!uspjeh) {
        if (citac.preduboko)
            json_greska(tekst, pozicija_dubine(tekst),
                        u"vrijednosti su ugniježđene dublje od "_s + QString::number(NAJVECA_DUBINA_JSONA) + u" razina"_s);
        // The position counts the byte that gave the fault.
        const std::size_t p = citac.pozicija_greske > 0 ? citac.pozicija_greske - 1 : 0;
        json_greska(tekst, p, opis_json_greske(citac.poruka_greske, citac.id_greske));
    }
    SiroviDokument& dok = citac.dok;

    const Sirovo& format = dok.zaglavlje[Z_FORMAT];
    if (dok.korijen != Vrsta::Objekt || format.vrsta != Vrsta::Tekst || format.tekst != "brivo-uvoz")
        throw UvozGreska(u"Ovo nije Brivo datoteka za uvoz (nedostaje oznaka formata „brivo-uvoz”)."_s);

    const Sirovo& verzija = dok.zaglavlje[Z_VERZIJA];
    if (verzija.vrsta != Vrsta::Cijeli)
        throw UvozGreska(u"Datoteka nema ispravnu oznaku verzije formata."_s);
    const QString znamenke_verzije = verzija.q();
    bool broj_ok = false;
    const int v = znamenke_verzije.toInt(&broj_ok);
    // toInt also fails for a number too large for int. Such a version has no minus sign and is not
    // "0", so it is reported as newer, while "0" and negative numbers are reported as unsupported.
    if (!broj_ok || !PODRZANE_VERZIJE.contains(v)) {
        if (!znamenke_verzije.startsWith(u'-') && znamenke_verzije != u"0"_s)
            throw UvozGreska(u"Datoteka je u novijoj verziji formata ("_s + znamenke_verzije
                             + u") od one koju ova verzija Briva podržava. Ažurirajte Brivo pa ponovite uvoz."_s);
        throw UvozGreska(u"Verzija formata "_s + znamenke_verzije + u" nije podržana."_s);
    }

    if (dok.zaglavlje[Z_STAVKE].vrsta != Vrsta::Niz || dok.broj_elemenata == 0)
        throw UvozGreska(u"Datoteka nema nijednu stavku za uvoz."_s);
    if (dok.broj_elemenata > NAJVISE_STAVKI)
        throw UvozGreska(u"Datoteka ima previše stavki ("_s + QString::number(dok.broj_elemenata) + u"; najviše "_s
                         + QString::number(NAJVISE_STAVKI) + u")."_s);

    // A header fault belongs to no item, so it ends the import. Only one value is read into this
    // list, so first() is the whole of it.
    QStringList greske_zaglavlja;
    const auto referentni = _datum(dok.zaglavlje[Z_REFERENTNI], u"referentni_datum"_s, greske_zaglavlja);
    if (!greske_zaglavlja.isEmpty())
        throw UvozGreska(u"Neispravan podatak u zaglavlju datoteke — "_s + greske_zaglavlja.first() + u"."_s);

    UvoznaDatoteka d;
    d.naziv_datoteke = naziv_datoteke;
    d.verzija = v;
    d.izradjeno = _kratki_tekst(dok.zaglavlje[Z_IZRADJENO]);
    d.izvor = _kratki_tekst(dok.zaglavlje[Z_IZVOR]);
    d.referentni_datum = referentni;
    d.stavke.reserve(dok.elementi.size());
    for (std::size_t i = 0; i < dok.elementi.size(); ++i)
        d.stavke.push_back(_procitaj_stavku(int(i) + 1, dok.elementi[i]));
    return d;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool je_utf8(std::string_view b)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    const std::size_t n = b.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t duljina;
        unsigned char min2 = 0x80, max2 = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            duljina = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            duljina = 3;
            if (c == 0xE0) min2 = 0xA0;
            if (c == 0xED) max2 = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            duljina = 4;
            if (c == 0xF0) min2 = 0x90;
            if (c == 0xF4) max2 = 0x8F;
        } else
            return false;
        // The length test comes first, so a sequence cut off at the end of the data is refused
        // before its missing bytes are read.
        if (i + duljina > n || p[i + 1] < min2 || p[i + 1] > max2)
            return false;
        for (std::size_t k = 2; k < duljina; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        i += duljina;
    }
    return true;
}

}  // namespace

QString _opis_greske_sustava(int broj)
{
    // The common causes in the user's language; the rest as the system words it.
    switch (broj) {
    case ENOENT: return u"datoteka ne postoji"_s;
    case EACCES:
    case EPERM: return u"pristup nije dopušten"_s;
    case EISDIR: return u"to je mapa, a ne datoteka"_s;
    case ENOTDIR: return u"dio putanje nije mapa"_s;
    case ENAMETOOLONG: return u"putanja je predugačka"_s;
    case ENOSPC: return u"na disku nema mjesta"_s;
    case EROFS: return u"disk je zaštićen od pisanja"_s;
    default: return QString::fromLocal8Bit(std::strerror(broj));
    }
}

// Does not strip a byte-order mark: a text that starts with U+FEFF is refused by ucitaj_utf8.
UvoznaDatoteka ucitaj_iz_teksta(const QString& tekst, const QString& naziv_datoteke)
{
    const QByteArray utf8 = tekst.toUtf8();
    return ucitaj_utf8(std::string_view(utf8.constData(), std::size_t(utf8.size())), naziv_datoteke);
}

UvoznaDatoteka ucitaj_iz_bajtova(const QByteArray& bajtovi, const QString& naziv_datoteke)
{
    std::string_view b(bajtovi.constData(), std::size_t(bajtovi.size()));
    // Removes one mark only. The encoding check then covers the whole content, including values
    // the import would skip; a UTF-16 file with its mark fails at the first byte.
    if (b.substr(0, 3) == "\xEF\xBB\xBF")
        b.remove_prefix(3);
    if (!je_utf8(b))
        throw UvozGreska(u"Datoteka nije u kodiranju UTF-8 — nije ispravna .brivo datoteka."_s);
    return ucitaj_utf8(b, naziv_datoteke);
}

UvoznaDatoteka ucitaj_datoteku(const QString& putanja)
{
    const QString otvaranje = u"Datoteka se ne može otvoriti: "_s;
#ifdef _WIN32
    const std::wstring put = putanja.toStdWString();
    struct _stat64 st;
    if (_wstat64(put.c_str(), &st) != 0)
        throw UvozGreska(otvaranje + _opis_greske_sustava(errno));
    if ((st.st_mode & _S_IFDIR) != 0)
        throw UvozGreska(otvaranje + _opis_greske_sustava(EISDIR));
    const qint64 velicina = st.st_size;
#else
    const QByteArray put = QFile::encodeName(putanja);
    struct stat st;
    if (::stat(put.constData(), &st) != 0)
        throw UvozGreska(otvaranje + _opis_greske_sustava(errno));
    // On POSIX systems a directory can be opened for reading and fails only at the read, so it is
    // turned away here with the message for failing to open.
    if (S_ISDIR(st.st_mode))
        throw UvozGreska(otvaranje + _opis_greske_sustava(EISDIR));
    const qint64 velicina = st.st_size;
#endif
    const QString prevelika = u"Datoteka je prevelika za uvoz (najviše 20 MB)."_s;
    if (velicina > NAJVECA_VELICINA_B)
        throw UvozGreska(prevelika);

#ifdef _WIN32
    // Without _O_BINARY the runtime would translate line ends and take a Ctrl-Z byte as the end of
    // the file.
    const int fd = _wopen(put.c_str(), _O_RDONLY | _O_BINARY);
#else
    const int fd = ::open(put.constData(), O_RDONLY | O_CLOEXEC);
#endif
    if (fd < 0)
        throw UvozGreska(otvaranje + _opis_greske_sustava(errno));

    // The file may have grown since its size was asked: never read past the
    // limit and one byte more, which is enough to tell.
    QByteArray bajtovi;
    // The extra byte lets an unchanged file reach its end without growing the buffer: for 100
    // bytes the buffer holds 101, the first read can bring 100 and the next returns 0. It also
    // keeps the size above zero, which the doubling below needs.
    bajtovi.resize(qsizetype(std::min<qint64>(std::max<qint64>(velicina, 0) + 1, NAJVECA_VELICINA_B + 1)));
    qint64 procitano = 0;
    int greska = 0;
    for (;;) {
        if (procitano == bajtovi.size()) {
            // A full buffer of the limit plus one byte already proves the file too large; the size
            // test after the loop turns that into the error.
            if (bajtovi.size() > NAJVECA_VELICINA_B)
                break;
            bajtovi.resize(qsizetype(std::min<qint64>(bajtovi.size() * 2, NAJVECA_VELICINA_B + 1)));
        }
#ifdef _WIN32
        const auto n = _read(fd, bajtovi.data() + procitano, unsigned(bajtovi.size() - procitano));
#else
        const auto n = ::read(fd, bajtovi.data() + procitano, std::size_t(bajtovi.size() - procitano));
#endif
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Saved at once, because closing the file may change errno. The error is thrown only
            // after the close, so the descriptor is released first.
            greska = errno;
            break;
        }
        if (n == 0)
            break;
        procitano += n;
    }
#ifdef _WIN32
    _close(fd);
#else
    ::close(fd);
#endif
    if (greska != 0)
        throw UvozGreska(u"Datoteka se ne može pročitati: "_s + _opis_greske_sustava(greska));
    if (procitano > NAJVECA_VELICINA_B)
        throw UvozGreska(prevelika);
    // Cuts off the unfilled tail, which would otherwise be checked and parsed as content.
    bajtovi.resize(qsizetype(procitano));
    return ucitaj_iz_bajtova(bajtovi, QFileInfo(putanja).fileName());
}

}  // namespace brivo::core
