#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QString>
#include <QVariant>

#include "brivo/core/db_manager.h"
#include "support/test_podrska.h"

struct sqlite3;

namespace brivo::test {

// The gateway with its transaction patterns and schema steps reachable from tests.
class TestBaza : public core::DatabaseManager {
public:
    using core::DatabaseManager::DatabaseManager;
    using core::DatabaseManager::_cursor;
    using core::DatabaseManager::_odmah;
    using core::DatabaseManager::_primijeni_migracije;
};

// A plain SQLite connection of the test's own, beside the gateway's.
class SirovaVeza {
public:
    explicit SirovaVeza(const QString& put);
    ~SirovaVeza();
    SirovaVeza(const SirovaVeza&) = delete;
    SirovaVeza& operator=(const SirovaVeza&) = delete;
    void izvrsi(const QString& sql);
    // First column of the first row; empty for no row or NULL.
    QVariant vrijednost(const QString& sql);
    sqlite3* conn() const { return _conn; }

private:
    sqlite3* _conn = nullptr;
};

// The database as the first release left it (schema version 0): no column
// added later, delete guards that refuse every delete, the old default hour
// 08:00 and the old regulation date 2026-10-01, one priced article.
void napravi_bazu_prvog_izdanja(const QString& put);

// Every test gets a fresh database file in its own temporary home.
class BazaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        put = dom.put() + QStringLiteral("/brivo.db");
        baza = std::make_unique<TestBaza>(put);
    }
    qint64 broj(const QString& tablica);
    // A point of sale and one product linked to it.
    qint64 novo_mjesto(const QString& adresa = QStringLiteral("Ilica 1"));

    PrivremeniDom dom;
    QString put;
    std::unique_ptr<TestBaza> baza;
};

}  // namespace brivo::test
