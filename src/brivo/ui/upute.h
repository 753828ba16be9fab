#pragma once

#include <QString>

class QWidget;

namespace brivo::ui {

// Opens the user guide in the system's PDF viewer. When the guide cannot be
// prepared, or nothing opens PDF files, a box owned by `roditelj` says so
// (with the file's path, so the user can open it by hand).
void otvori_upute(QWidget* roditelj);

// The guide's file: the installed copy in the packaged build, otherwise one
// written afresh into a folder of the user's own cache. Throws when it cannot
// be written.
QString pripremi_upute();

}  // namespace brivo::ui
