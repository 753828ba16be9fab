#pragma once

#include <utility>

#include <QMap>

class QTableWidget;

namespace brivo::ui {

// Lower and upper bound of a column's width, in pixels.
using GraniceStupca = std::pair<int, int>;

// Fits the named columns to their content (cells, cell widgets and title)
// between their bounds; the lower bound wins when the bounds cross. Call it
// after the rows and cell widgets are in place. The first fill of a table
// fits exactly; later fills pass samo_prosiri so a width the user dragged
// wider is never narrowed. Unnamed columns and the resize mode stay as they are.
void prilagodi_sirine_sadrzaju(QTableWidget* tablica, const QMap<int, GraniceStupca>& granice,
                               bool samo_prosiri = false);

}  // namespace brivo::ui
