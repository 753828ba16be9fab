#pragma once

#include <optional>

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// Has a newer version been published? One HTTPS GET of a small static
// manifest per start, on a worker thread; every failure simply means "no".
// Nothing is downloaded or run: a newer version only yields an address that
// the window offers to open in the browser.
namespace brivo::core {

// An available update, handed by value from the worker thread to the window.
struct InfoAzuriranja {
    QString verzija;          // the manifest's latest_version, unchanged
    QString url_preuzimanja;  // an address that passed the prefix check
    QString napomene;         // the manifest's release_notes, or empty
};

// https://<update host>/brivo/updates.json
extern const QString URL_ZADANO;
inline constexpr double TIMEOUT_ZADANI = 3.0;
// The installer at the root of the download host.
extern const QString _URL_PREUZIMANJA_ZADANO;
// Roots of the web host and of the download host, each ending with the slash after the host.
extern const QStringList _DOPUSTENI_PREFIKSI_PREUZIMANJA;
// A manifest body larger than this is not read further.
inline constexpr qsizetype NAJVECA_VELICINA_MANIFESTA = 256 * 1024;

// The CA bundle in the program folder, added to the system's trust.
QString putanja_ca_paketa();

// Numeric form of a version: one integer per dot-separated part; a part that
// is not an integer counts as 0; "" gives {0}.
QList<qint64> _verzija_u_tuple(const QString& verzija);
// Part by part as integers; a leading part of the other is the older one.
bool _je_novija(const QString& kandidat, const QString& trenutna);

// The trust set-up of the request: the system's CA certificates followed by
// the bundle's, as one PEM text; empty when the bundle cannot be read, in which
// case the system trust serves alone.
QByteArray _ssl_kontekst(const QString& ca_paket);

// Never throws. `timeout` bounds the connection and each wait for data.
// `ca_paket` lets a test trust its own CA.
std::optional<InfoAzuriranja> provjeri_azuriranje(const QString& trenutna_verzija, const QString& url = URL_ZADANO,
                                                  double timeout = TIMEOUT_ZADANI,
                                                  const QString& ca_paket = putanja_ca_paketa());

}  // namespace brivo::core

Q_DECLARE_METATYPE(brivo::core::InfoAzuriranja)
