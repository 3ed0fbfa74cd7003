#pragma once

#include "screen/console.h"
#include "screen/fatal_error.h"

namespace digilex::screen {

// The exit status after the break report.
inline constexpr int kBreakExitStatus = 130;

// Written from the cursor on, without clearing the screen: a line end, the error's message and
// its place, two line ends, "Hit any key to return to system"; the keys typed ahead are dropped
// after a short delay, one key is awaited (not echoed) and a line end ends the report.
void writeFatalErrorReport(Console& console, const FatalError& error);

// "*Break*" at the cursor, then the report's end from "Hit any key to return to system" on.
void writeBreakReport(Console& console);

// " in module DIGILEX  at address SSSS:OOOO".
std::string placeText(ErrorPlace place);

}  // namespace digilex::screen
