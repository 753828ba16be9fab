/*
 * Defines the price list columns and turns record values into cell texts. Each Stupac ties a
 * record key to a formatter and to its CSV and XML names; izaberi picks the list for a kind and
 * keeps the columns named for the wanted format. The formatters share ima_vrijednost and
 * tekst_vrijednosti, so a missing value is treated alike before each applies its own rule. Prices
 * also pass through dvije_decimale, which rounds on decimal digits.
 */
#include "brivo/export/format_cjenika.h"

#include <QMetaType>

#include "brivo/core/brojevi.h"
#include "brivo/core/iznos.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::export_ {

NepoznataVrstaCjenika::NepoznataVrstaCjenika(const QString& vrsta)
    : core::Greska(u"Nepoznata vrsta cjenika: '%1'."_s.arg(vrsta))
{
}

namespace {

// A bool counts as the integer 0 or 1 here.
bool je_cijeli_broj(const QVariant& v)
{
    return v.typeId() == QMetaType::Bool || core::je_cijeli_tip(v);
}

bool je_realni_broj(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

bool je_znamenka(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool ima_neku_osim_nule(QStringView znamenke)
{
    for (QChar c : znamenke)
        if (c != u'0')
            return true;
    return false;
}

// Brings a decimal number given as text to exactly two places, a tie going to
// the even digit; works on the digits, never on a binary floating-point value.
// Empty when the text is no decimal number: an optional sign, digits with an
// optional point, an optional exponent, blanks around.
QString dvije_decimale(const QString& ulaz)
{
    const QStringView t = QStringView(ulaz).trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool negativan = false;
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        negativan = t[i++] == u'-';
    const qsizetype pocetak_cijelog = i;
    while (i < n && je_znamenka(t[i]))
        ++i;
    // Only the position of the digits is noted here; the sign, point and exponent are applied
    // later, once the whole text has proved to be a number.
    const QStringView cijeli = t.mid(pocetak_cijelog, i - pocetak_cijelog);
    QStringView razlomak;
    if (i < n && t[i] == u'.') {
        const qsizetype p = ++i;
        while (i < n && je_znamenka(t[i]))
            ++i;
        razlomak = t.mid(p, i - p);
    }
    // A digit on either side of the point is enough, so "5." and ".5" are numbers while "." is
    // not.
    if (cijeli.isEmpty() && razlomak.isEmpty())
        return {};
    qlonglong eksponent = 0;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        bool minus = false;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            minus = t[i++] == u'-';
        const qsizetype p = i;
        while (i < n && je_znamenka(t[i])) {
            eksponent = eksponent * 10 + (t[i].unicode() - u'0');
            // Checked after every digit, so the exponent cannot overflow and the zeros added below
            // stay bounded.
            if (eksponent > 1000)
                return {};
            ++i;
        }
        if (i == p)
            return {};
        if (minus)
            eksponent = -eksponent;
    }
    // Anything left over makes the text no number. "12,50" stops at the comma, and cijena then
    // shows it unchanged.
    if (i != n)
        return {};

    QString znamenke = cijeli.toString() + razlomak.toString();
    // Power of ten of the last digit.
    const qlonglong potencija = eksponent - razlomak.size();
    if (potencija >= -2) {
        // Nothing has to be dropped: zeros are added until the last digit stands for hundredths,
        // so "5.0" becomes 500 and "1e3" becomes 100000.
        znamenke += QString(potencija + 2, u'0');
    } else {
        // At least one digit is dropped here, so ostatak is never empty and its first digit can be
        // read.
        const qsizetype odbaci = -2 - potencija;
        // Pads numbers smaller than their dropped part. "1e-5" drops three digits, so 1 becomes
        // 001; all of it goes and a single 0 remains.
        if (odbaci > znamenke.size())
            znamenke = QString(odbaci - znamenke.size(), u'0') + znamenke;
        const QString ostatak = znamenke.right(odbaci);
        znamenke.chop(odbaci);
        if (znamenke.isEmpty())
            znamenke = u"0"_s;
        // The dropped digits against one half.
        int usporedba = 0;
        if (ostatak.at(0) > u'5')
            usporedba = 1;
        else if (ostatak.at(0) < u'5')
            usporedba = -1;
        else
            usporedba = ima_neku_osim_nule(QStringView(ostatak).mid(1)) ? 1 : 0;
        const bool neparna = (znamenke.back().unicode() - u'0') % 2 == 1;
        // "2.345" leaves 234 and a tie; 4 is even, so the result is 2.34. "2.355" leaves 235,
        // which is odd and goes up to 2.36.
        if (usporedba > 0 || (usporedba == 0 && neparna)) {
            qsizetype k = znamenke.size() - 1;
            // The carry runs left through the nines. "9.995" leaves 999, which turns into 000 with
            // k at -1, and the prepended 1 gives 10.00.
            while (k >= 0 && znamenke.at(k) == u'9') {
                znamenke[k] = u'0';
                --k;
            }
            if (k < 0)
                znamenke.prepend(u'1');
            else
                znamenke[k] = QChar(znamenke.at(k).unicode() + 1);
        }
    }
    // Three digits are the minimum, one before the point and two after it, so 5 hundredths become
    // 005 and read 0.05.
    while (znamenke.size() < 3)
        znamenke.prepend(u'0');
    qsizetype vodece = 0;
    // Stops three digits from the end, so "007.5" loses its extra zeros and reads 7.50 while 0.05
    // keeps its zero.
    while (vodece < znamenke.size() - 3 && znamenke.at(vodece) == u'0')
        ++vodece;
    znamenke = znamenke.mid(vodece);
    // The sign is decided after rounding, so "-0.004" gives "0.00" and not "-0.00".
    const QString predznak = (negativan && ima_neku_osim_nule(znamenke)) ? u"-"_s : QString();
    return predznak + znamenke.left(znamenke.size() - 2) + u'.' + znamenke.right(2);
}

// naziv is a pointer to member that selects the CSV or the XML name, so one loop serves both
// formats. A column without that name is left out, and the list order is kept.
QList<Stupac> izaberi(const QString& vrsta, std::optional<QString> Stupac::*naziv)
{
    const QList<Stupac>* popis = nullptr;
    if (vrsta == u"proizvod"_s)
        popis = &STUPCI_PROIZVODA;
    else if (vrsta == u"usluga"_s)
        popis = &STUPCI_USLUGA;
    else
        throw NepoznataVrstaCjenika(vrsta);
    QList<Stupac> rezultat;
    for (const Stupac& s : *popis)
        if ((s.*naziv).has_value())
            rezultat.append(s);
    return rezultat;
}

}  // namespace

bool ima_vrijednost(const QVariant& vrijednost)
{
    return vrijednost.isValid() && !vrijednost.isNull();
}

QString tekst_vrijednosti(const QVariant& vrijednost)
{
    if (!ima_vrijednost(vrijednost))
        return {};
    if (vrijednost.typeId() == QMetaType::Bool)
        return vrijednost.toBool() ? u"1"_s : u"0"_s;
    return core::tekst_vrijednosti(vrijednost);
}

QString cijena(const QVariant& vrijednost)
{
    if (!ima_vrijednost(vrijednost))
        return {};
    const QString t = tekst_vrijednosti(vrijednost);
    if (t.isEmpty())
        return {};
    const QString r = dvije_decimale(t);
    // A text that is no decimal number goes into the cell as it is instead of being lost.
    return r.isEmpty() ? t : r;
}

QString tekst(const QVariant& vrijednost)
{
    return tekst_vrijednosti(vrijednost);
}

QString tekst_ili_prazno(const QVariant& vrijednost)
{
    if (!ima_vrijednost(vrijednost))
        return {};
    // Only a numeric zero, or false, counts as empty; the text "0" is kept.
    if ((je_cijeli_broj(vrijednost) || je_realni_broj(vrijednost)) && vrijednost.toDouble() == 0.0)
        return {};
    return tekst_vrijednosti(vrijednost);
}

QString da_ne(const QVariant& vrijednost)
{
    if (!ima_vrijednost(vrijednost))
        return u"NE"_s;
    if (je_cijeli_broj(vrijednost) || je_realni_broj(vrijednost))
        return vrijednost.toDouble() != 0.0 ? u"DA"_s : u"NE"_s;
    // A text is judged by whether it is empty, not by what it says.
    return vrijednost.toString().isEmpty() ? u"NE"_s : u"DA"_s;
}

bool je_ean(const QString& kod)
{
    const qsizetype n = kod.size();
    if (n != 8 && n != 13)
        return false;
    for (QChar c : kod)
        if (c < u'0' || c > u'9')
            return false;
    int zbroj = 0;
    for (qsizetype i = 0; i < n - 1; ++i) {
        const int znamenka = kod.at(i).unicode() - u'0';
        // Weight 3 always falls on the digit next to the check digit and alternates from there.
        // Index 11 of 13 digits is odd and index 6 of 8 is even, hence the two cases.
        const bool tezina_tri = (n == 13) ? (i % 2 == 1) : (i % 2 == 0);
        zbroj += znamenka * (tezina_tri ? 3 : 1);
    }
    // The outer remainder turns 10 into 0. For "12345670" the sum is 3 * 16 + 12 = 60, so the
    // check digit is 0 and the code passes.
    const int kontrolna = (10 - zbroj % 10) % 10;
    return kontrolna == kod.back().unicode() - u'0';
}

// Complements barkod_bez_ean: both trim the same value and ask je_ean, so a code that is present
// fills exactly one of the two barcode columns.
QString samo_ean(const QVariant& vrijednost)
{
    const QString kod = tekst_ili_prazno(vrijednost).trimmed();
    return je_ean(kod) ? kod : QString();
}

QString barkod_bez_ean(const QVariant& vrijednost)
{
    const QString kod = tekst_ili_prazno(vrijednost).trimmed();
    return je_ean(kod) ? QString() : kod;
}

// The order of entries is the order of columns in the output. Each entry holds the record key, the
// formatter, the CSV header and the XML name.
const QList<Stupac> STUPCI_USLUGA = {
    {u"naziv"_s, &tekst, u"Naziv usluge"_s, u"Naziv"_s},
    {u"maloprodajna_cijena"_s, &cijena, u"Maloprodajna cijena"_s, u"MaloprodajnaCijena"_s},
    {u"poseban_oblik_prodaje"_s, &da_ne, u"Poseban oblik prodaje (DA/NE)"_s, u"PosebanOblikProdaje"_s},
    {u"sidrena_cijena"_s, &cijena, u"Bazna cijena"_s, u"BaznaCijena"_s},
};

const QList<Stupac> STUPCI_PROIZVODA = {
    {u"naziv"_s, &tekst, u"Naziv"_s, u"Naziv"_s},
    {u"sifra"_s, &tekst_ili_prazno, u"Šifra"_s, u"Sifra"_s},
    {u"marka"_s, &tekst_ili_prazno, u"Marka"_s, u"Marka"_s},
    {u"neto_kolicina"_s, &tekst_ili_prazno, u"Neto količina"_s, u"NetoKolicina"_s},
    {u"jedinica_mjere"_s, &tekst_ili_prazno, u"Jedinica mjere"_s, u"JedinicaMjere"_s},
    {u"maloprodajna_cijena"_s, &cijena, u"Maloprodajna cijena"_s, u"MaloprodajnaCijena"_s},
    {u"poseban_oblik_prodaje"_s, &da_ne, u"Poseban oblik prodaje (DA/NE)"_s, u"PosebanOblikProdaje"_s},
    {u"cijena_po_jedinici_mjere"_s, &cijena, u"Cijena za jedinicu mjere"_s, u"CijenaPoJedinici"_s},
    {u"barkod"_s, &barkod_bez_ean, u"Barkod"_s, u"Barkod"_s},
    {u"barkod"_s, &samo_ean, u"EAN barkod"_s, u"EANBarkod"_s},
    {u"sidrena_cijena"_s, &cijena, u"Bazna cijena"_s, u"BaznaCijena"_s},
};

QString xml_redak(const QString& vrsta)
{
    if (vrsta == u"proizvod"_s)
        return u"Proizvod"_s;
    if (vrsta == u"usluga"_s)
        return u"Usluga"_s;
    throw NepoznataVrstaCjenika(vrsta);
}

QList<Stupac> stupci_csv(const QString& vrsta)
{
    return izaberi(vrsta, &Stupac::csv);
}

QList<Stupac> stupci_xml(const QString& vrsta)
{
    return izaberi(vrsta, &Stupac::xml);
}

QStringList zaglavlje_csv(const QString& vrsta)
{
    QStringList r;
    for (const Stupac& s : stupci_csv(vrsta))
        r.append(*s.csv);
    return r;
}

}  // namespace brivo::export_
