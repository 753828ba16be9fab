#pragma once

class QWidget;

namespace brivo::ui {

// Opens the user guide in the system's PDF viewer. When the guide cannot be
// prepared, or nothing opens PDF files, a box owned by `roditelj` says so
// (with the file's path, so the user can open it by hand).
void otvori_upute(QWidget* roditelj);

}  // namespace brivo::ui
