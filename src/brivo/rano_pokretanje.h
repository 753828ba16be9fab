#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The start log: logs/pokretanje.log in the data folder, opened as the very
// first thing the launcher does, before any Qt library or program component is
// loaded, and kept open until the process ends. It holds one start line per
// run, the milestone "glavni prozor prikazan", the trace of a component that
// failed to load and, when the process dies of a fatal fault, the stacks of
// all its threads. Plain C++ without Qt: it must work when nothing else does.
//
// pokreni(), zabiljezi() and prijavi_pad_pri_ucitavanju() never throw.
namespace brivo::rano_pokretanje {

inline constexpr char IME_DATOTEKE[] = "pokretanje.log";
inline constexpr char IME_STARIJE_KOPIJE[] = "pokretanje.log.1";
// A start log larger than this when it is opened is moved aside.
inline constexpr std::uintmax_t NAJVECA_VELICINA = 524288;

// Folder of the start log: the data folder's "logs"; when the data folder
// cannot be found, %LOCALAPPDATA%\Dravonest\Brivo\logs, else ~/.brivo/logs.
// Creates nothing. Throws std::runtime_error when not even a home folder is known.
std::filesystem::path mapa_logova();

// "Brivo <version> | <run time> | <operating system> | <executable>".
std::string _opis_sustava();

// Opens (and, when it is too large, first rolls over) the start log in `mapa`,
// or in mapa_logova() when none is given, writes the start line and turns on
// the fatal-fault dump. Returns the log's path, or nothing when it could not be opened.
std::optional<std::filesystem::path> pokreni(const std::optional<std::filesystem::path>& mapa = std::nullopt);

// One record: local time, a blank, the message. Nothing when the log is not open.
void zabiljezi(std::string_view poruka);

// Text of the box that reports a component which failed to load.
std::string tekst_poruke_o_padu();

// Records `trag` (what stopped the load) and tells the user: the native error
// box on Windows, one line on standard error elsewhere.
void prijavi_pad_pri_ucitavanju(std::string_view trag);

}  // namespace brivo::rano_pokretanje
