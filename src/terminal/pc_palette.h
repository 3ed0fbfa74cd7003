#pragma once

#include <cstdint>
#include <string>

namespace digilex::terminal {

// How many colours the terminal can show, from the least to the most.
enum class ColourDepth { None, Eight, Sixteen, Palette256, Direct };

// The terminal's colour number for PC colour 0-15: an ANSI colour 0-7 (bright ones through
// bold) or 0-15, an index of the 256-colour palette nearest to the PC's own colour, or the PC's
// RGB value itself (0xRRGGBB) on a direct-colour terminal.
int terminalColour(int pcColour, ColourDepth depth);

// Whether a PC foreground is shown bright through bold (on an 8-colour terminal).
bool brightThroughBold(int pcColour, ColourDepth depth);

// The escape sequence that selects a cell's colours, for the picture left behind at the end:
// foreground 0-31 (16-31 blinking), background 0-15 (shown as background - 8 from 8 on).
std::string selectGraphicRendition(int foreground, int background, ColourDepth depth);

}  // namespace digilex::terminal
