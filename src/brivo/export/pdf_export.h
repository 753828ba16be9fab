#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "brivo/export/pdf_raspored.h"

// The PDF documents that show price data: the services and products price
// lists a retailer displays, and the price-history report for inspectors.
// The house style below (fonts, colours, paragraph styles, title block, table
// style, footer, cell texts) is shared by all of them and by the user guide.
//
// Identification: where the XML price list publishes a natural person's
// registration number instead of the OIB, these documents do the same, so a
// personal OIB is never printed. Pass the pair the subject rules give.
namespace brivo::export_ {

// Writes the services (products) price list to putanja, replacing a file of
// that name; the file is created only when the document is complete. Throws
// IzvozGreska.
void izvezi_usluge_pdf(const QList<QVariantMap>& artikli, const QString& oib,
                       const QString& naziv_subjekta, const QString& putanja,
                       const QString& maticni_broj = {});
void izvezi_proizvode_pdf(const QList<QVariantMap>& artikli, const QString& oib,
                          const QString& naziv_subjekta, const QString& putanja,
                          const QString& maticni_broj = {});

struct IzvjesceParametri {
    QString oib;
    QString naziv_subjekta;
    QString opis_prodajnog_mjesta;
    QVariant od_datuma;  // a QDate, or a text printed as it is
    QVariant do_datuma;
    QString putanja;
    // No value: the report has no file section; an empty list: the section
    // with its sentence that no file was made.
    std::optional<QList<QVariantMap>> datoteke;
    QString maticni_broj;
};

// The price-history report of one point of sale and period: zapisi are
// zapis_izvjesca records, datoteke zapis_evidencije records newest first.
void izvezi_izvjesce_povijesti_pdf(const QList<QVariantMap>& zapisi, const IzvjesceParametri& p);

namespace pdf {

inline const QColor BOJA_AKCENT{0xD4, 0x52, 0x0A};
inline const QColor BOJA_TAMNA{0x1A, 0x1A, 0x24};
inline const QColor BOJA_RUB{0xD8, 0xD6, 0xD0};
inline const QColor BOJA_TRAKA{0xF6, 0xF5, 0xF2};
inline const QColor BOJA_PODNOZJE{0x6B, 0x6B, 0x7A};

inline const QString DATUM_IZ_NASLOVA_STUPCA = QStringLiteral("2026-09-10");
inline const QString NASLOV_DODATNE_CIJENE = QStringLiteral("Bazna cijena");
inline const QString PODNOZJE_PDF = QStringLiteral("Izrađeno aplikacijom Brivo (Dravonest)");

// The fonts of every document: the DejaVu Sans files of the resources folder,
// registered once per process; Helvetica (whatever the system puts in its
// place) when either file is missing. Throws IzvozGreska for a font file that
// exists but cannot be loaded.
struct Fontovi {
    QString regularni;   // "BrivoDejaVu" or "Helvetica"
    QString podebljani;  // "BrivoDejaVu-Bold" or "Helvetica-Bold"
    QString obitelj;     // the family the painter is given
    bool dejavu = false;
};
const Fontovi& fontovi();

struct Stilovi {
    StilOdlomka naslov, podnaslov, zaglavlje_celija, celija, napomena, celija_siva;
};
const Stilovi& stilovi();

// Texts
QString cijena_tekst(const QVariant& vrijednost);
QString cijena_cjenik(const QVariant& vrijednost);
QString da_ne(const QVariant& vrijednost);
QString datum_kao_u_naslovu(const QString& iso_datum);
// The amount of a najniza_cijena_30 value: the cijena of a NajnizaCijena, or
// of a map with that key.
QVariant iznos_najnize_cijene(const QVariant& najniza);

// Cell paragraphs, in the cell style
Odlomak ok(const QVariant& tekst);
Odlomak ok_naziv_proizvoda(const QVariant& naziv, const QVariant& neto_kolicina);
Odlomak ok_maloprodajna(const QVariantMap& artikl);
Odlomak ok_sidrena(const QVariant& cijena, const QVariant& referentni_datum);
// A cell whose line feeds become line breaks, data escaped.
Odlomak celija(const QVariant& tekst, const StilOdlomka& stil);
Odlomak celija(const QVariant& tekst);

// Document pieces
QList<Blok> napomena_bazne_cijene(const QList<QVariantMap>& artikli);
// identifikacija: "OIB: …" or "Matični broj: …" (see identifikacija()).
QList<Blok> zaglavlje_dokumenta(const QString& naslov, const QString& naziv_subjekta,
                                const QString& identifikacija,
                                const QString& oznaka_vremena = QStringLiteral("Datum i vrijeme izvoza"));
// The markup of the identification part of the title block: the registration
// number when given, else "OIB: " and the OIB or a dash.
QString identifikacija(const QString& oib, const QString& maticni_broj);
StilTablice stil_tablice();
// The footer of a page whose right margin is desna_margina.
void podnozje(Platno& platno, double desna_margina);

}  // namespace pdf

}  // namespace brivo::export_
