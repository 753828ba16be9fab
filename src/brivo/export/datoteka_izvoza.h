#pragma once

#include <QByteArray>
#include <QString>

#include "brivo/core/greska.h"

class QIODevice;

// Writing a finished export to its file: shared by every writer, so that a
// failure always reaches the caller as the same kind of error.
namespace brivo::export_ {

// The file could not be created or written; the text names the file and
// carries the system's reason.
class IzvozGreska : public core::Greska {
public:
    using core::Greska::Greska;
};

// Creates or truncates the file at putanja, writes sadrzaj and closes it. The
// folder must exist: it is not created. Throws IzvozGreska.
void zapisi_datoteku(const QString& putanja, const QByteArray& sadrzaj);

// Writes sadrzaj to an open device. Throws IzvozGreska.
void zapisi_na_uredaj(QIODevice* uredaj, const QByteArray& sadrzaj);

}  // namespace brivo::export_
