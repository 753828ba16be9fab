/*
 * Builds the CSV price list of one kind of article in memory and passes the finished bytes to a
 * file or a device. csv_sadrzaj takes the columns from stupci_csv, writes their headers as the
 * first row and then one row per article, so headers and cells share one order. The export
 * functions differ only in the kind and the target.
 */
#include "brivo/export/csv_export.h"

#include "brivo/export/datoteka_izvoza.h"
#include "brivo/export/format_cjenika.h"

using namespace Qt::Literals::StringLiterals;

namespace brivo::export_ {

namespace {

void dodaj_polje(QString& redak, const QString& polje)
{
    // Only a field holding the separator, a quote or a line break is quoted; inside it quotes are
    // doubled, so a"b becomes "a""b".
    const bool navodnici = polje.contains(RAZDJELNIK_CSV) || polje.contains(u'"')
                           || polje.contains(u'\r') || polje.contains(u'\n');
    if (!navodnici) {
        redak += polje;
        return;
    }
    redak += u'"';
    for (QChar c : polje) {
        if (c == u'"')
            redak += u'"';
        redak += c;
    }
    redak += u'"';
}

void dodaj_redak(QString& izlaz, const QStringList& polja)
{
    for (qsizetype i = 0; i < polja.size(); ++i) {
        if (i > 0)
            izlaz += RAZDJELNIK_CSV;
        dodaj_polje(izlaz, polja.at(i));
    }
    izlaz += u"\r\n"_s;
}

}  // namespace

QByteArray csv_sadrzaj(const QString& vrsta, const QList<QVariantMap>& artikli)
{
    const QList<Stupac> stupci = stupci_csv(vrsta);
    QString izlaz;
    // Only a guess at 16 characters per cell to save reallocations; longer content still fits.
    izlaz.reserve((artikli.size() + 1) * 16 * stupci.size());
    QStringList polja;
    // Dereferencing csv is valid because stupci_csv returns only columns that have one.
    for (const Stupac& s : stupci)
        polja.append(*s.csv);
    dodaj_redak(izlaz, polja);
    for (const QVariantMap& artikl : artikli) {
        polja.clear();
        for (const Stupac& s : stupci)
            polja.append(s.vrijednost(artikl));
        dodaj_redak(izlaz, polja);
    }
    return izlaz.toUtf8();
}

void izvezi_csv(const QString& vrsta, const QList<QVariantMap>& artikli, QIODevice* uredaj)
{
    zapisi_na_uredaj(uredaj, csv_sadrzaj(vrsta, artikli));
}

void izvezi_usluge_csv(const QList<QVariantMap>& artikli, const QString& putanja)
{
    // The content is built before the file is opened, so an error while building it leaves an
    // existing file as it was.
    zapisi_datoteku(putanja, csv_sadrzaj(u"usluga"_s, artikli));
}

void izvezi_proizvode_csv(const QList<QVariantMap>& artikli, const QString& putanja)
{
    zapisi_datoteku(putanja, csv_sadrzaj(u"proizvod"_s, artikli));
}

}  // namespace brivo::export_
