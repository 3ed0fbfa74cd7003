#pragma once

#include <optional>

#include "screen/text_screen.h"

namespace digilex::terminal {

using screen::Cell;
using screen::TextScreen;

// Whether a cell shows anything: a blank (or code 0 or 255) on black shows nothing.
bool isBlankCell(const Cell& cell);

// The last row that shows anything, or 0 on an empty screen.
int lastContentRow(const TextScreen& screen);

// The first screen row to show on a terminal of the given size, or none when the terminal is
// too small. A terminal at least as large as the screen shows it whole from the top left. On a
// smaller one, the rows that hold content are shown: as many as the screen says it uses (see
// requiredRows), and the view follows content that reaches lower (a report written below the
// rows in use).
std::optional<int> viewportTop(const TextScreen& screen, int terminalRows, int terminalColumns);

// The fewest terminal rows that show the screen's content: the rows it says it uses, else the
// rows down to its last content.
int requiredRows(const TextScreen& screen);

}  // namespace digilex::terminal
