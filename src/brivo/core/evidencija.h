#pragma once

#include <utility>

#include <QMap>
#include <QString>
#include <QVariant>

#include "brivo/core/greska.h"

// Pure helpers of the file and upload registers: no database, no widgets,
// safe on any thread.
namespace brivo::core {

// A file that cannot be opened or read.
class GreskaDatoteke : public Greska {
public:
    using Greska::Greska;
};

// Block size in bytes with which a file is read for its fingerprint.
inline constexpr qint64 _BLOK = 1048576;

// Display names of the upload protocol keys.
const QMap<QString, QString>& NAZIVI_PROTOKOLA();

// SHA-256 of the file's bytes as 64 lower-case hexadecimal digits, and the
// number of bytes read. Throws GreskaDatoteke when the file cannot be read.
std::pair<QString, qint64> otisak_datoteke(const QString& putanja);

// A readable upload destination. It never carries a user name or secret, even
// when the host was typed with them ("https://user:secret@host/").
QString opis_odredista(const QString& protokol, const QVariant& host, const QVariant& udaljena_putanja);

}  // namespace brivo::core
