/*
 * Builds export rows in memory, so the writers can be tested without a database. A private
 * function fills a map with the common keys and defaults, and the two list functions overwrite
 * single fields to bring in missing values, sales and awkward characters. Every call returns new
 * maps, so a test may alter its rows freely.
 */
#include "uzorci.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::test::formati {

namespace {

// Optional fields are present but hold an invalid QVariant, and flags are the integers 0 and 1.
// Both prices start out equal.
QVariantMap osnova(const QString& naziv, double cijena)
{
    return {
        {u"artikl_id"_s, 1},
        {u"naziv"_s, naziv},
        {u"sifra"_s, QVariant()},
        {u"marka"_s, QVariant()},
        {u"barkod"_s, QVariant()},
        {u"jedinica_mjere"_s, QVariant()},
        {u"neto_kolicina"_s, QVariant()},
        {u"artikl_poslovnica_id"_s, 1},
        {u"dostupno"_s, 1},
        {u"sidrena_cijena"_s, cijena},
        {u"maloprodajna_cijena"_s, cijena},
        {u"cijena_po_jedinici_mjere"_s, QVariant()},
        {u"poseban_oblik_prodaje"_s, 0},
        {u"naziv_posebnog_oblika"_s, QVariant()},
        {u"valuta"_s, u"EUR"_s},
        {u"referentni_datum"_s, u"2026-09-10"_s},
    };
}

}  // namespace

QVariantMap proizvod(const QString& naziv, double cijena)
{
    return osnova(naziv, cijena);
}

QVariantMap usluga(const QString& naziv, double cijena)
{
    return osnova(naziv, cijena);
}

QList<QVariantMap> proizvodi()
{
    QVariantMap a = proizvod(u"Čokolada mliječna"_s, 2.49);
    a[u"sifra"_s] = u"ČK-100"_s;
    a[u"marka"_s] = u"Kraš"_s;
    a[u"neto_kolicina"_s] = u"100 g"_s;
    a[u"jedinica_mjere"_s] = u"kg"_s;
    // Matches the pack: 2.49 for 100 g is 24.90 for a kilogram.
    a[u"cijena_po_jedinici_mjere"_s] = 24.9;
    a[u"barkod"_s] = u" 3850102123452 "_s;

    QVariantMap b = proizvod(u"Kava \"Jutro\"; mljevena"_s, 4.29);
    // Both prices replace the 4.29 passed above. The code is a number, not text, and only this row
    // has the nested lowest price.
    b[u"sidrena_cijena"_s] = 4.99;
    b[u"maloprodajna_cijena"_s] = 3.5;
    b[u"poseban_oblik_prodaje"_s] = 1;
    b[u"naziv_posebnog_oblika"_s] = u"Rasprodaja"_s;
    b[u"sifra"_s] = 42;
    b[u"barkod"_s] = u"INT-0042"_s;
    b[u"referentni_datum"_s] = u"2025-05-02"_s;
    b[u"najniza_cijena_30"_s] = QVariantMap{{u"cijena"_s, 3.99}};

    QVariantMap c = proizvod(u"Šećer, đumbir i žir"_s, 1250.5);
    // Zero is a set value, unlike the invalid QVariant of a missing field.
    c[u"sidrena_cijena"_s] = 0.0;
    return {a, b, c};
}

QList<QVariantMap> usluge()
{
    QVariantMap a = usluga(u"Šišanje"_s, 12.0);
    QVariantMap b = usluga(u"Brijanje & <oblikovanje>"_s, 8.5);
    b[u"poseban_oblik_prodaje"_s] = 1;
    b[u"naziv_posebnog_oblika"_s] = u"Akcija"_s;
    b[u"sidrena_cijena"_s] = 9.0;
    return {a, b};
}

}  // namespace brivo::test::formati
