/*
 * Holds the release notes and chooses which of them to show after a start.
 * odredi_novosti_za_prikaz takes the version last read and picks the lower bound, novosti_izmedu
 * filters the list by it, and novosti_markdown turns the chosen entries into one text. The
 * functions store nothing themselves: the version to remember is handed back to the caller.
 */
#include "brivo/core/novosti_tekst.h"

#include "brivo/core/azuriranje.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

// Nothing sorts this list later, so a new release goes at the top to keep the newest first.
// Adjacent literals without a comma between them form one item; a comma starts the next. The **
// marks are Markdown and reach the output unchanged.
const QList<Novost> NOVOSTI = {
    {u"0.3.0"_s,
     u"Brivo je usklađeno s pravilnicima objavljenima u Narodnim novinama 132/2026, koji vrijede od 17. 11. 2026. "
     u"Svi vaši podaci su sačuvani. Prije prvog izvoza:"_s,
     {
         u"**Postavke** → **Podaci o poslovnom subjektu**: odaberite vrstu subjekta i kliknite **Spremi podatke o "
         u"subjektu**. Za obrt i OPG upišite i matični broj — naziv datoteke cjenika sada počinje OIB-om pravne "
         u"osobe, odnosno matičnim brojem fizičke osobe. Bez toga izvoz se ne pokreće."_s,
         u"Ako je oblik prodajnog mjesta kratica (npr. TRG), promijenite ga u naziv kao „prodavaonica”, „kiosk” ili "
         u"„salon” (**Postavke** → prodajno mjesto → **Uredi**)."_s,
         u"CSV i XML cjenici imaju stupce točno kako ih propisuje pravilnik, s baznom cijenom i barkodom podijeljenim "
         u"na „Barkod” i „EAN barkod”. CSV koristi točku sa zarezom (;) kao razdjelnik. Prethodno objavljene "
         u"datoteke zamijenite novima."_s,
         u"Rok objave: izmijenjeni cjenik objavite do 11:00 na dan od kojeg nova cijena vrijedi. **Početna** "
         u"pokazuje rok za neobjavljene promjene."_s,
         u"Više prodajnih mjesta s istim cjenikom (iste cijene i ista ponuda): na stranici **Izvoz cjenika** "
         u"uključite **Isti cjenik za sva prodajna mjesta** — izvozi se jedna datoteka po vrsti. Ako cijene po "
         u"mjestima nisu iste, provjera prije izvoza na to upozorava."_s,
         u"Stari cjenik uklonite s web adrese i čuvajte ga kao arhivski još 15 dana."_s,
         u"Hrana, piće, kozmetika, sredstva za čišćenje, toaletne potrepštine i proizvodi za kućanstvo stavljeni u "
         u"ponudu nakon 2. 5. 2025. imaju baznu cijenu s dana stavljanja u ponudu. U dijalogu nove cijene sada "
         u"možete odabrati i takav dan — provjerite artikle uvedene između svibnja 2025. i rujna 2026."_s,
     }},
    {u"0.2.0"_s,
     u"Svi vaši podaci su sačuvani. Novo u ovoj verziji:"_s,
     {
         u"**Cijena unaprijed:** pri unosu cijene polje **Vrijedi od** može imati kasniji datum. Do tog dana u "
         u"cjeniku ostaje današnja cijena, najava se vidi u stupcu **Najavljeno**, a **Početna** podsjeti da cjenik "
         u"ponovno izvezete kad nova cijena počne vrijediti. Najavu koja još nije počela vrijediti možete ukloniti "
         u"gumbom **Poništi najavu** na stranici **Povijest cijena**."_s,
         u"**Uvoz iz datoteke…** na stranici **Artikli**: artikli i cijene iz blagajničkog programa prenose se "
         u"datotekom .brivo, uz pregled prije upisa."_s,
         u"Cijene se prikazuju s decimalnim zarezom i oznakom € (u aplikaciji i u PDF cjeniku; u izvješću za "
         u"inspekciju valuta je u naslovu stupca). CSV i XML i dalje imaju decimalnu točku, kako traži strojna "
         u"obrada."_s,
         u"Artikli, cjenici i povijest poredani su po hrvatskoj abecedi (Č, Ć, Dž, Đ, Lj, Nj, Š, Ž na svom mjestu)."_s,
         u"PDF cjenik je pregledniji i stane više artikala na stranicu; **Izvješće za inspekciju (PDF)** ima stupac "
         u"„Vrijedi od”."_s,
         u"Dijalog za novu cijenu objašnjava baznu cijenu kad je artikl na referentni dan bio na akciji."_s,
         u"Kartica **Pomoć i usluge** na stranici **Početna**: kontakt i usluga prijenosa artikala."_s,
         u"Razumljivije poruke kad slanje na web ne uspije i brža stranica **Povijest cijena** za velike kataloge."_s,
         u"Tekstovi su usklađeni s najavljenim pravilnicima koji od 17. 11. 2026. zamjenjuju Odluke. Konačno "
         u"usklađenje slijedi u sljedećoj verziji, nakon objave pravilnika."_s,
     }},
    {u"0.1.0"_s,
     u"Prvo izdanje Briva (14. 10. 2026.)."_s,
     {
         u"Katalog proizvoda i usluga, nepromjenjiva povijest cijena, izvoz cjenika u CSV, XML i PDF s propisanim "
         u"nazivom datoteke, slanje na web (SFTP, FTPS, WebDAV, HTTP) i izvješće za inspekciju."_s,
     }},
};

// Both bounds and each entry's version pass through here, so they are compared number by number
// and not as text: 0.10.0 comes after 0.9.0.
QList<qint64> _u_tuple(const std::optional<QString>& verzija)
{
    return _verzija_u_tuple(verzija && !verzija->isEmpty() ? *verzija : u"0"_s);
}

QList<Novost> novosti_izmedu(const std::optional<QString>& procitana, const QString& trenutna)
{
    const auto donja = _u_tuple(procitana);
    const auto gornja = _u_tuple(trenutna);
    QList<Novost> rezultat;
    for (const auto& n : NOVOSTI) {
        const auto v = _u_tuple(n.verzija);
        // The lower bound is excluded and the upper included: with 0.1.0 read and 0.3.0 running,
        // the entries 0.3.0 and 0.2.0 are returned.
        if (v > donja && v <= gornja)
            rezultat.append(n);
    }
    return rezultat;
}

std::pair<QList<Novost>, std::optional<QString>> odredi_novosti_za_prikaz(const std::optional<QString>& procitana,
                                                                          bool bila_koristena,
                                                                          const QString& trenutna)
{
    if (!procitana) {
        // Nothing is shown on a fresh installation, but the running version is stored, so the next
        // upgrade shows only what came after it.
        if (!bila_koristena)
            return {{}, trenutna};
        // A used program without a stored version is treated as having read the first release, so
        // its user sees the entries after 0.1.0 up to the running version.
        return {novosti_izmedu(QString::fromUtf16(_PRVA_VERZIJA), trenutna), trenutna};
    }
    std::optional<QString> za_upis;
    // Stays empty when the versions are equal or an older program runs. With 0.3.0 stored and
    // 0.2.0 running, the range is empty too, so nothing is shown and 0.3.0 stays stored.
    if (_u_tuple(trenutna) > _u_tuple(procitana))
        za_upis = trenutna;
    return {novosti_izmedu(procitana, trenutna), za_upis};
}

// An empty list still gives a single newline, so a caller must check the list and not the text to
// know whether there is anything to show.
QString novosti_markdown(const QList<Novost>& novosti)
{
    QStringList blokovi;
    for (const auto& n : novosti) {
        // The + binds tighter than <<, so the heading and the introduction become two separate
        // blocks.
        blokovi << u"## Brivo "_s + n.verzija << n.uvod;
        QStringList retci;
        for (const auto& s : n.stavke)
            retci << u"- "_s + s;
        // The items are joined by single newlines to stay one Markdown list, while whole blocks
        // are set apart by an empty line.
        blokovi << retci.join(u'\n');
    }
    return blokovi.join(u"\n\n"_s) + u'\n';
}

}  // namespace brivo::core
