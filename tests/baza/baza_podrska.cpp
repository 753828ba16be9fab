/*
 * Gives the database tests a second way into the file under test, through the SQLite C API instead
 * of the gateway. A raw connection lives as long as its object: it opens in the constructor, runs
 * scripts or reads single values, and closes in the destructor, with SQLite errors turned into
 * exceptions. The old-schema builder and the row counter each open one for the length of a call,
 * so they share nothing with the gateway's connection except the file itself.
 */
#include "baza_podrska.h"

#include <stdexcept>

#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace brivo::test {

SirovaVeza::SirovaVeza(const QString& put)
{
    if (sqlite3_open(put.toUtf8().constData(), &_conn) != SQLITE_OK)
        throw std::runtime_error("sqlite3_open");
    // The gateway may hold a lock on the same file, so a blocked statement retries for up to 5000
    // ms before it fails as busy.
    sqlite3_busy_timeout(_conn, 5000);
}

SirovaVeza::~SirovaVeza()
{
    sqlite3_close_v2(_conn);
}

void SirovaVeza::izvrsi(const QString& sql)
{
    char* greska = nullptr;
    if (sqlite3_exec(_conn, sql.toUtf8().constData(), nullptr, nullptr, &greska) != SQLITE_OK) {
        // The message is copied first because sqlite3_free releases the buffer, and the exception
        // below still needs the text.
        const std::string poruka = greska ? greska : "?";
        sqlite3_free(greska);
        throw std::runtime_error(poruka);
    }
}

QVariant SirovaVeza::vrijednost(const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    // Compiles just the first statement of the text; anything after it is ignored, so scripts
    // belong in izvrsi.
    if (sqlite3_prepare_v2(_conn, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(_conn));
    QVariant v;
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        // The stored type of the value picks the QVariant type, not the declared column type. NULL
        // and blobs fall to the default and leave the result invalid.
        switch (sqlite3_column_type(st, 0)) {
        case SQLITE_INTEGER:
            v = QVariant::fromValue<qlonglong>(sqlite3_column_int64(st, 0));
            break;
        case SQLITE_FLOAT:
            v = sqlite3_column_double(st, 0);
            break;
        case SQLITE_TEXT:
            v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            break;
        default:
            break;
        }
    }
    // Finalized before the result code is checked, so the statement is released on the throwing
    // path too. A text value is already a QString copy by now and does not point into the
    // statement.
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(_conn));
    return v;
}

void napravi_bazu_prvog_izdanja(const QString& put)
{
    SirovaVeza v(put);
    v.izvrsi(uR"(
CREATE TABLE artikli (id INTEGER PRIMARY KEY, vrsta TEXT NOT NULL, naziv TEXT NOT NULL, sifra TEXT,
    marka TEXT, barkod TEXT, jedinica_mjere TEXT, aktivan INTEGER NOT NULL DEFAULT 1);
CREATE TABLE prodajno_mjesto (id INTEGER PRIMARY KEY, oblik_objekta TEXT NOT NULL, adresa TEXT NOT NULL,
    oznaka_objekta TEXT NOT NULL, broj_pohrane INTEGER NOT NULL DEFAULT 0, aktivan INTEGER NOT NULL DEFAULT 1);
CREATE TABLE artikl_poslovnica (id INTEGER PRIMARY KEY, artikl_id INTEGER NOT NULL REFERENCES artikli (id),
    prodajno_mjesto_id INTEGER NOT NULL REFERENCES prodajno_mjesto (id) ON DELETE CASCADE,
    dostupno INTEGER NOT NULL DEFAULT 1, UNIQUE (artikl_id, prodajno_mjesto_id));
CREATE TABLE povijest_cijena (id INTEGER PRIMARY KEY, artikl_poslovnica_id INTEGER NOT NULL,
    referentni_datum DATE, sidrena_cijena REAL NOT NULL, maloprodajna_cijena REAL NOT NULL,
    cijena_po_jedinici_mjere REAL, poseban_oblik_prodaje INTEGER NOT NULL DEFAULT 0, naziv_posebnog_oblika TEXT,
    valuta TEXT NOT NULL DEFAULT 'EUR', vrijeme_izmjene TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
    razlog_promjene TEXT, napomena TEXT);
CREATE TABLE konfiguracija (kljuc TEXT PRIMARY KEY, vrijednost TEXT);
CREATE TABLE poslovni_subjekt (id INTEGER PRIMARY KEY, oib TEXT NOT NULL, naziv_subjekta TEXT NOT NULL, email TEXT);
CREATE TABLE postavke_sinkronizacije (id INTEGER PRIMARY KEY, protokol TEXT, host TEXT, port INTEGER,
    korisnicko_ime TEXT, udaljena_putanja TEXT, koristi_bearer_token INTEGER NOT NULL DEFAULT 0,
    zadnja_sinkronizacija TIMESTAMP, zadnja_sinkronizacija_uspjesna INTEGER, zadnja_greska TEXT);
CREATE TRIGGER trg_povijest_cijena_no_update BEFORE UPDATE ON povijest_cijena
BEGIN SELECT RAISE(ABORT, 'no update'); END;
CREATE TRIGGER trg_povijest_cijena_no_delete BEFORE DELETE ON povijest_cijena
BEGIN SELECT RAISE(ABORT, 'no delete'); END;
CREATE TRIGGER trg_artikli_no_delete BEFORE DELETE ON artikli
BEGIN SELECT RAISE(ABORT, 'artikli se ne brisu'); END;
CREATE TRIGGER trg_prodajno_mjesto_no_delete BEFORE DELETE ON prodajno_mjesto
BEGIN SELECT RAISE(ABORT, 'mjesta se ne brisu'); END;
INSERT INTO konfiguracija VALUES ('rok_primjene', '2026-10-01'), ('rok_azuriranja_sat', '08:00'),
    ('uvjeti_prihvaceni_datum', '2025-06-01T10:00:00');
INSERT INTO artikli (id, vrsta, naziv, jedinica_mjere) VALUES (1, 'proizvod', 'Kruh', 'kom'),
    (2, 'usluga', 'Šišanje', 'usluga');
INSERT INTO prodajno_mjesto (id, oblik_objekta, adresa, oznaka_objekta) VALUES (1, 'prodavaonica', 'Ilica 1', 'P1');
INSERT INTO artikl_poslovnica (id, artikl_id, prodajno_mjesto_id) VALUES (1, 1, 1);
INSERT INTO povijest_cijena (artikl_poslovnica_id, referentni_datum, sidrena_cijena, maloprodajna_cijena,
    vrijeme_izmjene) VALUES (1, '2025-05-02', 1.5, 1.5, '2025-06-01 08:00:00');
INSERT INTO poslovni_subjekt (oib, naziv_subjekta, email) VALUES ('12345678903', 'Pekara', 'p@p.hr');
INSERT INTO postavke_sinkronizacije (protokol, host) VALUES ('sftp', 'example.org');
)"_s);
}

qint64 BazaTest::broj(const QString& tablica)
{
    SirovaVeza v(put);
    // The table name is joined into the SQL as it stands, so it must be a plain identifier. A
    // separate connection sees committed rows, which makes the count a check on what really
    // reached the file.
    return v.vrijednost(u"SELECT COUNT(*) FROM "_s + tablica).toLongLong();
}

qint64 BazaTest::novo_mjesto(const QString& adresa)
{
    // Kind and label are fixed, so points made by one test differ by address and id.
    return baza->dodaj_prodajno_mjesto(u"prodavaonica"_s, adresa, u"P1"_s);
}

}  // namespace brivo::test
