#pragma once

#include <optional>
#include <utility>

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Which identifier of the trader goes into every price-list file name and the
// XML root: the OIB for a legal person, the registration number for a natural
// person (whose OIB is personal and never published). The kind is never
// guessed where it is used: the guess only preselects the settings form.
namespace brivo::core {

inline const QString PRAVNA = QStringLiteral("pravna");
inline const QString FIZICKA = QStringLiteral("fizicka");
inline const QStringList VRSTE = {PRAVNA, FIZICKA};
inline const QMap<QString, QString> OPIS_VRSTE = {
    {PRAVNA, QStringLiteral("Pravna osoba (d.o.o., j.d.o.o., d.d., udruga, zadruga, ustanova\u2026)")},
    {FIZICKA, QStringLiteral("Fizička osoba (obrt, OPG, slobodno zanimanje)")},
};

// The empty text when the registration number has a valid form (six to eight
// ASCII digits once the ends are trimmed), else a sentence for the user.
QString provjeri_maticni_broj(const QVariant& mb);

// PRAVNA or FIZICKA from legal-form words in the name, or no value.
std::optional<QString> pretpostavi_vrstu(const QVariant& naziv_subjekta);

// (OIB, registration number) for the XML root; at least one is empty.
std::pair<QString, QString> identifikacija_za_xml(const std::optional<QVariantMap>& podaci_o_obrtu);

// (identifier, "") or (no value, the message that says what to fill in).
std::pair<std::optional<QString>, QString> identifikator_za_naziv(const std::optional<QVariantMap>& podaci_o_obrtu);

}  // namespace brivo::core
