#pragma once

#include "screen/console.h"

namespace digilex::screen {

// Draws the top of the main screen: the 11-row banner that spells DIGILEX in bright white, and
// under it the menu line with the command keys picked out in light green. It prints from
// wherever the cursor stands (start-up has just cleared the screen, so that is row 1, column 1)
// and never moves the cursor or touches the background colour. On return the cursor is at the
// start of the row below the menu and the menu's green is in force.
void drawBanner(Console& console);

}  // namespace digilex::screen
