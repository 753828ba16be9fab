/*
 * Lays a document's blocks out on A4 pages and produces the PDF. izgradi paints into memory:
 * Slagar walks the blocks from top to bottom and moves a vertical position, Slagac breaks each
 * paragraph's markup into lines, and Mjerac supplies the fonts and text widths both depend on.
 * Positions and sizes are points from the upper left corner, multiplied by K when they reach the
 * painter. Slagar remembers the painter's font and pen colour, so code that changes them by
 * another way must clear that memory. Author and subject are added to the finished bytes, and the
 * file is written last.
 */
#include "brivo/export/pdf_raspored.h"

#include <algorithm>
#include <exception>

// Only std::shared_ptr, none of the old PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>

#include "brivo/export/datoteka_izvoza.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::export_::pdf {

namespace {

// Device units per point: fonts are measured and drawn at their true size on a
// fine grid, so glyph advances are never rounded to coarse pixels.
constexpr int RAZLUCIVOST = 720;
// Device units in a point, here 10: an 8 point letter is 80 units high.
constexpr double K = RAZLUCIVOST / 72.0;

// ---------------------------------------------------------------- fonts

class Mjerac {
public:
    // The device is kept as a bare pointer and used for each new font's metrics, so it has to
    // outlive this object.
    explicit Mjerac(QPaintDevice* uredaj) : _uredaj(uredaj) {}

    // One face at one size and weight. The stored widths, blank, ascent and descent are in points;
    // metrika and sirovi answer in device units and need dividing by K.
    struct Font {
        QFont font;
        QFontMetricsF metrika;
        // Widths already measured, by text. Price lists repeat the same words often, and line
        // breaking asks for a width more than once.
        QHash<QString, double> sirine;
        double razmak;
        double uspon;
        double pad;
        // The same face as raw glyphs: text whose every character the face
        // holds is measured and drawn without a second shaping pass.
        QRawFont sirovi;
    };

    // Glyphs and pen positions of tekst in the raw face, in device units;
    // false when the face lacks a character (the painter then falls back).
    static bool glifovi(Font& f, const QString& tekst, QList<quint32>& g, QList<QPointF>& pozicije,
                        double& sirina)
    {
        if (!f.sirovi.isValid())
            return false;
        // The output lists may be filled even when the answer is false, so callers must not use
        // them then.
        g = f.sirovi.glyphIndexesForString(tekst);
        if (g.isEmpty() && !tekst.isEmpty())
            return false;
        // Index 0 stands for a character the face does not have. A single one rejects the whole
        // text, so the painter draws all of it with its own font fallback instead of leaving a box
        // in the middle.
        for (quint32 i : g)
            if (i == 0)
                return false;
        const QList<QPointF> pomaci = f.sirovi.advancesForGlyphIndexes(g);
        pozicije.resize(g.size());
        // Each glyph starts where the previous one ended: advances of 50 and 60 give positions 0
        // and 50 and a width of 110. No kerning is applied, in line with the font settings below.
        double x = 0;
        for (qsizetype i = 0; i < g.size(); ++i) {
            pozicije[i] = QPointF(x, 0);
            x += pomaci[i].x();
        }
        sirina = x;
        return true;
    }

    // Finds or creates a font. The returned reference stays valid while this object lives, because
    // the list holds pointers and its growth does not move the fonts. Slagar relies on that when
    // it compares addresses to see whether the font changed.
    Font& font(const QString& obitelj, bool podebljan, double velicina)
    {
        // A document uses a handful of fonts: a short list beats hashing a key.
        for (const Zapis& z : _fontovi)
            if (z.podebljan == podebljan && z.velicina == velicina && z.obitelj == obitelj)
                return *z.font;
        QFont f(obitelj);
        f.setBold(podebljan);
        f.setPointSizeF(velicina);
        // Without kerning the width of a text is the sum of its glyphs, so words measured apart
        // still fit when they are joined into one piece. Hinting is off for the same reason: it
        // would shift advances.
        f.setKerning(false);
        f.setHintingPreference(QFont::PreferNoHinting);
        QFontMetricsF m(f, _uredaj);
        auto novi = std::make_shared<Font>(Font{f, m, {}, m.horizontalAdvance(u' ') / K,
                                                m.ascent() / K, m.descent() / K, QRawFont::fromFont(f)});
        // The raw face is sized explicitly in device units, 8 points becoming 80, so its advances
        // agree with metrics taken at the page's resolution.
        if (novi->sirovi.isValid())
            novi->sirovi.setPixelSize(velicina * K);
        _fontovi.append({obitelj, podebljan, velicina, novi});
        return *novi;
    }

    // Width in points, from the cache, then from raw glyphs, then from the font metrics when a
    // glyph is missing. Drawing makes the same choice between glyphs and painter, so text takes
    // the room that was measured.
    static double sirina(Font& f, const QString& tekst)
    {
        auto it = f.sirine.constFind(tekst);
        if (it != f.sirine.constEnd())
            return *it;
        QList<quint32> g;
        QList<QPointF> pozicije;
        double s = 0;
        if (glifovi(f, tekst, g, pozicije, s))
            s /= K;
        else
            s = f.metrika.horizontalAdvance(tekst) / K;
        // The limit bounds memory for very long documents; past it widths are still computed, just
        // not remembered.
        if (f.sirine.size() < 200000)
            f.sirine.insert(tekst, s);
        return s;
    }

private:
    struct Zapis {
        QString obitelj;
        bool podebljan;
        double velicina;
        std::shared_ptr<Font> font;
    };
    QPaintDevice* _uredaj;
    QList<Zapis> _fontovi;
};

// ---------------------------------------------------------------- markup

struct Dio {
    // A stretch of one weight inside a word.
    QString tekst;
    bool podebljan;
};

// A unit that is kept on one line if it fits, possibly of mixed weight. A word without parts but
// with prijelom_prije set stands for an empty line.
struct Rijec {
    QList<Dio> dijelovi;
    bool razmak_prije = false;
    bool prijelom_prije = false;
};

// Resolves the name between & and ;. Both "#65" and "#x41" give "A"; zero and codes above 0x10FFFF
// are refused. An unknown name gives an empty text, and the caller then prints the ampersand as it
// stands.
QString entitet(QStringView ime)
{
    if (ime == u"amp") return u"&"_s;
    if (ime == u"lt") return u"<"_s;
    if (ime == u"gt") return u">"_s;
    if (ime == u"quot") return u"\""_s;
    if (ime == u"apos") return u"'"_s;
    if (ime == u"nbsp") return QString(QChar(0x00A0));
    if (ime == u"middot") return QString(QChar(0x00B7));
    if (ime.startsWith(u'#')) {
        bool ok = false;
        const uint kod = ime.startsWith(u"#x") ? ime.mid(2).toUInt(&ok, 16) : ime.mid(1).toUInt(&ok);
        if (ok && kod > 0 && kod <= 0x10FFFF) {
            const char32_t c = kod;
            return QString::fromUcs4(&c, 1);
        }
    }
    return {};
}

// Reads markup in one pass into words. "<b>Ukupno</b>: 5" gives two: the first has a bold part
// "Ukupno" and a regular ":", the second is "5" with a blank before it. Tags other than b and br,
// and a "<" without an end, are kept as text.
QList<Rijec> rastavi(const QString& oznake)
{
    QList<Rijec> rijeci;
    Rijec tekuca;
    bool podebljan = false;
    bool razmak = false;
    bool prijelom = false;
    QString komad;

    // Files the collected characters under the current weight, joining them to the previous part
    // if the weight is the same. It has to run before the weight changes.
    auto zavrsi_komad = [&] {
        if (komad.isEmpty())
            return;
        if (!tekuca.dijelovi.isEmpty() && tekuca.dijelovi.back().podebljan == podebljan)
            tekuca.dijelovi.back().tekst += komad;
        else
            tekuca.dijelovi.append({komad, podebljan});
        komad.clear();
    };
    // The pending blank and break are cleared only when a word was really closed. With "<br/>
    // tekst" the blank therefore does not lose the break, and the next word receives both.
    auto zavrsi_rijec = [&] {
        zavrsi_komad();
        if (tekuca.dijelovi.isEmpty())
            return;
        rijeci.append(tekuca);
        tekuca = Rijec();
        razmak = false;
        prijelom = false;
    };
    // Hands the pending blank and break to a word at its first character; later characters find it
    // started and leave it alone.
    auto zapocni = [&] {
        if (tekuca.dijelovi.isEmpty() && komad.isEmpty()) {
            tekuca.razmak_prije = razmak;
            tekuca.prijelom_prije = prijelom;
        }
    };

    const qsizetype n = oznake.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = oznake.at(i);
        // A run of these collapses into one blank. The no-break space is not among them, which is
        // how it holds two words together.
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            zavrsi_rijec();
            razmak = true;
            continue;
        }
        if (c == u'<') {
            const qsizetype kraj = oznake.indexOf(u'>', i);
            if (kraj > i) {
                const QString oznaka = oznake.mid(i + 1, kraj - i - 1).trimmed().toLower();
                if (oznaka == u"br/"_s || oznaka == u"br /"_s || oznaka == u"br"_s) {
                    zavrsi_rijec();
                    // A break is still pending, so "a<br/><br/>b" puts an empty word between the
                    // two and comes out as three lines.
                    if (prijelom) {
                        // An empty line: an empty word keeps its place.
                        rijeci.append(Rijec{{}, false, true});
                    }
                    prijelom = true;
                    razmak = false;
                    i = kraj;
                    continue;
                }
                if (oznaka == u"b"_s || oznaka == u"/b"_s) {
                    // The text so far belongs to the old weight. The word itself stays open, so a
                    // tag in its middle does not split it.
                    zavrsi_komad();
                    podebljan = oznaka == u"b"_s;
                    i = kraj;
                    continue;
                }
            }
        }
        if (c == u'&') {
            const qsizetype kraj = oznake.indexOf(u';', i);
            // The semicolon must be close, so ordinary text is not taken for an entity. In "A & B;
            // C" one is near enough, but " B" is no known name and the ampersand is printed.
            if (kraj > i && kraj - i <= 10) {
                const QString z = entitet(QStringView(oznake).mid(i + 1, kraj - i - 1));
                if (!z.isEmpty()) {
                    zapocni();
                    // The decoded character goes straight into the text and is not read again, so
                    // "&lt;b&gt;" prints as <b> and does not switch to bold.
                    komad += z;
                    i = kraj;
                    continue;
                }
            }
        }
        zapocni();
        komad += c;
    }
    zavrsi_rijec();
    // A break at the very end still counts: "a<br/>" takes two lines, the second empty.
    if (prijelom)
        rijeci.append(Rijec{{}, false, true});
    return rijeci;
}

// ---------------------------------------------------------------- line breaking

struct Komad {
    // Left edge in points from the paragraph's own left edge.
    double x;
    QString tekst;
    bool podebljan;
};

using Linija = QList<Komad>;

// A paragraph broken into lines for one width. The style is a pointer into the paragraph it was
// made from, which must live as long as this. The height leaves out the space before and after the
// paragraph.
struct Slozeno {
    QList<Linija> linije;
    const StilOdlomka* stil = nullptr;
    double visina() const { return linije.size() * stil->prored; }
};

class Slagac {
public:
    explicit Slagac(Mjerac& mjerac) : _mjerac(mjerac) {}

    Mjerac::Font& font(const StilOdlomka& s, bool podebljan)
    {
        return _mjerac.font(s.font, s.podebljan || podebljan, s.velicina);
    }

    // Breaks a paragraph into lines no wider than sirina, filling each line as far as it goes. The
    // indent is taken off the width first and added to the positions at the end. Even an empty
    // paragraph has one line, so an empty cell keeps its height.
    Slozeno slozi(const Odlomak& o, double sirina)
    {
        Slozeno r;
        r.stil = &o.stil;
        // At least one point remains, so padding or an indent wider than the column cannot make
        // the width negative.
        sirina = std::max(1.0, sirina - o.stil.lijevi_uvuk);
        if (jednostavan(o.oznake)) {
            // Most cells are a short plain text on one line: no markup to read.
            const double w = Mjerac::sirina(font(o.stil, false), o.oznake);
            // The hundredth of a point absorbs rounding in sums of widths, so a text exactly as
            // wide as its column is not broken.
            if (w <= sirina + 0.01) {
                // Gives the same place as the long way: in a width of 100 with an indent of 10, a
                // centred text of 40 starts at 10 + (90 - 40) / 2 = 35.
                double x = o.stil.lijevi_uvuk;
                if (o.stil.centrirano)
                    x += (sirina - w) / 2;
                r.linije.append(o.oznake.isEmpty() ? Linija() : Linija{{x, o.oznake, false}});
                return r;
            }
        }
        const QList<Rijec> rijeci = rastavi(o.oznake);
        Linija linija;
        double x = 0;
        auto nova = [&] {
            r.linije.append(linija);
            linija.clear();
            x = 0;
        };
        // Neighbouring text of one weight grows into a single piece, blanks included, which keeps
        // the number of drawing calls down.
        auto dodaj = [&](const QString& tekst, bool podebljan, double w) {
            if (!linija.isEmpty() && linija.back().podebljan == podebljan)
                linija.back().tekst += tekst;
            else
                linija.append({x, tekst, podebljan});
            x += w;
        };
        for (const Rijec& rijec : rijeci) {
            if (rijec.prijelom_prije)
                nova();
            if (rijec.dijelovi.isEmpty())
                continue;
            double w = 0;
            for (const Dio& d : rijec.dijelovi)
                w += Mjerac::sirina(font(o.stil, d.podebljan), d.tekst);
            // A blank counts only between words on the same line, in the weight of the word that
            // follows it.
            const double razmak = (rijec.razmak_prije && !linija.isEmpty())
                                      ? font(o.stil, rijec.dijelovi.front().podebljan).razmak
                                      : 0.0;
            // In a width of 100 with 80 used, a blank of 3 and a word of 20 make 103, so the word
            // moves down. The line is then empty and the next test drops the blank, so no line
            // begins with one.
            if (!linija.isEmpty() && x + razmak + w > sirina + 0.01)
                nova();
            if (!linija.isEmpty() && razmak > 0)
                dodaj(u" "_s, rijec.dijelovi.front().podebljan, razmak);
            if (linija.isEmpty() && w > sirina + 0.01) {
                // A word longer than the line is broken between characters.
                for (const Dio& d : rijec.dijelovi) {
                    Mjerac::Font& f = font(o.stil, d.podebljan);
                    QString dio;
                    // The piece grows until one more character would pass the edge, then is placed
                    // and a new line begins. A line takes at least one character, so the loop ends
                    // even where the column is narrower than a letter.
                    for (QChar c : d.tekst) {
                        const double cw = Mjerac::sirina(f, dio + c);
                        if (!dio.isEmpty() && x + cw > sirina + 0.01) {
                            dodaj(dio, d.podebljan, Mjerac::sirina(f, dio));
                            nova();
                            dio.clear();
                        }
                        dio += c;
                    }
                    // What is left stays on the open line and the next word may follow it.
                    if (!dio.isEmpty())
                        dodaj(dio, d.podebljan, Mjerac::sirina(f, dio));
                }
                continue;
            }
            for (const Dio& d : rijec.dijelovi)
                dodaj(d.tekst, d.podebljan, Mjerac::sirina(font(o.stil, d.podebljan), d.tekst));
        }
        r.linije.append(linija);
        // Centring waits until the lines are complete, as a line's full width is known only then.
        // Its pieces move by the same amount and keep their distances.
        if (o.stil.centrirano) {
            for (Linija& l : r.linije) {
                if (l.isEmpty())
                    continue;
                const double kraj = l.back().x + sirina_komada(o.stil, l.back());
                const double pomak = (sirina - kraj) / 2;
                for (Komad& k : l)
                    k.x += pomak;
            }
        }
        for (Linija& l : r.linije)
            for (Komad& k : l)
                k.x += o.stil.lijevi_uvuk;
        return r;
    }

    // Tells whether the text can skip rastavi with the same result. Besides markup characters,
    // leading, trailing and double blanks must take the long way, because reading would drop or
    // collapse them.
    static bool jednostavan(const QString& oznake)
    {
        for (QChar c : oznake) {
            const char16_t u = c.unicode();
            if (u == u'<' || u == u'&' || u == u'\n' || u == u'\r' || u == u'\t')
                return false;
        }
        return !oznake.startsWith(u' ') && !oznake.endsWith(u' ') && !oznake.contains(u"  "_s);
    }

    double sirina_komada(const StilOdlomka& s, const Komad& k)
    {
        return Mjerac::sirina(font(s, k.podebljan), k.tekst);
    }

private:
    Mjerac& _mjerac;
};

// ---------------------------------------------------------------- pages

class Slagar {
public:
    Slagar(const Dokument& d, QPdfWriter& pisac, QPainter& slikar, Mjerac& mjerac)
        : _d(d), _pisac(pisac), _p(slikar), _slagac(mjerac)
    {
        // A4 is 595 by 842 points, turned for landscape. _vrh and _dno are positions measured
        // downwards, so _dno is the larger.
        const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
        _velicina = d.orijentacija == QPageLayout::Landscape ? a4.transposed() : a4;
        _lijevo = d.lijevo;
        _sirina = _velicina.width() - d.lijevo - d.desno;
        _vrh = d.gore;
        _dno = _velicina.height() - d.dolje;
        _y = _vrh;
    }

    void sve()
    {
        for (const Blok& b : _d.blokovi)
            postavi(b);
        // Other pages are closed by nova_stranica; the last one has no successor and gets its
        // footer here.
        zavrsi_stranicu();
    }

private:
    // ---- drawing in points
    QRectF pt(double x, double y, double w, double h) const { return {x * K, y * K, w * K, h * K}; }

    void crtaj_liniju(const Slozeno& s, const Linija& l, double x, double y_vrha)
    {
        const StilOdlomka& st = *s.stil;
        for (const Komad& k : l) {
            Mjerac::Font& f = _slagac.font(st, k.podebljan);
            // Centres the letters' height in the line: with a line of 12, ascent 7.5 and descent
            // 2, the baseline is 1.25 + 7.5 = 8.75 below the top.
            const double osnovica = y_vrha + (st.prored - (f.uspon + f.pad)) / 2 + f.uspon;
            if (_font != &f) {
                _p.setFont(f.font);
                _font = &f;
            }
            // A cleared _boja is an invalid colour and equals no style's colour, so the pen is set
            // again after each reset.
            if (_boja != st.boja) {
                _p.setPen(st.boja);
                _boja = st.boja;
            }
            const QPointF tocka((x + k.x) * K, osnovica * K);
            double w = 0;
            if (Mjerac::glifovi(f, k.tekst, _glifovi, _pozicije, w)) {
                QGlyphRun niz;
                niz.setRawFont(f.sirovi);
                niz.setGlyphIndexes(_glifovi);
                niz.setPositions(_pozicije);
                _p.drawGlyphRun(tocka, niz);
            } else {
                _p.drawText(tocka, k.tekst);
            }
        }
    }

    // Draws without looking at the page's end; the caller has made sure that the height fits.
    void crtaj_slozeno(const Slozeno& s, double x, double y)
    {
        for (const Linija& l : s.linije) {
            crtaj_liniju(s, l, x, y);
            y += s.stil->prored;
        }
    }

    // ---- pages
    bool na_vrhu() const { return _y <= _vrh + 0.001; }
    double preostalo() const { return _dno - _y; }

    void zavrsi_stranicu()
    {
        // The footer is a function given from outside and may leave any font or pen behind, so the
        // remembered state is dropped after it.
        if (_d.podnozje) {
            Platno platno(_p, K, _stranica, _velicina);
            _d.podnozje(platno);
            _font = nullptr;
            _boja = QColor();
        }
    }

    // The order is fixed: the footer goes onto the old page before newPage, since the painter then
    // draws on the new one, and the number rises after it, so the footer shows the page it closes.
    void nova_stranica()
    {
        zavrsi_stranicu();
        _pisac.newPage();
        _font = nullptr;
        _boja = QColor();
        ++_stranica;
        _y = _vrh;
    }

    // ---- heights (for keep-together)
    double visina(const Blok& b)
    {
        // Heights are for the full text width. The space before a paragraph is counted although a
        // paragraph at the top of a page drops it, so a group may be judged slightly taller than
        // it turns out.
        if (auto o = std::get_if<Odlomak>(&b))
            return o->stil.razmak_prije + _slagac.slozi(*o, _sirina).visina() + o->stil.razmak_poslije;
        if (auto r = std::get_if<Razmak>(&b))
            return r->visina;
        if (auto s = std::get_if<Slika>(&b))
            return s->visina;
        if (auto t = std::get_if<Tablica>(&b)) {
            double h = 0;
            for (const auto& red : t->retci)
                h += visina_retka(*t, red);
            return h;
        }
        if (auto p = std::get_if<Popis>(&b)) {
            double h = p->razmak_poslije;
            for (const Odlomak& o : p->stavke)
                h += o.stil.razmak_prije + _slagac.slozi(o, _sirina - p->uvuk).visina()
                     + o.stil.razmak_poslije;
            return h;
        }
        if (auto z = std::get_if<std::shared_ptr<ZajedniBlokovi>>(&b)) {
            double h = 0;
            for (const Blok& x : (*z)->blokovi)
                h += visina(x);
            return h;
        }
        return 0;
    }

    void postavi(const Blok& b)
    {
        if (auto o = std::get_if<Odlomak>(&b))
            return postavi_odlomak(*o, _lijevo, _sirina);
        if (auto r = std::get_if<Razmak>(&b)) {
            // A gap that does not fit becomes the page break itself and is not carried over; at
            // the top of a page it is dropped too. Text so begins at the same height on a new
            // page.
            if (r->visina > preostalo())
                nova_stranica();
            else if (!na_vrhu())
                _y += r->visina;
            return;
        }
        if (auto s = std::get_if<Slika>(&b)) {
            // Without the second test a picture taller than a page would leave an empty page
            // before it.
            if (s->visina > preostalo() && !na_vrhu())
                nova_stranica();
            _p.save();
            // Keeps screenshots and drawings sharp, as the PDF engine may otherwise store them as
            // JPEG. The hint ends with restore.
            _p.setRenderHint(QPainter::LosslessImageRendering);
            _p.drawImage(pt(_lijevo, _y, s->sirina, s->visina), s->slika);
            _p.restore();
            _y += s->visina;
            return;
        }
        if (auto t = std::get_if<Tablica>(&b))
            return postavi_tablicu(*t);
        if (auto p = std::get_if<Popis>(&b))
            return postavi_popis(*p);
        if (auto z = std::get_if<std::shared_ptr<ZajedniBlokovi>>(&b)) {
            const double h = visina(b);
            // A group moves to a new page only if it is too tall for the rest of this one and fits
            // on an empty one. A larger group starts where it stands and breaks as its blocks do.
            if (h > preostalo() && !na_vrhu() && h <= _dno - _vrh)
                nova_stranica();
            for (const Blok& x : (*z)->blokovi)
                postavi(x);
        }
    }

    // A paragraph may run over pages and breaks between lines. The callback gets the top of the
    // first line after any page break for it, so a list mark lands on the same page as its text.
    void postavi_odlomak(const Odlomak& o, double x, double sirina,
                         const std::function<void(double)>& uz_prvu_liniju = {})
    {
        if (!na_vrhu())
            _y += o.stil.razmak_prije;
        const Slozeno s = _slagac.slozi(o, sirina);
        bool prva = true;
        for (const Linija& l : s.linije) {
            if (o.stil.prored > preostalo() && !na_vrhu())
                nova_stranica();
            if (prva && uz_prvu_liniju)
                uz_prvu_liniju(_y);
            prva = false;
            crtaj_liniju(s, l, x, _y);
            _y += o.stil.prored;
        }
        _y += o.stil.razmak_poslije;
    }

    void postavi_popis(const Popis& p)
    {
        int broj = 1;
        for (const Odlomak& stavka : p.stavke) {
            // The mark ends 4 points left of the text, so the dots of "9." and "10." stand under
            // each other.
            const QString oznaka = p.numeriran ? u"%1."_s.arg(broj++) : QString(QChar(0x2022));
            const double x_teksta = _lijevo + p.uvuk;
            postavi_odlomak(stavka, x_teksta, _sirina - p.uvuk, [&](double y) {
                Mjerac::Font& tekst = _slagac.font(stavka.stil, false);
                // The same formula as for a line of text, so the mark shares the first line's
                // baseline even with a font of another size.
                const double osnovica =
                    y + (stavka.stil.prored - (tekst.uspon + tekst.pad)) / 2 + tekst.uspon;
                Platno platno(_p, K, _stranica, _velicina);
                platno.tekst(x_teksta - 4, osnovica, oznaka, p.font_oznake, p.oznaka_podebljana,
                             p.velicina_oznake, p.boja_oznake, true);
                _font = nullptr;
                _boja = QColor();
            });
        }
        _y += p.razmak_poslije;
    }

    // ---- tables
    struct SlozeniRedak {
        QList<Slozeno> celije;
        double visina = 0;
    };

    // Lays out the cells, each in its column less the side padding; the tallest decides the row.
    // Two lines of 12 with 3 above and below make 30. Cells beyond the last width are left out.
    SlozeniRedak slozi_redak(const Tablica& t, const QList<Odlomak>& red)
    {
        SlozeniRedak r;
        const StilTablice& st = t.stil;
        double sadrzaj = 0;
        for (qsizetype i = 0; i < red.size() && i < t.sirine.size(); ++i) {
            r.celije.append(_slagac.slozi(red[i], t.sirine[i] - st.lijevo - st.desno));
            sadrzaj = std::max(sadrzaj, r.celije.back().visina());
        }
        r.visina = sadrzaj + st.gore + st.dolje;
        return r;
    }

    double visina_retka(const Tablica& t, const QList<Odlomak>& red)
    {
        return slozi_redak(t, red).visina;
    }

    double x_tablice(const Tablica& t) const
    {
        double w = 0;
        for (double s : t.sirine)
            w += s;
        return t.stil.centrirana ? _lijevo + (_sirina - w) / 2 : _lijevo;
    }

    // Draws one row at y. uz_vrh keeps cells at the top, as the parts of a divided row need;
    // otherwise the style may centre them.
    void crtaj_redak(const Tablica& t, const SlozeniRedak& r, double y, const std::optional<QColor>& pozadina,
                     bool uz_vrh = false)
    {
        const StilTablice& st = t.stil;
        double x = x_tablice(t);
        double sirina = 0;
        for (double s : t.sirine)
            sirina += s;
        // White is the paper's own colour, so filling it would only make the file larger.
        if (pozadina.has_value() && *pozadina != QColor(Qt::white))
            _p.fillRect(pt(x, y, sirina, r.visina), *pozadina);
        for (qsizetype i = 0; i < r.celije.size(); ++i) {
            const Slozeno& c = r.celije[i];
            double dy = st.gore;
            // In a row of 30 with padding of 3, a single line of 12 gets 6 more above it and
            // begins at 9, leaving 9 below.
            if (st.sredina_okomito && !uz_vrh)
                dy += (r.visina - st.gore - st.dolje - c.visina()) / 2;
            crtaj_slozeno(c, x + st.lijevo, y + dy);
            if (st.lijeva_crta > 0)
                _p.fillRect(pt(x, y, st.lijeva_crta, r.visina), st.boja_lijeve_crte);
            x += t.sirine[i];
        }
    }

    // Draws the grid of one page. granice holds the row edges on that page, the first and last
    // being the table's top and bottom there. It comes after the rows, whose backgrounds would
    // cover the lines.
    void crtaj_mrezu(const Tablica& t, const QList<double>& granice)
    {
        if (!t.stil.boja_mreze.has_value() || granice.size() < 2)
            return;
        QPen olovka(*t.stil.boja_mreze);
        olovka.setWidthF(t.stil.debljina_mreze * K);
        olovka.setCapStyle(Qt::SquareCap);
        _p.setPen(olovka);
        // The pen was set past the remembered colour, so the next text must set its own.
        _boja = QColor();
        const double x0 = x_tablice(t);
        double x1 = x0;
        for (double s : t.sirine)
            x1 += s;
        QList<QLineF> linije;
        for (double y : granice)
            linije.append(QLineF(x0 * K, y * K, x1 * K, y * K));
        double x = x0;
        for (qsizetype i = 0; i <= t.sirine.size(); ++i) {
            linije.append(QLineF(x * K, granice.front() * K, x * K, granice.back() * K));
            if (i < t.sirine.size())
                x += t.sirine[i];
        }
        _p.drawLines(linije);
    }

    // Places rows from top to bottom, repeating the header on each new page. granice starts afresh
    // with each header, so every page gets its own closed grid.
    void postavi_tablicu(const Tablica& t)
    {
        const int zaglavlje = std::min<int>(t.redaka_zaglavlja, t.retci.size());
        QList<SlozeniRedak> glava;
        double visina_glave = 0;
        for (int i = 0; i < zaglavlje; ++i) {
            glava.append(slozi_redak(t, t.retci[i]));
            visina_glave += glava.back().visina;
        }
        QList<double> granice;
        auto crtaj_glavu = [&] {
            granice = {_y};
            for (const SlozeniRedak& g : glava) {
                crtaj_redak(t, g, _y, t.stil.pozadina_zaglavlja);
                _y += g.visina;
                granice.append(_y);
            }
        };
        // The grid of the finished part must be drawn while its page is still open.
        auto prelomi = [&] {
            crtaj_mrezu(t, granice);
            nova_stranica();
            crtaj_glavu();
        };

        // The header never stands alone at the foot of a page.
        const double prvi = t.retci.size() > zaglavlje ? visina_retka(t, t.retci[zaglavlje]) : 0.0;
        // The header moves together with the first data row if the two do not fit here.
        if (visina_glave + prvi > preostalo() && !na_vrhu())
            nova_stranica();
        crtaj_glavu();
        const qsizetype boja = t.stil.pozadine_redaka.size();
        // The tallest row an empty page can take below the header; anything higher has to be
        // divided.
        const double najvisi = _dno - _vrh - visina_glave;
        for (qsizetype i = zaglavlje; i < t.retci.size(); ++i) {
            SlozeniRedak red = slozi_redak(t, t.retci[i]);
            std::optional<QColor> pozadina;
            // Counted from the first data row and not from the page, so the colours go on
            // alternating across a break.
            if (boja > 0)
                pozadina = t.stil.pozadine_redaka[(i - zaglavlje) % boja];
            if (red.visina > najvisi + 0.001) {
                postavi_podijeljeni_redak(t, red, pozadina, granice, prelomi);
                continue;
            }
            // Directly below the header a break would gain no room and would leave a page with
            // nothing but the header.
            if (red.visina > preostalo() && _y > _vrh + visina_glave + 0.001)
                prelomi();
            crtaj_redak(t, red, _y, pozadina);
            _y += red.visina;
            granice.append(_y);
        }
        crtaj_mrezu(t, granice);
    }

    // A row that no page can hold goes on line by line over as many pages as
    // it needs, its cells from the top, so no text is lost below a page.
    void postavi_podijeljeni_redak(const Tablica& t, SlozeniRedak& red, const std::optional<QColor>& pozadina,
                                   QList<double>& granice, const std::function<void()>& prelomi)
    {
        const StilTablice& st = t.stil;
        while (true) {
            // Room for text lines on this page, padding taken off.
            const double mjesta = _dno - _y - st.gore - st.dolje;
            SlozeniRedak dio;
            double sadrzaj = 0;
            bool ostalo = false;
            bool ista_stala = false;
            for (Slozeno& c : red.celije) {
                Slozeno komad;
                komad.stil = c.stil;
                // Lines are moved out of the row, so what remains is what the next page still has
                // to take. With 100 points of room and lines of 12, a cell gives up 8 lines; a
                // ninth would need 108.
                while (!c.linije.isEmpty() && (komad.linije.size() + 1) * c.stil->prored <= mjesta + 0.001)
                    komad.linije.append(c.linije.takeFirst());
                ista_stala = ista_stala || !komad.linije.isEmpty();
                ostalo = ostalo || !c.linije.isEmpty();
                sadrzaj = std::max(sadrzaj, komad.visina());
                dio.celije.append(komad);
            }
            // If no line fits, nothing is drawn here, not even an empty strip, and the row begins
            // on the next page.
            if (ista_stala) {
                dio.visina = sadrzaj + st.gore + st.dolje;
                crtaj_redak(t, dio, _y, pozadina, true);
                _y += dio.visina;
                granice.append(_y);
            }
            if (!ostalo)
                return;
            // This refills granice, the same list this method appends to, with the edges of the
            // new page's header.
            prelomi();
        }
    }

    const Dokument& _d;
    QPdfWriter& _pisac;
    QPainter& _p;
    Slagac _slagac;
    QSizeF _velicina;
    double _lijevo = 0, _sirina = 0, _vrh = 0, _dno = 0, _y = 0;
    int _stranica = 1;
    // Work lists for glifovi, kept between calls so that drawing a piece of text need not allocate
    // them anew.
    QList<quint32> _glifovi;
    QList<QPointF> _pozicije;
    // What the painter holds now, so that unchanged state is not set again.
    const Mjerac::Font* _font = nullptr;
    QColor _boja;
};

// Adds author and subject to the document information, which already holds what the writer put
// there. Empty ones are skipped. A qpdf failure leaves as IzvozGreska, before anything is written
// to disk.
QByteArray uz_metapodatke(const QByteArray& pdf, const Dokument& d)
{
    try {
        QPDF q;
        // qpdf reads from this memory without copying it, so pdf has to stay alive until write is
        // done.
        q.processMemoryFile("brivo.pdf", pdf.constData(), static_cast<size_t>(pdf.size()));
        QPDFObjectHandle trailer = q.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        if (!info.isDictionary()) {
            info = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        if (!d.autor.isEmpty())
            info.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(d.autor.toStdString()));
        if (!d.predmet.isEmpty())
            info.replaceKey("/Subject", QPDFObjectHandle::newUnicodeString(d.predmet.toStdString()));
        QPDFWriter w(q);
        w.setOutputMemory();
        // The page contents are passed through as they are, without unpacking and packing them
        // again.
        w.setDecodeLevel(qpdf_dl_none);
        w.setObjectStreamMode(qpdf_o_preserve);
        w.write();
        // The bytes belong to this buffer, so it is held until QByteArray has made its copy.
        auto buf = w.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(buf->getBuffer()),
                          static_cast<qsizetype>(buf->getSize()));
    } catch (const std::exception& e) {
        throw IzvozGreska(u"PDF dokument nije moguće dovršiti (%1)."_s.arg(QString::fromUtf8(e.what())));
    }
}

}  // namespace

// Ties two blocks together so that they share a page where possible, such as a heading and what
// follows it. They sit behind a pointer because a block cannot contain blocks by value.
Blok zajedno(Blok prvi, Blok drugi)
{
    auto z = std::make_shared<ZajedniBlokovi>();
    z->blokovi = {std::move(prvi), std::move(drugi)};
    return z;
}

// Draws one line of text at a baseline given in points. With desno, x is the right end: at 500 a
// text 60 wide begins at 440. The painter's font and pen are put back afterwards.
void Platno::tekst(double x, double osnovica, const QString& tekst, const QString& font,
                   bool podebljan, double velicina, const QColor& boja, bool desno)
{
    _slikar.save();
    QFont f(font);
    f.setBold(podebljan);
    f.setPointSizeF(velicina);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    _slikar.setFont(f);
    _slikar.setPen(boja);
    // Measured on the painter's own device; screen metrics would give a width in other units.
    if (desno)
        x -= QFontMetricsF(f, _slikar.device()).horizontalAdvance(tekst) / _mjerilo;
    _slikar.drawText(QPointF(x * _mjerilo, osnovica * _mjerilo), tekst);
    _slikar.restore();
}

// Makes data fit to stand in markup, and rastavi turns it back: "a<b&c" becomes "a&lt;b&amp;c".
// Going character by character, it does not escape its own ampersands. Quotes can stay, as the
// markup has no attributes.
QString escape(const QString& tekst)
{
    QString r;
    r.reserve(tekst.size());
    for (QChar c : tekst) {
        switch (c.unicode()) {
        case u'&': r += u"&amp;"_s; break;
        case u'<': r += u"&lt;"_s; break;
        case u'>': r += u"&gt;"_s; break;
        default: r += c;
        }
    }
    return r;
}

void izgradi(const Dokument& dokument, const QString& putanja)
{
    QBuffer spremnik;
    spremnik.open(QIODevice::WriteOnly);
    {
        QPdfWriter pisac(&spremnik);
        // Must match RAZLUCIVOST, from which K is derived, and be set before painting begins.
        pisac.setResolution(RAZLUCIVOST);
        // The writer gets no margins, so the painter's origin is the corner of the sheet; the
        // document's margins are applied by Slagar.
        pisac.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), dokument.orijentacija,
                                        QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        pisac.setTitle(dokument.naslov);
        pisac.setCreator(u"Brivo"_s);
        QPainter slikar;
        if (!slikar.begin(&pisac))
            throw IzvozGreska(u"PDF dokument nije moguće započeti."_s);
        Mjerac mjerac(&pisac);
        Slagar(dokument, pisac, slikar, mjerac).sve();
        // Ending the painter completes the PDF in the buffer. It has to happen before the bytes
        // are read and while the writer still exists.
        slikar.end();
    }
    // The target is touched for the first time here, so an error during layout or in the metadata
    // leaves an existing file as it was.
    zapisi_datoteku(putanja, uz_metapodatke(spremnik.data(), dokument));
}

}  // namespace brivo::export_::pdf
