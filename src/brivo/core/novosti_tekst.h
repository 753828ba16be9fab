#pragma once

#include <optional>
#include <utility>

#include <QList>
#include <QString>
#include <QStringList>

// The release notes as data: which to show after an upgrade, and their Markdown.
namespace brivo::core {

struct Novost {
    QString verzija;
    QString uvod;
    QStringList stavke;
};

// Every version's notes, newest first; the first is the running version's.
extern const QList<Novost> NOVOSTI;

inline constexpr char16_t KLJUC_PROCITANE_NOVOSTI[] = u"novosti_procitane_verzija";
// The first release, which had no notes and stored no read version.
inline constexpr char16_t _PRVA_VERZIJA[] = u"0.1.0";

// The numeric version form; an absent or empty text reads as "0".
QList<qint64> _u_tuple(const std::optional<QString>& verzija);

// Entries newer than `procitana` and not newer than `trenutna`, newest first.
QList<Novost> novosti_izmedu(const std::optional<QString>& procitana, const QString& trenutna);

// What to show after a start and which version to store as read (none: store nothing).
// A fresh installation shows nothing; an older program never lowers the stored version.
std::pair<QList<Novost>, std::optional<QString>> odredi_novosti_za_prikaz(const std::optional<QString>& procitana,
                                                                          bool bila_koristena,
                                                                          const QString& trenutna);

QString novosti_markdown(const QList<Novost>& novosti);

}  // namespace brivo::core
