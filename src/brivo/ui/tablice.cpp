/*
 * Sizes table columns to their content inside bounds given per column, taking the wider of what
 * the cells and the header section ask for.
 */
#include "brivo/ui/tablice.h"

#include <algorithm>

#include <QHeaderView>
#include <QTableWidget>

namespace brivo::ui {

void prilagodi_sirine_sadrzaju(QTableWidget* tablica, const QMap<int, GraniceStupca>& granice, bool samo_prosiri)
{
    QHeaderView* zaglavlje = tablica->horizontalHeader();
    for (auto it = granice.cbegin(); it != granice.cend(); ++it) {
        const int stupac = it.key();
        const auto [najmanje, najvise] = it.value();
        // QTableView hides the measure; the base class offers it publicly.
        const QAbstractItemView* pogled = tablica;
        const int potrebno = std::max(pogled->sizeHintForColumn(stupac), zaglavlje->sectionSizeHint(stupac));
        // The lower bound is applied last: bounds 120 and 80 with a need of 100 give min 80, then
        // max 120.
        const int nova = std::max(std::min(najvise, potrebno), najmanje);
        if (samo_prosiri && nova <= tablica->columnWidth(stupac))
            continue;
        tablica->setColumnWidth(stupac, nova);
    }
}

}  // namespace brivo::ui
