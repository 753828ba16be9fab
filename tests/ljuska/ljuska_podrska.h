#pragma once

#include <functional>
#include <memory>

#include <QMessageBox>
#include <QString>

#include "brivo/core/db_manager.h"
#include "support/test_podrska.h"

namespace brivo::test {

// A fresh database in a throw-away home for one GUI test.
class SvjezaBaza {
public:
    SvjezaBaza() : baza(std::make_unique<core::DatabaseManager>(_dom.put() + QStringLiteral("/brivo.db"))) {}
    core::DatabaseManager& operator*() { return *baza; }
    core::DatabaseManager* operator->() { return baza.get(); }

private:
    PrivremeniDom _dom;

public:
    std::unique_ptr<core::DatabaseManager> baza;
};

// Answers the next message box that opens with `gumb` and records its title
// and text; `naslov()` is empty when none opened.
class OdgovorNaPoruku {
public:
    explicit OdgovorNaPoruku(QMessageBox::StandardButton gumb);
    ~OdgovorNaPoruku();
    QString naslov() const { return _naslov; }
    QString tekst() const { return _tekst; }
    Qt::TextFormat format() const { return _format; }

private:
    QString _naslov;
    QString _tekst;
    Qt::TextFormat _format = Qt::AutoText;
    std::shared_ptr<bool> _ziv = std::make_shared<bool>(true);
};

// Offers every modal widget that opens to `radnja` until it returns true.
void na_sljedeci_modalni(const std::function<bool(QWidget*)>& radnja);

}  // namespace brivo::test
