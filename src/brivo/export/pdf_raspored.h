#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include <QColor>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QString>

class QPainter;

// A small page-layout engine for the program's PDF documents: paragraphs in a
// tiny inline markup, tables with a header row repeated on every page, lists,
// boxed notes, images and keep-together pairs, laid out page by page with
// QPainter on a QPdfWriter. Its cost grows linearly with the content, which a
// text document's table layout does not. Lengths are points (1/72 inch).
namespace brivo::export_::pdf {

inline constexpr double CM = 72.0 / 2.54;
inline constexpr double MM = 72.0 / 25.4;

struct StilOdlomka {
    QString ime;
    QString font;  // family of the regular face
    bool podebljan = false;
    double velicina = 10;
    double prored = 12;
    QColor boja = Qt::black;
    bool centrirano = false;
    double razmak_prije = 0;
    double razmak_poslije = 0;
    double lijevi_uvuk = 0;
};

// One paragraph. oznake is markup: "<br/>" breaks the line, "<b>" … "</b>"
// is bold, and &amp; &lt; &gt; &quot; &nbsp; &middot; stand for their characters.
struct Odlomak {
    QString oznake;
    StilOdlomka stil;
};

struct Razmak {
    double visina = 0;
};

struct StilTablice {
    std::optional<QColor> pozadina_zaglavlja;
    std::optional<QColor> boja_mreze;
    double debljina_mreze = 0.5;
    // Backgrounds of the body rows, repeating from the first body row.
    QList<QColor> pozadine_redaka;
    // A bar along the left edge of every cell (the boxed note).
    double lijeva_crta = 0;
    QColor boja_lijeve_crte;
    double gore = 3, dolje = 3, lijevo = 5, desno = 5;
    bool sredina_okomito = true;
    bool centrirana = true;  // horizontal place of a table narrower than the frame
};

struct Tablica {
    QList<double> sirine;
    QList<QList<Odlomak>> retci;
    int redaka_zaglavlja = 1;  // repeated at the top of every page
    StilTablice stil;
};

struct Slika {
    QImage slika;
    double sirina = 0;
    double visina = 0;
};

struct Popis {
    QList<Odlomak> stavke;
    bool numeriran = false;
    QString font_oznake;
    bool oznaka_podebljana = false;
    double velicina_oznake = 10;
    QColor boja_oznake;
    double uvuk = 14;
    double razmak_poslije = 6;
};

struct ZajedniBlokovi;

using Blok = std::variant<Odlomak, Razmak, Tablica, Slika, Popis, std::shared_ptr<ZajedniBlokovi>>;

// Two blocks kept on one page: when they do not fit in what is left of a
// page, both move to the next one.
struct ZajedniBlokovi {
    QList<Blok> blokovi;
};

Blok zajedno(Blok prvi, Blok drugi);

// What a page callback may draw with, in points from the page's top left.
class Platno {
public:
    Platno(QPainter& slikar, double mjerilo, int broj_stranice, QSizeF velicina)
        : _slikar(slikar), _mjerilo(mjerilo), _broj(broj_stranice), _velicina(velicina) {}

    int broj_stranice() const { return _broj; }
    QSizeF velicina() const { return _velicina; }
    // Plain text on a baseline; desno: the text ends at x.
    void tekst(double x, double osnovica, const QString& tekst, const QString& font,
               bool podebljan, double velicina, const QColor& boja, bool desno = false);

private:
    QPainter& _slikar;
    double _mjerilo;
    int _broj;
    QSizeF _velicina;
};

struct Dokument {
    QPageLayout::Orientation orijentacija = QPageLayout::Portrait;
    double lijevo = 1.5 * CM, desno = 1.5 * CM, gore = 1.5 * CM, dolje = 1.5 * CM;
    QString naslov;
    QString autor;
    QString predmet;
    QList<Blok> blokovi;
    std::function<void(Platno&)> podnozje;
};

// Lays the document out and writes it to putanja, replacing a file of that
// name; the file is created only once the whole document is made. Throws
// IzvozGreska when it cannot be written.
void izgradi(const Dokument& dokument, const QString& putanja);

// Escapes data for the markup: & < > become entities, quotes stay.
QString escape(const QString& tekst);

}  // namespace brivo::export_::pdf
