#include "brivo/core/upute_tekst.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::core {

// Names of pages, sections, fields and buttons are written exactly as the
// interface shows them, so the guide stays true when a caption changes.
const QString UPUTE_ZA_KORISTENJE = uR"UPUTE(# Brivo — kratke upute za korištenje
Brivo vodi cjenik vaših proizvoda i usluga po prodajnim mjestima i objavljuje ga onako kako to traže propisi o isticanju cijena: s maloprodajnom cijenom, sidrenom (baznom) cijenom na referentni dan, cijenom za jedinicu mjere i, kod posebnih oblika prodaje, najnižom cijenom u 30 dana prije početka akcije. Cjenik izvozi u strojno čitljivim datotekama CSV i XML te u PDF-u za ispis. Svi podaci ostaju na vašem računalu.
> Brivo cjenike priprema tehnički, ali ne provjerava jesu li unesene cijene točne. Za podatke i njihovu pravodobnu objavu odgovara trgovac; o pravilima isticanja cijena pitajte nadležno ministarstvo ili Državni inspektorat.

## 1. Prvo pokretanje
Pri prvom pokretanju pročitajte uvjete korištenja i potvrdite ih gumbom **Prihvaćam**. Bez prihvaćenih uvjeta program se zatvara.
1. Na stranici **Postavke** u odjeljku **Podaci o poslovnom subjektu** upišite naziv subjekta, vrstu subjekta, OIB ili matični broj, adresu i e-poštu te spremite gumbom **Spremi podatke o subjektu**.
2. U odjeljku **Prodajna mjesta** gumbom **+ Dodaj prodajno mjesto** dodajte svako mjesto na kojem prodajete: oblik objekta, adresu i oznaku objekta.
3. Provjerite odjeljak **Osnovna konfiguracija**: referentne datume za nove i postojeće artikle, datum primjene propisa i sat do kojeg promjena mora biti objavljena. Vrijednosti su unaprijed postavljene prema propisima i obično ih ne treba mijenjati.
Za fizičku osobu (obrt, OPG, slobodno zanimanje) u datotekama se objavljuje matični broj, a ne osobni OIB.
Na stranici **Početna** vidite koliko je dana preostalo do primjene propisa, kada je cjenik zadnji put izvezen i upozorenje ako su se cijene promijenile nakon zadnjeg izvoza.

## 2. Unos artikala
Na stranici **Artikli** gumbima **+ Novi proizvod** i **+ Nova usluga** dodajete artikle. Za proizvod upišite naziv, šifru, marku, neto količinu, jedinicu mjere i barkod; za uslugu je dovoljan naziv.
- Artikl koji više ne prodajete označite gumbom **Deaktiviraj**; njegova povijest cijena ostaje sačuvana, a gumbom **Aktiviraj** ga vraćate u ponudu.
- Gumb **Obriši** briše samo artikl koji još nema nijednu cijenu. Artikl s cijenama možete samo deaktivirati.
- Gumbom **Uvoz iz datoteke…** učitavate artikle i cijene iz Brivove datoteke za uvoz (nastavak .brivo). Prije upisa vidite pregled sa stanjem svake stavke (novi, promjena, bez promjene, odbijeno) i pregled možete spremiti gumbom **Spremi pregled (CSV)**. Datoteka za uvoz smije imati najviše 20 MiB i 20000 stavki; odbijene stavke se ne upisuju, a ostale se upisuju sve odjednom ili nijedna.

## 3. Unos i promjena cijena
Cijene se unose na stranici **Povijest cijena**, uvijek za jedno prodajno mjesto.
1. Odaberite prodajno mjesto u popisu na vrhu stranice.
2. U tablici odaberite artikl i kliknite **+ Nova cijena** (ili dvaput kliknite na artikl).
3. Provjerite **Referentni datum** i upišite sidrenu (baznu) cijenu na taj dan.
4. Upišite cijenu u polje **Maloprodajna cijena** i, ako je propisana, u polje **Cijena za jedinicu mjere**.
5. Za akciju, rasprodaju ili drugi poseban oblik prodaje označite **Poseban oblik prodaje** i upišite njegov naziv. Program vam pokazuje najnižu cijenu u 30 dana prije početka akcije, koja se ispisuje u PDF cjeniku uz akcijsku cijenu.
6. Upišite razlog promjene i spremite gumbom **Spremi cijenu**.
Promjenu možete najaviti unaprijed: u polje **Vrijedi od** upišite kasniji dan. Najavljena cijena počinje vrijediti tog dana, a do tada je možete otkazati. Do početka najave u cjeniku ostaje dotadašnja cijena, pa cjenik izvezite i objavite na dan kad najavljena cijena počinje vrijediti.
> Povijest cijena ne može se mijenjati ni brisati. Pogrešnu cijenu ispravljate novim unosom s razlogom promjene; stari zapis ostaje vidljiv u povijesti i u izvješću za inspekciju.

## 4. Izvoz i objava cjenika
Na stranici **Izvoz cjenika** odaberite prodajno mjesto (ili **Isti cjenik za sva prodajna mjesta**) i kliknite **Izvezi CSV**, **Izvezi XML** ili **Izvezi PDF**. Prije izvoza okvir **Provjera prije izvoza** upozorava na artikle bez cijene i na nepotpune podatke subjekta.
Proizvodi i usluge uvijek se izvoze u zasebne datoteke. Ako je uključeno **Isti cjenik za sva prodajna mjesta**, u nazivu datoteke umjesto prodajnog mjesta stoji ZA_SVA_PRODAJNA_MJESTA. Naziv datoteke program slaže sam prema propisu: identifikator trgovca, prodajno mjesto, vrsta artikala (ROBA ili USLUGE), redni broj pohrane te datum i vrijeme izvoza, na primjer 12345678_PRODAVAONICA_ZAGREBACKA10_001_ROBA_0001_20261117_0755.csv.
Promijenjeni cjenik mora biti objavljen do **11:00** sati na dan kad promjena počinje vrijediti. Početna stranica i traka stanja pokazuju koliko je vremena preostalo.
Svaka izvezena datoteka upisuje se u evidenciju zajedno s otiskom SHA-256. Evidenciju otvarate gumbom **Evidencija datoteka…**; u njoj vidite kad je datoteka izrađena, koliko stavki ima i je li poslana na web. Otisak SHA-256 jednoznačno opisuje sadržaj datoteke: ako se datoteka na webu podudara s otiskom iz evidencije, to je upravo ona datoteka koju je Brivo izradio.
Uz izvoz vrijede i ove obveze iz propisa:
- cjenik mora biti javno dostupan na vašim mrežnim stranicama u strojno čitljivom obliku;
- PDF cjenik istaknite na prodajnom mjestu tako da ga kupci mogu lako pročitati;
- kod svakog posebnog oblika prodaje istaknite i najnižu cijenu u 30 dana prije njegova početka;
- izvezene datoteke i evidenciju čuvajte za slučaj nadzora.

## 5. Automatsko slanje na web
Na stranici **Postavke**, u odjeljku **Mrežna sinkronizacija**, odaberite način slanja (SFTP, FTPS, WebDAV ili HTTP), upišite poslužitelj, korisničko ime, lozinku i mapu na poslužitelju te spremite gumbom **Spremi postavke sinkronizacije**. Lozinka se sprema u spremište vjerodajnica operacijskog sustava, nikad u bazu. Ishod zadnjeg slanja vidi se u istom odjeljku i u evidenciji datoteka; neuspjelo slanje možete ponoviti novim izvozom.
Nakon izvoza program nudi slanje datoteka na web. Pri prvom spajanju preko SFTP-a program zapamti otisak ključa poslužitelja i poslije ga svaki put provjerava; ako se ključ promijeni, slanje se zaustavlja dok zapamćeni ključ ne zaboravite.
Kućica **Ne provjeravaj TLS certifikat poslužitelja (nesigurno)** isključuje provjeru certifikata. Uključite je samo ako znate da vaš poslužitelj ima vlastiti certifikat i ako vam to savjetuje vaš pružatelj usluge.

## 6. Izvješće za inspekciju
Na stranici **Povijest cijena** gumb **Izvješće za inspekciju (PDF)** izrađuje izvješće za odabrano prodajno mjesto i razdoblje. Izvješće sadrži cijenu koja je vrijedila prvog dana razdoblja, sve promjene unesene tijekom razdoblja i ranije najavljene promjene koje su u njemu počele vrijediti, s vremenom unosa, razlogom promjene i napomenom. Na kraju je popis datoteka cjenika izrađenih u razdoblju, s ishodom zadnjeg slanja i otiskom SHA-256 kojim inspektor može provjeriti da je datoteka na webu ista.
Nakon odabira razdoblja u prozoru **Spremi izvješće za inspekciju** odaberite gdje će se izvješće spremiti; nastavak .pdf program dodaje sam. Zapisi iz izvješća ne mogu se naknadno mijenjati ni brisati, pa izvješće uvijek pokazuje stvarnu povijest cijena.

## 7. Sigurnosna kopija i prijelaz na novo računalo
Program pri svakom pokretanju sam napravi sigurnosnu kopiju baze i čuva nekoliko zadnjih kopija. Kopije su u mapi backups u podatkovnoj mapi programa.
Kopiju koju čuvate izvan računala napravite na stranici **Postavke**, u odjeljku **Sigurnosna kopija baze**, gumbom **Izvezi bazu**. Spremite je na USB ključić ili u oblak.
Za prijelaz na novo računalo:
1. Na starom računalu izvezite bazu gumbom **Izvezi bazu**.
2. Na novom računalu instalirajte Brivo, pokrenite ga jednom i zatvorite.
3. Izvezenu datoteku kopirajte u podatkovnu mapu programa pod imenom brivo.db, kako je opisano u odjeljku **Upute za prijenos na drugo računalo**.
4. Ponovno unesite lozinke za slanje na web jer se one ne prenose s bazom.

## 8. Nove verzije
Kad je dostupna nova verzija, program to javlja u traci stanja i nudi poveznicu za preuzimanje. Nakon nadogradnje jednom se prikaže što je novo; popis promjena uvijek možete ponovno otvoriti gumbom **Što je novo** u odjeljku **O aplikaciji**.

## 9. Pomoć
Ove upute otvarate gumbom **Upute (PDF)** u bočnoj traci ili gumbom **Upute za korištenje (PDF)** u odjeljku **O aplikaciji**. U istom odjeljku su i **Pogledaj uvjete korištenja**, **Izjava o privatnosti** i **Licence trećih strana**. Za pitanja pišite na adresu podrške navedenu na početnoj stranici i u zaglavlju ovih uputa.)UPUTE"_s;

}  // namespace brivo::core
