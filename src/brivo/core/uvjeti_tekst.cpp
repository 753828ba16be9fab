/*
 * The terms-of-use text is put together once, when the program's globals are initialised, and then
 * kept in a constant string. Fixed Markdown paragraphs are joined with provider details taken from
 * build-time constants, so a build with other settings changes those details without an edit here.
 * sastavi_uvjete gets the provider line from identifikacija_pruzatelja and reads the support
 * address itself for the section on support. Both take the address from the same constant, so the
 * two places in the text agree.
 */
#include "brivo/core/uvjeti_tekst.h"

#include "brivo/postavke_izgradnje.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

// Each part after the first brings its own leading comma and label. Leaving out the tax number
// therefore drops ", OIB: " as a whole, and the line runs straight on to ", e-pošta: " with no
// stray separator.
QString identifikacija_pruzatelja()
{
    QString linija = QString::fromUtf8(izgradnja::PRUZATELJ);
    const QString oib = QString::fromUtf8(izgradnja::OIB_PRUZATELJA);
    if (!oib.isEmpty())
        linija += u", OIB: "_s + oib;
    return linija + u", e-pošta: "_s + QString::fromUtf8(izgradnja::EMAIL_PODRSKE);
}

namespace {

QString sastavi_uvjete()
{
    const QString email = QString::fromUtf8(izgradnja::EMAIL_PODRSKE);
    // Adjacent literals are joined before any + is applied, so one _s at the end of a run turns
    // the whole run into a QString; a run that lost it would be a plain char16_t pointer. The
    // pieces meet without a separator: a piece that breaks inside a sentence must end with its own
    // space, a list item ends with one \n and a paragraph with two. Section 7 promises a dated
    // version, so the date line has to change together with the terms.
    return u"# Uvjeti korištenja programa Brivo\n\n"
           u"Verzija od 17. 11. 2026. (zamjenjuje verziju od 14. 10. 2026.; usklađeno s pravilnicima objavljenima "
           u"u Narodnim novinama 132/2026 i dopunjen odjeljak o podršci).\n\n"
           u"Pružatelj: "_s
           + identifikacija_pruzatelja()
           + u" (u daljnjem tekstu: **Pružatelj**).\n\n"
             u"---\n\n"
             u"## 1. Namjena programa i tko ga smije koristiti\n\n"
             u"Brivo je alat za vođenje cjenika proizvoda i usluga sa sidrenim i baznim cijenama te za izvoz i "
             u"objavu cjenika u propisanom obliku. Namijenjen je isključivo poslovnim korisnicima (obrtima, OPG-ovima, "
             u"slobodnim zanimanjima i trgovačkim društvima) i koristi se samo u okviru njihove registrirane "
             u"djelatnosti. Korisnik nije potrošač, pa se propisi o zaštiti potrošača na ove uvjete ne primjenjuju.\n\n"
             u"## 2. Verzije i nadogradnje\n\n"
             u"Program pri pokretanju provjerava postoji li novija verzija i o tome obavještava korisnika. "
             u"Nadogradnja se ne instalira sama: korisnik odlučuje hoće li je preuzeti. Pružatelj nastoji program "
             u"uskladiti s propisima o isticanju cijena, ali ne obećava da će pratiti svaku njihovu kasniju izmjenu.\n\n"
             u"## 3. Obveze korisnika\n\n"
             u"- **Točnost podataka:** korisnik odgovara za točnost naziva, cijena i referentnih datuma koje unosi.\n"
             u"- **Objava cjenika:** korisnik odgovara za usklađenost cjenika s propisima i za njihovu pravodobnu "
             u"objavu.\n"
             u"- **Kopije podataka:** korisnik čuva kopije baze podataka i izvan računala na kojem radi.\n"
             u"- **Web i pristupni podaci:** vlastita web stranica, poslužitelj, pristupni podaci za slanje i "
             u"internetska veza odgovornost su korisnika.\n\n"
             u"Podaci ostaju na korisnikovu računalu. Program pri svakom pokretanju izrađuje lokalne sigurnosne "
             u"kopije baze i omogućuje ručni izvoz baze.\n\n"
             u"## 4. Jamstvo i ograničenje odgovornosti\n\n"
             u"Pružatelj ne jamči neprekidan rad programa bez pogrešaka niti njegovu prikladnost za svrhe izvan "
             u"opisane namjene. Pružatelj ne odgovara za usluge trećih strana (web poslužitelje, pružatelje "
             u"internetskog pristupa), za neizravnu štetu, za izgubljene podatke ni za kazne nastale zbog netočnih "
             u"podataka, propuštene objave ili neusklađenih cjenika. To ograničenje ne vrijedi za štetu prouzročenu "
             u"namjerno ili krajnjom nepažnjom ni ondje gdje zakon ograničenje ne dopušta.\n\n"
             u"## 5. Podrška\n\n"
             u"Pitanja se šalju e-poštom na "_s
           + email
           + u"; vrijeme odgovora nije zajamčeno. Osobna pomoć (telefonom ili dijeljenjem zaslona) naplaćuje se "
             u"posebno, osim ako je objavljena drukčija ponuda.\n\n"
             u"## 6. Prava Pružatelja na programu\n\n"
             u"Program je vlasništvo Pružatelja. Umnožavanje radi daljnje distribucije i izmjene programa dopušteni "
             u"su samo uz pisanu suglasnost Pružatelja, osim u mjeri u kojoj to dopušta zakon. Komponente otvorenog "
             u"koda zadržavaju vlastite licence, navedene u odjeljku **O aplikaciji**; ovi ih uvjeti ne "
             u"ograničavaju.\n\n"
             u"## 7. Izmjene uvjeta, mjerodavno pravo i sporovi\n\n"
             u"Važeća verzija uvjeta s datumom uvijek je dostupna u odjeljku **O aplikaciji**. Nastavkom korištenja "
             u"nakon izmjene korisnik prihvaća izmijenjene uvjete. Primjenjuje se pravo Republike Hrvatske. Sporove "
             u"strane najprije pokušavaju riješiti dogovorom, a zatim je nadležan stvarno nadležni sud prema sjedištu "
             u"Pružatelja. Ako se neka odredba pokaže ništetnom, ostale odredbe ostaju na snazi.\n\n"
             u"---\n\n"
             u"Prihvaćanjem ovih uvjeta potvrđujete da ste ih pročitali i razumjeli, da program koristite u okviru "
             u"registrirane djelatnosti te da ste upoznati s **Izjavom o privatnosti**.\n"_s;
}

}  // namespace

// This is filled during dynamic initialisation. A global in another source file must not read it
// in its own initialiser, because the order between source files is not fixed and the string could
// still be empty.
const QString UVJETI_KORISTENJA = sastavi_uvjete();

}  // namespace brivo::core
