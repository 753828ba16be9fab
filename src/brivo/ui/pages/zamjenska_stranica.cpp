/*
 * Builds a placeholder page with a title and a fixed notice; the export variant adds a thread
 * pointer and a query on its state.
 */
#include "brivo/ui/pages/zamjenska_stranica.h"

#include <QLabel>
#include <QThread>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace brivo::ui::pages {

ZamjenskaStranica::ZamjenskaStranica(const QString& kljuc_, const QString& naslov, core::DatabaseManager& baza_,
                                     QWidget* parent)
    : QWidget(parent), kljuc(kljuc_), baza(baza_)
{
    // The key becomes part of the object name, so "izvoz" gives "stranica_izvoz".
    setObjectName(u"stranica_"_s + kljuc);
    auto* raspored = new QVBoxLayout(this);
    raspored->setContentsMargins(24, 24, 24, 24);
    raspored->setSpacing(16);
    auto* oznaka_naslova = new QLabel(naslov, this);
    oznaka_naslova->setObjectName(u"StranicaNaslov"_s);
    raspored->addWidget(oznaka_naslova);
    auto* oznaka_opisa = new QLabel(u"Ova stranica bit će dostupna u sljedećoj izradi programa."_s, this);
    oznaka_opisa->setObjectName(u"StranicaOpis"_s);
    oznaka_opisa->setWordWrap(true);
    raspored->addWidget(oznaka_opisa);
    raspored->addStretch(1);
}

ZamjenskaIzvozStranica::ZamjenskaIzvozStranica(core::DatabaseManager& baza_, QWidget* parent)
    : ZamjenskaStranica(u"izvoz"_s, u"Izvoz cjenika"_s, baza_, parent)
{
}

bool ZamjenskaIzvozStranica::je_slanje_u_tijeku() const
{
    // Null, the initial value, means no upload, as does a thread not yet started or already
    // finished. Nothing here resets the pointer, so its setter must clear it before the thread
    // object is destroyed.
    return _slanje_worker && _slanje_worker->isRunning();
}

}  // namespace brivo::ui::pages
