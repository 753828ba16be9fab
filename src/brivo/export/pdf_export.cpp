/*
 * Turns price records into finished PDF documents: the two price lists share one builder, and the
 * history report has its own. Both follow the same path: take an empty document with its footer,
 * put the title block in front, fill a table row by row, then hand the blocks to izgradi, which
 * lays them out and writes the file. Cell texts are small pieces of markup, so data is escaped
 * before tags such as <br/> are joined to it. Fonts and styles are built on first use and then
 * shared by the whole process, which makes the first document the one that meets a font error.
 */
#include "brivo/export/pdf_export.h"

#include <QDate>
#include <QFile>
#include <QFontDatabase>

#include "brivo/core/najniza_cijena.h"
#include "brivo/core/oblikovanje.h"
#include "brivo/core/paths.h"
#include "brivo/core/sat.h"
#include "brivo/core/vrijeme.h"
#include "brivo/export/datoteka_izvoza.h"
#include "brivo/export/format_cjenika.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::export_ {

namespace pdf {

namespace {

// Both weights must be present before either is registered, so a document never mixes DejaVu for
// one weight with a system face for the other. The Helvetica set prepared first is what goes back
// unchanged when a file is missing.
Fontovi registriraj_fontove()
{
    Fontovi f{u"Helvetica"_s, u"Helvetica-Bold"_s, u"Helvetica"_s, false};
    const QString mapa = core::resursi_dir() + u"/fonts/"_s;
    const QString regularni = mapa + u"DejaVuSans.ttf"_s;
    const QString podebljani = mapa + u"DejaVuSans-Bold.ttf"_s;
    if (!QFile::exists(regularni) || !QFile::exists(podebljani))
        return f;
    QString obitelj;
    // The regular file comes first, so the family name is taken from it. Bold text later asks for
    // that same family with the bold flag set, which is why the second file must be registered
    // although its name is not kept.
    for (const QString& put : {regularni, podebljani}) {
        const int id = QFontDatabase::addApplicationFont(put);
        const QStringList obitelji = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (obitelji.isEmpty())
            throw IzvozGreska(u"Font %1 nije moguće učitati."_s.arg(put));
        if (obitelj.isEmpty())
            obitelj = obitelji.front();
    }
    return {u"BrivoDejaVu"_s, u"BrivoDejaVu-Bold"_s, obitelj, true};
}

// Builds one paragraph style; sizes are in points. The family comes from fontovi(), so the first
// style made also registers the fonts and passes on its exception. Bold is a flag beside the
// family and not a font name of its own.
StilOdlomka stil(const QString& ime, bool podebljan, double velicina, double prored,
                 const QColor& boja, bool centrirano = false, double poslije = 0)
{
    StilOdlomka s;
    s.ime = ime;
    s.font = fontovi().obitelj;
    s.podebljan = podebljan;
    s.velicina = velicina;
    s.prored = prored;
    s.boja = boja;
    s.centrirano = centrirano;
    s.razmak_poslije = poslije;
    return s;
}

// Text of a value the way the cells show it; no value, the empty text and
// the number zero are empty.
QString tekst_celije(const QVariant& v)
{
    return tekst_ili_prazno(v);
}

// Reads truth from the word da_ne would print, so a decision taken in code cannot disagree with
// the DA or NE the reader sees in the cell.
bool je_istina(const QVariant& v)
{
    return da_ne(v) == u"DA"_s;
}

// Dates are padded here, so 5 March 2026 becomes "05.03.2026.", while datum_kao_u_naslovu would
// give "5.3.2026.". A value of another type is printed as its text.
QString datum_razdoblja(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(u"dd.MM.yyyy."_s);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(u"dd.MM.yyyy."_s);
    return tekst_vrijednosti(v);
}

Dokument dokument(QPageLayout::Orientation orijentacija, const QString& naslov,
                  const QString& naziv_subjekta)
{
    Dokument d;
    d.orijentacija = orijentacija;
    d.naslov = naslov;
    d.autor = naziv_subjekta.isEmpty() ? u"Brivo"_s : naziv_subjekta;
    // The margin is copied into the lambda because d leaves this function and a reference to it
    // would dangle. A later change of d.desno therefore does not move the footer.
    const double desno = d.desno;
    d.podnozje = [desno](Platno& p) { podnozje(p, desno); };
    return d;
}

// Starts a table with its title row, so data rows are simply appended after it. Widths are in
// points and pair with the titles by position. Titles go in as markup, so one holding & or < has
// to be escaped beforehand.
Tablica tablica(const QList<double>& sirine, const QStringList& naslovi)
{
    Tablica t;
    t.sirine = sirine;
    t.stil = stil_tablice();
    QList<Odlomak> glava;
    for (const QString& n : naslovi)
        glava.append({n, stilovi().zaglavlje_celija});
    t.retci.append(glava);
    return t;
}

}  // namespace

const Fontovi& fontovi()
{
    // Registration runs once, on the first call. If it throws, the static stays uninitialised and
    // the next call tries again.
    static const Fontovi f = registriraj_fontove();
    return f;
}

const Stilovi& stilovi()
{
    static const Stilovi s = [] {
        Stilovi r;
        r.naslov = stil(u"BrivoNaslov"_s, true, 16, 20, BOJA_TAMNA, false, 4);
        r.podnaslov = stil(u"BrivoPodnaslov"_s, false, 10, 13, BOJA_TAMNA);
        r.zaglavlje_celija = stil(u"BrivoZaglavljeCelija"_s, true, 8, 12, Qt::white, true);
        r.celija = stil(u"BrivoCelija"_s, false, 8, 12, BOJA_TAMNA);
        r.napomena = stil(u"BrivoNapomena"_s, false, 8, 10, BOJA_TAMNA);
        // The grey cell is a copy of the normal one with another name and colour, so both keep 8
        // points on a 12 point line and grey rows stay as tall as the others.
        r.celija_siva = r.celija;
        r.celija_siva.ime = u"BrivoCelijaSiva"_s;
        r.celija_siva.boja = BOJA_PODNOZJE;
        return r;
    }();
    return s;
}

QString cijena_tekst(const QVariant& vrijednost)
{
    return core::cijena_hr(vrijednost);
}

// The blank before the euro sign is a no-break one: the line breaker splits at ordinary blanks,
// tabs and line ends, so "12,50 €" stays together in a narrow column. A missing price stays empty
// and gets no lone sign.
QString cijena_cjenik(const QVariant& vrijednost)
{
    const QString t = core::cijena_hr(vrijednost);
    return t.isEmpty() ? QString() : t + QChar(0x00A0) + u"€"_s;
}

QString da_ne(const QVariant& vrijednost)
{
    return export_::da_ne(vrijednost);
}

// Reads the first ten characters, so a stamp such as "2026-09-10T08:00" works as well as a bare
// date; both give "10.9.2026." without leading zeros. Text that is no valid date comes back whole.
QString datum_kao_u_naslovu(const QString& iso_datum)
{
    const QDate d = QDate::fromString(iso_datum.left(10), u"yyyy-MM-dd"_s);
    if (!d.isValid())
        return iso_datum;
    return u"%1.%2.%3."_s.arg(d.day()).arg(d.month()).arg(d.year());
}

// Accepts three shapes: the typed result, a map with the key cijena, or the bare amount, which
// falls through to the end. No value gives an invalid variant, as does a map without the key.
QVariant iznos_najnize_cijene(const QVariant& najniza)
{
    if (!ima_vrijednost(najniza))
        return {};
    if (najniza.metaType() == QMetaType::fromType<core::NajnizaCijena>())
        return QVariant::fromValue(najniza.value<core::NajnizaCijena>().cijena);
    if (najniza.canConvert<QVariantMap>())
        return najniza.toMap().value(u"cijena"_s);
    return najniza;
}

// Unlike celija, this leaves line feeds in the text, and the line breaker reads them as plain
// blanks.
Odlomak ok(const QVariant& tekst)
{
    return {escape(tekst_vrijednosti(tekst)), stilovi().celija};
}

// The name and the net quantity are escaped apart and joined by a real <br/>: "Sok" with "1 l"
// becomes "Sok<br/>neto 1 l". Escaping the joined text would print the tag itself.
Odlomak ok_naziv_proizvoda(const QVariant& naziv, const QVariant& neto_kolicina)
{
    QString t = escape(tekst_celije(naziv));
    const QString neto = tekst_celije(neto_kolicina).trimmed();
    if (!neto.isEmpty())
        t += u"<br/>"_s + escape(u"neto "_s + neto);
    return {t, stilovi().celija};
}

// The lowest price of the last 30 days is added under the retail price on two conditions: the item
// is in a special form of sale and the record holds a value for it. Outside such a sale a stored
// value is not printed.
Odlomak ok_maloprodajna(const QVariantMap& artikl)
{
    QString t = escape(cijena_cjenik(artikl.value(u"maloprodajna_cijena"_s)));
    const QVariant najniza = artikl.value(u"najniza_cijena_30"_s);
    if (je_istina(artikl.value(u"poseban_oblik_prodaje"_s)) && ima_vrijednost(najniza))
        t += u"<br/>"_s + escape(u"najniža u 30 dana: "_s + cijena_cjenik(iznos_najnize_cijene(najniza)));
    return {t, stilovi().celija};
}

// The day is left out when it is missing or equals DATUM_IZ_NASLOVA_STUPCA, and
// napomena_bazne_cijene then states it once under the table. With "2026-10-01" the cell gets a
// second line, "na dan 1.10.2026.". The two methods must keep the same test, or a price would
// stand without any day.
Odlomak ok_sidrena(const QVariant& cijena, const QVariant& referentni_datum)
{
    QString t = escape(cijena_cjenik(cijena));
    const QString d = tekst_vrijednosti(referentni_datum).trimmed().left(10);
    if (!d.isEmpty() && d != DATUM_IZ_NASLOVA_STUPCA)
        t += u"<br/>"_s + escape(u"na dan "_s + datum_kao_u_naslovu(d));
    return {t, stilovi().celija};
}

// Splits at line feeds before escaping, then joins with <br/>: "A\nB<C" becomes "A<br/>B&lt;C".
// The order matters, since escaping afterwards would turn the breaks into visible text.
Odlomak celija(const QVariant& tekst, const StilOdlomka& stil)
{
    const QStringList dijelovi = tekst_celije(tekst).split(u'\n');
    QStringList oznake;
    for (const QString& d : dijelovi)
        oznake.append(escape(d));
    return {oznake.join(u"<br/>"_s), stil};
}

Odlomak celija(const QVariant& tekst)
{
    return celija(tekst, stilovi().celija);
}

// One item whose day is absent or is the default day is enough to need the note, so the search
// stops at the first. An empty price list gets no note and no gap.
QList<Blok> napomena_bazne_cijene(const QList<QVariantMap>& artikli)
{
    bool treba = false;
    for (const QVariantMap& a : artikli) {
        QString dan = tekst_vrijednosti(a.value(u"referentni_datum"_s)).trimmed().left(10);
        if (dan.isEmpty())
            dan = DATUM_IZ_NASLOVA_STUPCA;
        if (dan == DATUM_IZ_NASLOVA_STUPCA) {
            treba = true;
            break;
        }
    }
    if (!treba)
        return {};
    return {Razmak{0.25 * CM},
            Odlomak{u"Bazna cijena bez navedenog dana odnosi se na "_s
                        + datum_kao_u_naslovu(DATUM_IZ_NASLOVA_STUPCA),
                    stilovi().napomena}};
}

// Returns finished markup with the number already escaped. zaglavlje_dokumenta inserts it as it
// is; a second escape there would show "&amp;" for "&".
QString identifikacija(const QString& oib, const QString& maticni_broj)
{
    if (!maticni_broj.isEmpty())
        return u"Matični broj: "_s + escape(maticni_broj);
    return oib.isEmpty() ? u"OIB: —"_s : u"OIB: "_s + escape(oib);
}

// The title and the identification are taken as markup, while the name is escaped here. The
// closing gap has to remain the last block: the history report takes it off the end to slip in its
// own lines.
QList<Blok> zaglavlje_dokumenta(const QString& naslov, const QString& naziv_subjekta,
                                const QString& identifikacija, const QString& oznaka_vremena)
{
    const QString ime = naziv_subjekta.isEmpty() ? u"—"_s : escape(naziv_subjekta);
    const QString sada = core::Sat::sada().toString(u"dd.MM.yyyy. HH:mm"_s);
    return {Odlomak{naslov, stilovi().naslov},
            Odlomak{ime + u" &nbsp;&middot;&nbsp; "_s + identifikacija, stilovi().podnaslov},
            Odlomak{oznaka_vremena + u": "_s + sada, stilovi().podnaslov},
            Razmak{0.5 * CM}};
}

// Padding is part of the column width: a column of 50 points leaves 40 for text. A row with one 12
// point line is 18 points high with the 3 points above and below.
StilTablice stil_tablice()
{
    StilTablice s;
    s.pozadina_zaglavlja = BOJA_AKCENT;
    s.boja_mreze = BOJA_RUB;
    s.debljina_mreze = 0.5;
    s.pozadine_redaka = {Qt::white, BOJA_TRAKA};
    s.sredina_okomito = true;
    s.gore = 3;
    s.dolje = 3;
    s.lijevo = 5;
    s.desno = 5;
    return s;
}

// The x given is the right end of the text, one centimetre above the page's lower edge is its
// baseline. The layout calls this as it closes a page, so the number is that of the page just
// filled.
void podnozje(Platno& platno, double desna_margina)
{
    const QString tekst = PODNOZJE_PDF + u" — stranica "_s + QString::number(platno.broj_stranice());
    platno.tekst(platno.velicina().width() - desna_margina, platno.velicina().height() - 1 * CM,
                 tekst, fontovi().obitelj, false, 7, BOJA_PODNOZJE, true);
}

}  // namespace pdf

using namespace pdf;

namespace {

// A row without one of the fields a price list prints is a fault of the
// caller: nothing is written rather than a list with a blank where a price
// belongs.
void provjeri_polja(bool proizvodi, const QList<QVariantMap>& artikli)
{
    // These tests ask for the key and not for a value, so a field present but empty passes. The
    // optional ones, neto_kolicina, referentni_datum and najniza_cijena_30, are not listed because
    // the cells cope without them.
    static const QStringList zajednicka = {u"naziv"_s, u"maloprodajna_cijena"_s,
                                           u"poseban_oblik_prodaje"_s, u"naziv_posebnog_oblika"_s,
                                           u"sidrena_cijena"_s};
    static const QStringList proizvoda = {u"sifra"_s, u"marka"_s, u"jedinica_mjere"_s,
                                          u"cijena_po_jedinici_mjere"_s, u"barkod"_s};
    for (qsizetype i = 0; i < artikli.size(); ++i) {
        for (const QStringList* popis : {&zajednicka, &proizvoda}) {
            // The lists are told apart by address: the product fields are skipped for a list of
            // services, whose table has no columns for them.
            if (popis == &proizvoda && !proizvodi)
                continue;
            for (const QString& polje : *popis)
                if (!artikli[i].contains(polje))
                    throw IzvozGreska(u"Redak %1 cjenika nema podatak „%2”."_s.arg(i + 1).arg(polje));
        }
    }
}

void izvezi_cjenik(bool proizvodi, const QList<QVariantMap>& artikli, const QString& oib,
                   const QString& naziv_subjekta, const QString& putanja,
                   const QString& maticni_broj)
{
    // The check comes before anything is built, so a bad record leaves a file already at putanja
    // untouched.
    provjeri_polja(proizvodi, artikli);
    const QString naslov = proizvodi ? u"Cjenik proizvoda"_s : u"Cjenik usluga"_s;
    Dokument d = dokument(proizvodi ? QPageLayout::Landscape : QPageLayout::Portrait, naslov,
                          naziv_subjekta);
    d.blokovi = zaglavlje_dokumenta(naslov, naziv_subjekta, identifikacija(oib, maticni_broj));

    // Titles, widths and the cells appended below must keep one order, as they meet by position
    // alone. The product columns add up to 730 points of the 842 that landscape A4 is wide, the
    // service columns to 480 of 595 in portrait.
    Tablica t = proizvodi
        ? tablica({171, 50, 55, 55, 56, 75, 60, 70, 60, 78},
                  {u"Naziv proizvoda"_s, u"Šifra"_s, u"Marka"_s, u"Jedinica mjere"_s,
                   u"Cijena za jedinicu mjere"_s, u"Maloprodajna cijena"_s,
                   u"Poseban oblik prodaje (DA/NE)"_s, u"Naziv posebnog oblika prodaje"_s,
                   NASLOV_DODATNE_CIJENE, u"Barkod"_s})
        : tablica({150, 80, 70, 100, 80},
                  {u"Naziv usluge"_s, u"Maloprodajna cijena"_s, u"Poseban oblik prodaje (DA/NE)"_s,
                   u"Naziv posebnog oblika prodaje"_s, NASLOV_DODATNE_CIJENE});
    t.retci.reserve(artikli.size() + 1);
    for (const QVariantMap& a : artikli) {
        // The pdf:: prefix is needed: with the using directive above, both this da_ne and the one
        // in export_ are visible and a bare call would be ambiguous.
        const Odlomak oblik = ok(pdf::da_ne(a.value(u"poseban_oblik_prodaje"_s)));
        const Odlomak naziv_oblika = ok(a.value(u"naziv_posebnog_oblika"_s));
        const Odlomak sidrena = ok_sidrena(a.value(u"sidrena_cijena"_s), a.value(u"referentni_datum"_s));
        if (proizvodi) {
            t.retci.append({ok_naziv_proizvoda(a.value(u"naziv"_s), a.value(u"neto_kolicina"_s)),
                            ok(a.value(u"sifra"_s)), ok(a.value(u"marka"_s)),
                            ok(a.value(u"jedinica_mjere"_s)),
                            ok(cijena_cjenik(a.value(u"cijena_po_jedinici_mjere"_s))),
                            ok_maloprodajna(a), oblik, naziv_oblika, sidrena,
                            ok(a.value(u"barkod"_s))});
        } else {
            t.retci.append({ok(a.value(u"naziv"_s)), ok_maloprodajna(a), oblik, naziv_oblika, sidrena});
        }
    }
    d.blokovi.append(std::move(t));
    d.blokovi.append(napomena_bazne_cijene(artikli));
    izgradi(d, putanja);
}

QString tekst_polja(const QVariantMap& z, const char16_t* kljuc)
{
    return tekst_vrijednosti(z.value(QString::fromUtf16(kljuc)));
}

// Gives the blocks of the file section for the caller to append. An empty list still yields the
// heading and explanation, followed by one sentence in place of the table.
QList<Blok> odjeljak_datoteka(const QList<QVariantMap>& datoteke)
{
    const Stilovi& s = stilovi();
    QList<Blok> r{
        Razmak{0.6 * CM},
        Odlomak{escape(u"Datoteke cjenika (CSV, XML) izrađene u razdoblju"_s), s.podnaslov},
        Odlomak{escape(u"Iz evidencije aplikacije Brivo, koja se ne može mijenjati ni brisati. "
                       u"„Na webu” je ishod zadnjeg slanja iz Briva; datoteke postavljene na web na "
                       u"drugi način ovdje se vide kao „nije slano iz Briva”. Otisak SHA-256 omogućuje "
                       u"provjeru da je datoteka na webu ista."_s),
                s.celija_siva},
        Razmak{0.2 * CM},
    };
    if (datoteke.isEmpty()) {
        r.append(Odlomak{escape(u"U odabranom razdoblju nije izrađena nijedna datoteka cjenika."_s), s.celija});
        return r;
    }
    Tablica t = tablica({78, 232, 40, 220, 185},
                        {u"Izrađeno"_s, u"Datoteka"_s, u"Stavki"_s, u"Na webu (zadnje slanje)"_s,
                         u"Otisak SHA-256"_s});
    // The records come newest first; walking them backwards prints the oldest file at the top.
    for (auto it = datoteke.crbegin(); it != datoteke.crend(); ++it) {
        const QVariantMap& z = *it;
        const QVariant vrijeme = z.value(u"zadnje_slanje_vrijeme"_s);
        QString slanje;
        // Three outcomes: no time of sending means the file was never sent, otherwise the last
        // attempt succeeded or failed. A failed one with broj_uspjesnih_slanja of 2 adds "(ranije
        // poslano)", since a copy did go out before; with 0 it does not.
        if (!ima_vrijednost(vrijeme)) {
            slanje = u"nije slano iz Briva"_s;
        } else if (je_istina(z.value(u"zadnje_slanje_uspjeh"_s))) {
            slanje = u"poslano "_s + core::utc_u_lokalno(vrijeme) + u'\n'
                     + tekst_polja(z, u"zadnje_slanje_odrediste");
        } else {
            slanje = u"neuspjelo "_s + core::utc_u_lokalno(vrijeme);
            if (z.value(u"broj_uspjesnih_slanja"_s).toLongLong() > 0)
                slanje += u" (ranije poslano)"_s;
        }
        // A SHA-256 in hex has 64 digits, so it is cut into two lines of 32. The break is set here
        // because the fingerprint has no blank where the line breaker could split it evenly.
        const QString sha = tekst_polja(z, u"sha256");
        const QVariant stavki = z.value(u"broj_stavki"_s);
        t.retci.append({celija(core::utc_u_lokalno(z.value(u"vrijeme_izrade"_s))),
                        celija(tekst_polja(z, u"naziv_datoteke")),
                        celija(ima_vrijednost(stavki) ? QString::number(stavki.toLongLong()) : u"0"_s),
                        celija(slanje),
                        celija(sha.left(32) + u'\n' + sha.mid(32), s.celija_siva)});
    }
    r.append(std::move(t));
    r.append(Razmak{0.3 * CM});
    r.append(Odlomak{escape(u"Ukupno datoteka: "_s + QString::number(datoteke.size())), s.celija_siva});
    return r;
}

}  // namespace

void izvezi_usluge_pdf(const QList<QVariantMap>& artikli, const QString& oib,
                       const QString& naziv_subjekta, const QString& putanja,
                       const QString& maticni_broj)
{
    izvezi_cjenik(false, artikli, oib, naziv_subjekta, putanja, maticni_broj);
}

void izvezi_proizvode_pdf(const QList<QVariantMap>& artikli, const QString& oib,
                          const QString& naziv_subjekta, const QString& putanja,
                          const QString& maticni_broj)
{
    izvezi_cjenik(true, artikli, oib, naziv_subjekta, putanja, maticni_broj);
}

void izvezi_izvjesce_povijesti_pdf(const QList<QVariantMap>& zapisi, const IzvjesceParametri& p)
{
    const QString naslov = u"Izvješće o povijesti cijena"_s;
    const Stilovi& s = stilovi();
    Dokument d = dokument(QPageLayout::Landscape, naslov, p.naziv_subjekta);
    d.blokovi = zaglavlje_dokumenta(naslov, p.naziv_subjekta, identifikacija(p.oib, p.maticni_broj),
                                    u"Datum i vrijeme izrade"_s);
    // The two period lines go into the title block, before its closing space.
    const Blok razmak = d.blokovi.takeLast();
    d.blokovi.append(Odlomak{escape(u"Prodajno mjesto: "_s + p.opis_prodajnog_mjesta), s.podnaslov});
    d.blokovi.append(Odlomak{escape(u"Razdoblje: "_s + datum_razdoblja(p.od_datuma) + u" – "_s
                                    + datum_razdoblja(p.do_datuma)),
                             s.podnaslov});
    d.blokovi.append(razmak);

    // The legend explains the mark for prices valid at the start of the period if at least one
    // record carries it, so it never describes a row the table lacks.
    bool ima_pocetnih = false;
    for (const QVariantMap& z : zapisi)
        ima_pocetnih = ima_pocetnih || je_istina(z.value(u"prije_razdoblja"_s));
    QString objasnjenje =
        u"Ispis zapisa povijesti cijena iz aplikacije Brivo; zapisi se ne mogu naknadno mijenjati ni "
        u"brisati. Vremena unosa su po lokalnom vremenu; „Vrijedi od” je dan od kojeg cijena vrijedi. "_s;
    objasnjenje += ima_pocetnih
        ? u"Redak označen „važeća na početku razdoblja” je cijena koja je vrijedila prvog dana "
          u"razdoblja; ostali redci su promjene unesene tijekom razdoblja i ranije najavljene promjene "
          u"koje su počele vrijediti tijekom razdoblja."_s
        : u"Redci su promjene unesene tijekom razdoblja i ranije najavljene promjene koje su počele "
          u"vrijediti tijekom razdoblja."_s;
    d.blokovi.append(Odlomak{escape(objasnjenje), s.celija_siva});
    d.blokovi.append(Razmak{0.3 * CM});

    if (zapisi.isEmpty()) {
        d.blokovi.append(Odlomak{escape(u"U odabranom razdoblju nema zapisa o cijenama."_s), s.podnaslov});
    } else {
        // The ten widths add up to 755 points, and the cells below follow the order of these
        // titles.
        Tablica t = tablica({126, 46, 86, 62, 62, 52, 72, 56, 88, 105},
                            {u"Artikl"_s, u"Vrsta"_s, u"Uneseno"_s, u"Vrijedi od"_s,
                             u"Referentni datum"_s, u"Bazna cijena (EUR)"_s,
                             u"Maloprodajna cijena (EUR)"_s, u"Cijena za jed. mjere (EUR)"_s,
                             u"Poseban oblik prodaje"_s, u"Razlog promjene / napomena"_s});
        for (const QVariantMap& z : zapisi) {
            // A price carried in from before the period is grey across its whole row, to set it
            // apart from changes made within it.
            const bool pocetni = je_istina(z.value(u"prije_razdoblja"_s));
            const StilOdlomka& stil = pocetni ? s.celija_siva : s.celija;

            QString artikl = tekst_polja(z, u"naziv");
            const QString sifra = tekst_polja(z, u"sifra");
            if (!sifra.isEmpty())
                artikl += u"\nšifra: "_s + sifra;
            // The remark needs the field to be there: a record without artikl_aktivan says nothing
            // about the offer and gets no remark.
            if (z.contains(u"artikl_aktivan"_s) && !je_istina(z.value(u"artikl_aktivan"_s)))
                artikl += u"\n(više nije u ponudi)"_s;

            QString uneseno = core::utc_u_lokalno(z.value(u"vrijeme_izmjene"_s));
            if (pocetni)
                uneseno += u"\nvažeća na početku razdoblja"_s;

            auto dan = [&](const char16_t* kljuc) {
                const QString t = tekst_polja(z, kljuc);
                return t.isEmpty() ? QString() : datum_kao_u_naslovu(t);
            };

            // Gives "NE", "DA" or "DA — " and the name. A name stored with an item outside a
            // special form of sale is not shown.
            QString oblik = u"NE"_s;
            if (je_istina(z.value(u"poseban_oblik_prodaje"_s))) {
                oblik = u"DA"_s;
                const QString naziv_oblika = tekst_polja(z, u"naziv_posebnog_oblika");
                if (!naziv_oblika.isEmpty())
                    oblik += u" — "_s + naziv_oblika;
            }

            // Empty texts are skipped before joining, so a record with just a note leaves no blank
            // line above it.
            QStringList razlog;
            for (const char16_t* k : {u"razlog_promjene", u"napomena"}) {
                const QString t = tekst_polja(z, k);
                if (!t.isEmpty())
                    razlog.append(t);
            }

            // A vrsta other than "proizvod" is printed as "usluga". Prices use cijena_tekst
            // without the euro sign, as the column titles already say EUR.
            t.retci.append({celija(artikl, stil),
                            celija(tekst_polja(z, u"vrsta") == u"proizvod"_s ? u"proizvod"_s : u"usluga"_s, stil),
                            celija(uneseno, stil),
                            celija(dan(u"vrijedi_od_dan"), stil),
                            celija(dan(u"referentni_datum"), stil),
                            celija(cijena_tekst(z.value(u"sidrena_cijena"_s)), stil),
                            celija(cijena_tekst(z.value(u"maloprodajna_cijena"_s)), stil),
                            celija(cijena_tekst(z.value(u"cijena_po_jedinici_mjere"_s)), stil),
                            celija(oblik, stil),
                            celija(razlog.join(u'\n'), stil)});
        }
        d.blokovi.append(std::move(t));
        d.blokovi.append(Razmak{0.3 * CM});
        d.blokovi.append(Odlomak{escape(u"Ukupno zapisa: "_s + QString::number(zapisi.size())), s.celija_siva});
    }
    // The file section follows even when the period has no price records.
    if (p.datoteke.has_value())
        d.blokovi.append(odjeljak_datoteka(*p.datoteke));
    izgradi(d, p.putanja);
}

}  // namespace brivo::export_
