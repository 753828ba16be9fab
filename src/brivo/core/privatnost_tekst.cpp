/*
 * Builds the Markdown privacy statement once, during static initialisation, and keeps it as a
 * constant string. The provider's identification comes from identifikacija_pruzatelja() and the
 * support address from the build settings, so neither is typed into the text. The rest is fixed
 * Croatian prose that makes claims about the program's behaviour: which data stay on the computer,
 * where passwords are kept, how many backups remain. A change to that behaviour needs a matching
 * change here and in the version line at the top.
 */
#include "brivo/core/privatnost_tekst.h"

#include "brivo/core/uvjeti_tekst.h"
#include "brivo/postavke_izgradnje.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

namespace {

// The compiler joins adjacent literals, and the _s on the last piece of a run turns the whole run
// into one QString, so a new paragraph belongs before that last piece. Section numbers are plain
// text: section 8 refers to section 3 by number, so a section inserted ahead of section 3 makes
// that reference wrong.
QString sastavi_izjavu()
{
    // Used in sections 1 and 10, so both show the same address.
    const QString email = QString::fromUtf8(izgradnja::EMAIL_PODRSKE);
    return u"# Izjava o privatnosti programa Brivo\n\n"
           u"Verzija od 17. 11. 2026. (ranije verzije: 14. 10. 2026. i 1. 9. 2026.; dopunjen opis sigurnosnih "
           u"kopija i provjere nadogradnje).\n\n"
           u"## 1. Voditelj obrade\n\n"_s
           + identifikacija_pruzatelja()
           + u". Za sva pitanja o obradi osobnih podataka pišite na "_s + email
           + u".\n\n"
             u"## 2. Ukratko\n\n"
             u"Podaci vašeg cjenika ostaju samo na vašem računalu. Pružatelj ih nema i ne prima, osim ako ih sami "
             u"pošaljete ili pokažete radi usluge koju naručite. Ništa se ne prodaje niti koristi za oglašavanje ili "
             u"izradu profila.\n\n"
             u"## 3. Podaci koji ostaju na vašem računalu\n\n"
             u"O ovim podacima odlučujete isključivo vi:\n\n"
             u"- **Lokalna baza:** poslovni subjekt, prodajna mjesta, artikli, cijene i povijest cijena, u mapi "
             u"podataka vašeg korisničkog računa.\n"
             u"- **Sigurnosne kopije:** automatske kopije pri svakom pokretanju (10 najnovijih i po jedna za svaki od "
             u"posljednjih 14 dana) te izvozi koje sami napravite.\n"
             u"- **Objava na webu:** adresa poslužitelja i korisničko ime spremaju se u bazu, a lozinka ili token "
             u"samo u spremište vjerodajnica operacijskog sustava, nikad u bazu. Datoteke se šalju izravno s vašeg "
             u"računala na vaš poslužitelj.\n\n"
             u"Deinstalacija programa ne briše ni bazu ni sigurnosne kopije.\n\n"
             u"## 4. Podaci koje obrađuje Pružatelj i zašto\n\n"
             u"- **Provjera nadogradnje:** program s web stranice Pružatelja dohvaća podatke o najnovijoj verziji i "
             u"pritom ne šalje ništa o vama ni o vašem cjeniku.\n"
             u"- **Obavijesti o programu:** na popis za novosti upisujete se adresom e-pošte, uz vašu privolu.\n"
             u"- **Naručene usluge:** podaci koje pošaljete ili pokažete radi usluge koju ste naručili.\n\n"
             u"Odluke se ne donose isključivo automatiziranom obradom.\n\n"
             u"## 5. Koliko dugo\n\n"
             u"Adresa za novosti čuva se dok ne povučete privolu; podaci naručene usluge dok traje usluga i koliko "
             u"nalažu propisi o računovodstvu i porezima.\n\n"
             u"## 6. Primatelji\n\n"
             u"Podaci se dijele samo s pružateljima usluga koji za Pružatelja obavljaju e-poštu i smještaj web "
             u"stranice, i to u mjeri potrebnoj za tu uslugu. Podaci se ne prenose izvan Europskoga gospodarskog "
             u"prostora.\n\n"
             u"## 7. Zaštita\n\n"
             u"Pružatelj podatke štiti primjerenim tehničkim i organizacijskim mjerama: pristup imaju samo osobe "
             u"kojima je potreban, a prijenos ide šifriranim vezama.\n\n"
             u"## 8. Vaša prava\n\n"
             u"Imate pravo na pristup, ispravak, brisanje, ograničenje obrade, prenosivost, prigovor i povlačenje "
             u"privole te pravo na pritužbu Agenciji za zaštitu osobnih podataka. Ta se prava ne odnose na podatke "
             u"iz odjeljka 3. jer ih Pružatelj nema.\n\n"
             u"## 9. Izmjene izjave\n\n"
             u"Važeća verzija izjave s datumom uvijek je dostupna u odjeljku **O aplikaciji**.\n\n"
             u"## 10. Kontakt\n\n"
             u"Pitanja o privatnosti: "_s
           + email + u".\n"_s;
}

}  // namespace

// The language does not fix the order of such initialisers across source files. Another file's
// initialiser must not read this text, and what sastavi_izjavu() calls must not need another
// file's dynamically initialised object.
const QString IZJAVA_O_PRIVATNOSTI = sastavi_izjavu();

}  // namespace brivo::core
