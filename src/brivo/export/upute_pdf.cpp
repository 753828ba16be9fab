/*
 * Builds the user instructions as a PDF from a built-in Markdown-like text and finds the path of a
 * copy to open. The text is read line by line into layout blocks, with inline text escaped and
 * turned into markup on the way; the blocks then go with margins, metadata, icon and footer to the
 * page-layout engine, which writes the file. An installed copy is preferred in a packaged build;
 * otherwise the PDF is made anew in the temporary folder. Failures travel to the caller as
 * IzvozGreska.
 */
#include "brivo/export/upute_pdf.h"

#include <optional>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include "brivo/core/kontakt.h"
#include "brivo/core/paths.h"
#include "brivo/core/upute_tekst.h"
#include "brivo/export/datoteka_izvoza.h"
#include "brivo/export/pdf_export.h"
#include "brivo/verzija.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::export_ {

namespace upute {

namespace {

const QString MJESTO_PROIZVODACA = u"Zagreb"_s;

QString verzija()
{
    return QString::fromUtf8(brivo::VERZIJA);
}

struct Stilovi {
    pdf::StilOdlomka naslov, podnaslov, h2, h3, tekst, stavka, napomena;
};

pdf::StilOdlomka stil(const QString& ime, bool podebljan, double velicina, double prored,
                      const QColor& boja, double prije, double poslije)
{
    pdf::StilOdlomka s;
    s.ime = ime;
    s.font = pdf::fontovi().obitelj;
    s.podebljan = podebljan;
    s.velicina = velicina;
    s.prored = prored;
    s.boja = boja;
    s.razmak_prije = prije;
    s.razmak_poslije = poslije;
    return s;
}

const Stilovi& stilovi()
{
    // Built on the first call, so pdf::fontovi() is not needed during static initialisation.
    static const Stilovi s = [] {
        Stilovi r;
        r.naslov = stil(u"UputeNaslov"_s, true, 20, 25, pdf::BOJA_TAMNA, 0, 2);
        r.podnaslov = stil(u"UputePodnaslov"_s, false, 9.5, 12, SIVA, 0, 10);
        r.h2 = stil(u"UputeH2"_s, true, 13, 17, AKCENT, 12, 4);
        r.h3 = stil(u"UputeH3"_s, true, 11, 14, pdf::BOJA_TAMNA, 8, 3);
        r.tekst = stil(u"UputeTekst"_s, false, 10, 14, pdf::BOJA_TAMNA, 0, 6);
        r.stavka = r.tekst;
        r.stavka.ime = u"UputeStavka"_s;
        r.stavka.razmak_poslije = 3;
        r.napomena = r.tekst;
        r.napomena.ime = u"UputeNapomena"_s;
        // The space below a note comes from the Razmak that u_elemente adds after the box, not
        // from its paragraph.
        r.napomena.razmak_poslije = 0;
        return r;
    }();
    return s;
}

void podnozje(pdf::Platno& p)
{
    // 12 mm above the page's bottom edge, so inside the 20 mm bottom margin set in
    // izradi_upute_pdf; the 20 mm side offsets likewise repeat its margins and must change with
    // them.
    const double osnovica = p.velicina().height() - 12 * pdf::MM;
    const QString font = pdf::fontovi().obitelj;
    p.tekst(20 * pdf::MM, osnovica, u"Brivo "_s + verzija() + u" — upute za korištenje"_s, font, false, 8, SIVA);
    p.tekst(p.velicina().width() - 20 * pdf::MM, osnovica,
            u"Stranica "_s + QString::number(p.broj_stranice()), font, false, 8, SIVA, true);
}

}  // namespace

QString u_oznake(const QString& tekst)
{
    // The lazy match keeps "**a** i **b**" as two bold runs; a greedy one would join them. An
    // unpaired ** stays as text.
    static const QRegularExpression podebljano(u"\\*\\*(.+?)\\*\\*"_s);
    // Escaping comes first: done after the replacement, it would turn the new <b> tags into
    // visible text.
    QString r = pdf::escape(tekst);
    r.replace(podebljano, u"<b>\\1</b>"_s);
    return r;
}

// Takes raw item text: already escaped items would be escaped twice, "&amp;" becoming "&amp;amp;".
pdf::Blok popis(const QStringList& stavke, bool numeriran)
{
    pdf::Popis p;
    for (const QString& s : stavke)
        p.stavke.append({u_oznake(s), stilovi().stavka});
    p.numeriran = numeriran;
    p.font_oznake = pdf::fontovi().obitelj;
    p.oznaka_podebljana = numeriran;
    p.velicina_oznake = 10;
    p.boja_oznake = AKCENT;
    p.uvuk = 14;
    p.razmak_poslije = 6;
    return p;
}

pdf::Blok napomena(const QString& tekst)
{
    pdf::Tablica t;
    // A 210 mm wide page less the two 20 mm side margins.
    t.sirine = {170 * pdf::MM};
    // The single row must count as a body row, since pozadine_redaka colours just those.
    t.redaka_zaglavlja = 0;
    t.retci = {{pdf::Odlomak{u_oznake(tekst), stilovi().napomena}}};
    t.stil.pozadine_redaka = {POZADINA_NAPOMENE};
    t.stil.lijeva_crta = 3;
    t.stil.boja_lijeve_crte = AKCENT;
    t.stil.lijevo = 8;
    t.stil.desno = 8;
    t.stil.gore = 6;
    t.stil.dolje = 6;
    t.stil.sredina_okomito = false;
    t.stil.centrirana = false;
    return t;
}

QList<pdf::Blok> u_elemente(const QString& markdown)
{
    // Whitespace is required after the dot, so "3.5 mm" stays a paragraph. The written number is
    // dropped: "7. Spremi" yields "Spremi".
    static const QRegularExpression numerirano(u"^\\d+\\.\\s+(.*)$"_s);
    const Stilovi& s = stilovi();
    QList<pdf::Blok> elementi;
    QStringList stavke;
    bool numeriran = false;
    // A section heading waits here until the next block is known, so that both can be kept on one
    // page.
    std::optional<pdf::Blok> naslov_sekcije;

    auto dodaj = [&](pdf::Blok element) {
        if (naslov_sekcije.has_value()) {
            elementi.append(pdf::zajedno(*naslov_sekcije, std::move(element)));
            naslov_sekcije.reset();
        } else {
            elementi.append(std::move(element));
        }
    };
    // Does nothing when no items are collected, so it can run before any line that is not an item.
    auto zatvori_popis = [&] {
        if (!stavke.isEmpty()) {
            dodaj(popis(stavke, numeriran));
            stavke.clear();
        }
    };

    for (const QString& linija : markdown.split(u'\n')) {
        const QString r = linija.trimmed();
        const auto broj = numerirano.match(r);
        if (r.startsWith(u"- "_s) || broj.hasMatch()) {
            const bool s_brojem = broj.hasMatch() && !r.startsWith(u"- "_s);
            // "- a" followed by "1. b" gives two lists. The first must be closed before numeriran
            // changes, because popis is built from the old value.
            if (!stavke.isEmpty() && s_brojem != numeriran)
                zatvori_popis();
            numeriran = s_brojem;
            stavke.append(s_brojem ? broj.captured(1) : r.mid(2));
            continue;
        }
        // Ends the list before the new block is added, which keeps the source order; a blank line
        // ends it too.
        zatvori_popis();
        if (r.isEmpty())
            continue;
        if (r.startsWith(u"# "_s)) {
            elementi.append(pdf::Odlomak{u_oznake(r.mid(2)), s.naslov});
            elementi.append(pdf::Odlomak{u"Verzija "_s + pdf::escape(verzija()) + u" · DRAVONEST, "_s
                                             + MJESTO_PROIZVODACA + u" · "_s + pdf::escape(core::EMAIL),
                                         s.podnaslov});
        } else if (r.startsWith(u"## "_s)) {
            naslov_sekcije = pdf::Odlomak{u_oznake(r.mid(3)), s.h2};
        } else if (r.startsWith(u"### "_s)) {
            // After "## A", the line "### B" is paired with A; the text below B is outside that
            // pair.
            dodaj(pdf::Odlomak{u_oznake(r.mid(4)), s.h3});
        } else if (r.startsWith(u"> "_s)) {
            dodaj(napomena(r.mid(2)));
            elementi.append(pdf::Razmak{6});
        } else {
            dodaj(pdf::Odlomak{u_oznake(r), s.tekst});
        }
    }
    zatvori_popis();
    // A heading with no block after it is still output, on its own.
    if (naslov_sekcije.has_value())
        elementi.append(*naslov_sekcije);
    return elementi;
}

}  // namespace upute

QString izradi_upute_pdf(const QString& putanja)
{
    const QString mapa = QFileInfo(putanja).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(mapa))
        throw IzvozGreska(u"Mapu %1 za upute nije moguće napraviti."_s.arg(QDir::toNativeSeparators(mapa)));

    pdf::Dokument d;
    d.orijentacija = QPageLayout::Portrait;
    d.lijevo = 20 * pdf::MM;
    d.desno = 20 * pdf::MM;
    d.gore = 18 * pdf::MM;
    d.dolje = 20 * pdf::MM;
    d.naslov = u"Brivo — upute za korištenje"_s;
    d.autor = u"DRAVONEST"_s;
    d.predmet = u"Brivo "_s + QString::fromUtf8(brivo::VERZIJA);
    d.podnozje = [](pdf::Platno& p) { upute::podnozje(p); };

    const QString ikona = core::resursi_dir() + u"/icons/brivo_icon.png"_s;
    // A missing icon is skipped, while one that exists but cannot be decoded stops the export.
    if (QFileInfo::exists(ikona)) {
        QImageReader citac(ikona);
        const QImage slika = citac.read();
        if (slika.isNull())
            throw IzvozGreska(u"Ikonu %1 nije moguće pročitati (%2)."_s.arg(
                QDir::toNativeSeparators(ikona), citac.errorString()));
        d.blokovi.append(pdf::Slika{slika, 14 * pdf::MM, 14 * pdf::MM});
        d.blokovi.append(pdf::Razmak{4});
    }
    d.blokovi.append(upute::u_elemente(core::UPUTE_ZA_KORISTENJE));
    pdf::izgradi(d, putanja);
    return putanja;
}

// Outside a packaged build, or when the installed file is absent, each call rebuilds the PDF and
// replaces the earlier temporary one, so this can throw IzvozGreska.
QString putanja_uputa()
{
    const QString instalirane = core::resursi_dir() + u'/' + NAZIV_DATOTEKE_UPUTA;
    if (core::je_pakirana_izvedba() && QFileInfo(instalirane).isFile())
        return instalirane;
    return izradi_upute_pdf(QDir::tempPath() + u"/Brivo/"_s + NAZIV_DATOTEKE_UPUTA);
}

}  // namespace brivo::export_
