#pragma once

#include <QString>

// The application style sheet, read from brivo/ui/styles/brivo.qss beside this
// module's sources (or at the same relative place below the program folder of
// the packaged build).
namespace brivo::ui {

// Marker in the sheet replaced by the icons folder (forward slashes, no trailing slash).
inline constexpr char16_t OZNAKA_IKONA[] = u"{IKONE}";

// The sheet text with every icon marker replaced, read afresh at each call;
// the empty text when the file cannot be read, so the toolkit's look stays.
QString ucitaj_qss();

// Where ucitaj_qss() reads the sheet from.
QString putanja_qss();

// ucitaj_qss() on a sheet file given by path.
QString ucitaj_qss_iz(const QString& putanja);

}  // namespace brivo::ui
