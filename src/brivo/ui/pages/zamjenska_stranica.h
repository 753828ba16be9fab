#pragma once

#include <QWidget>

class QThread;

namespace brivo::core {
class DatabaseManager;
}

namespace brivo::ui::pages {

// Stands in the main window's stack for a page whose own module has not been
// built yet, under that page's key and title.
class ZamjenskaStranica : public QWidget {
    Q_OBJECT
public:
    ZamjenskaStranica(const QString& kljuc, const QString& naslov, core::DatabaseManager& baza,
                      QWidget* parent = nullptr);

    const QString kljuc;
    core::DatabaseManager& baza;
};

// The export page's stand-in keeps the upload-thread hook the main window asks
// before closing and after the event loop; it never starts an upload itself.
class ZamjenskaIzvozStranica : public ZamjenskaStranica {
    Q_OBJECT
public:
    explicit ZamjenskaIzvozStranica(core::DatabaseManager& baza, QWidget* parent = nullptr);

    bool je_slanje_u_tijeku() const;

    QThread* _slanje_worker = nullptr;
};

}  // namespace brivo::ui::pages
