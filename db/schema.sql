-- Brivo database schema. Run in full at every start, on a new and on an
-- existing database, so every statement must be repeatable without effect.
-- Columns added after the first release are listed in the program as well,
-- which adds them to older databases; indexes that would name such a column
-- are made by the program after that step, never here.

CREATE TABLE IF NOT EXISTS artikli (
    id              INTEGER PRIMARY KEY,
    vrsta           TEXT NOT NULL CHECK (vrsta IN ('proizvod', 'usluga')),
    naziv           TEXT NOT NULL,
    sifra           TEXT,
    marka           TEXT,
    barkod          TEXT,
    jedinica_mjere  TEXT,
    neto_kolicina   TEXT,
    aktivan         INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS prodajno_mjesto (
    id              INTEGER PRIMARY KEY,
    oblik_objekta   TEXT NOT NULL,
    adresa          TEXT NOT NULL,
    oznaka_objekta  TEXT NOT NULL,
    broj_pohrane    INTEGER NOT NULL DEFAULT 0,
    aktivan         INTEGER NOT NULL DEFAULT 1,
    zadnji_izvoz    TIMESTAMP
);

CREATE TABLE IF NOT EXISTS artikl_poslovnica (
    id                  INTEGER PRIMARY KEY,
    artikl_id           INTEGER NOT NULL REFERENCES artikli (id),
    prodajno_mjesto_id  INTEGER NOT NULL REFERENCES prodajno_mjesto (id) ON DELETE CASCADE,
    dostupno            INTEGER NOT NULL DEFAULT 1,
    UNIQUE (artikl_id, prodajno_mjesto_id)
);

CREATE TABLE IF NOT EXISTS povijest_cijena (
    id                        INTEGER PRIMARY KEY,
    artikl_poslovnica_id      INTEGER NOT NULL REFERENCES artikl_poslovnica (id),
    referentni_datum          DATE,
    sidrena_cijena            REAL NOT NULL,
    maloprodajna_cijena       REAL NOT NULL,
    cijena_po_jedinici_mjere  REAL,
    poseban_oblik_prodaje     INTEGER NOT NULL DEFAULT 0,
    naziv_posebnog_oblika     TEXT,
    valuta                    TEXT NOT NULL DEFAULT 'EUR',
    vrijeme_izmjene           TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
    razlog_promjene           TEXT,
    napomena                  TEXT,
    vrijedi_od                DATE
);

CREATE TABLE IF NOT EXISTS konfiguracija (
    kljuc       TEXT PRIMARY KEY,
    vrijednost  TEXT
);

CREATE TABLE IF NOT EXISTS poslovni_subjekt (
    id              INTEGER PRIMARY KEY,
    oib             TEXT NOT NULL,
    naziv_subjekta  TEXT NOT NULL,
    email           TEXT,
    adresa_obrta    TEXT,
    mjesto_obrta    TEXT,
    vrsta_subjekta  TEXT CHECK (vrsta_subjekta IN ('pravna', 'fizicka')),
    maticni_broj    TEXT
);

CREATE TABLE IF NOT EXISTS postavke_sinkronizacije (
    id                              INTEGER PRIMARY KEY,
    protokol                        TEXT,
    host                            TEXT,
    port                            INTEGER,
    korisnicko_ime                  TEXT,
    udaljena_putanja                TEXT,
    koristi_bearer_token            INTEGER NOT NULL DEFAULT 0,
    ne_provjeravaj_certifikat       BOOLEAN NOT NULL DEFAULT 0,
    sftp_kljuc_posluzitelja         TEXT,
    zadnja_sinkronizacija           TIMESTAMP,
    zadnja_sinkronizacija_uspjesna  INTEGER,
    zadnja_greska                   TEXT
);

CREATE TABLE IF NOT EXISTS evidencija_datoteka (
    id                  INTEGER PRIMARY KEY,
    prodajno_mjesto_id  INTEGER NOT NULL,
    naziv_datoteke      TEXT NOT NULL,
    vrsta               TEXT NOT NULL,
    format              TEXT NOT NULL,
    broj_stavki         INTEGER NOT NULL,
    velicina            INTEGER NOT NULL,
    sha256              TEXT NOT NULL,
    vrijeme_izrade      TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS evidencija_slanja (
    id           INTEGER PRIMARY KEY,
    datoteka_id  INTEGER NOT NULL REFERENCES evidencija_datoteka (id),
    protokol     TEXT NOT NULL,
    odrediste    TEXT NOT NULL,
    uspjeh       INTEGER NOT NULL,
    greska       TEXT,
    vrijeme      TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP
);

-- The price history is append-only: a correction is a new record.
CREATE TRIGGER IF NOT EXISTS trg_povijest_cijena_no_update
BEFORE UPDATE ON povijest_cijena
BEGIN
    SELECT RAISE(ABORT, 'Zapis povijesti cijena ne smije se mijenjati.');
END;

CREATE TRIGGER IF NOT EXISTS trg_povijest_cijena_no_delete
BEFORE DELETE ON povijest_cijena
BEGIN
    SELECT RAISE(ABORT, 'Zapis povijesti cijena ne smije se brisati.');
END;

-- Only an article that was never priced may be deleted.
CREATE TRIGGER IF NOT EXISTS trg_artikli_no_delete
BEFORE DELETE ON artikli
WHEN EXISTS (
    SELECT 1 FROM artikl_poslovnica ap
    JOIN povijest_cijena pc ON pc.artikl_poslovnica_id = ap.id
    WHERE ap.artikl_id = OLD.id
)
BEGIN
    SELECT RAISE(ABORT, 'Artikl ima povijest cijena i ne smije se brisati.');
END;

-- Only a point of sale without prices and without exports may be deleted.
CREATE TRIGGER IF NOT EXISTS trg_prodajno_mjesto_no_delete
BEFORE DELETE ON prodajno_mjesto
WHEN OLD.broj_pohrane > 0 OR EXISTS (
    SELECT 1 FROM artikl_poslovnica ap
    JOIN povijest_cijena pc ON pc.artikl_poslovnica_id = ap.id
    WHERE ap.prodajno_mjesto_id = OLD.id
)
BEGIN
    SELECT RAISE(ABORT, 'Prodajno mjesto ima cijene ili izvoze i ne smije se brisati.');
END;

-- Lookups of the validity rule, the export and the registers.
CREATE INDEX IF NOT EXISTS idx_povijest_cijena_veza
    ON povijest_cijena (artikl_poslovnica_id, vrijeme_izmjene, id);
CREATE INDEX IF NOT EXISTS idx_artikl_poslovnica_mjesto
    ON artikl_poslovnica (prodajno_mjesto_id);
CREATE INDEX IF NOT EXISTS idx_evidencija_datoteka_mjesto
    ON evidencija_datoteka (prodajno_mjesto_id);
CREATE INDEX IF NOT EXISTS idx_evidencija_slanja_datoteka
    ON evidencija_slanja (datoteka_id);

INSERT OR IGNORE INTO konfiguracija (kljuc, vrijednost) VALUES ('rok_primjene', '2026-11-17');
INSERT OR IGNORE INTO konfiguracija (kljuc, vrijednost) VALUES ('rok_azuriranja_sat', '11:00');
INSERT OR IGNORE INTO konfiguracija (kljuc, vrijednost) VALUES ('uvjeti_prihvaceni_datum', '');
INSERT OR IGNORE INTO konfiguracija (kljuc, vrijednost) VALUES ('referentni_datum_novi', '2026-09-10');
INSERT OR IGNORE INTO konfiguracija (kljuc, vrijednost) VALUES ('referentni_datum_postojeci', '2025-05-02');
