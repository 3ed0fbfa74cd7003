#pragma once

namespace digilex::terminal {

// How many colours the terminal can show, from the least to the most.
enum class ColourDepth { None, Eight, Sixteen, Palette256, Direct };

// The terminal's colour number for PC colour 0-15: an ANSI colour 0-7 (bright ones through
// bold) or 0-15, an index of the 256-colour palette nearest to the PC's own colour, or the PC's
// RGB value itself (0xRRGGBB) on a direct-colour terminal.
int terminalColour(int pcColour, ColourDepth depth);

// Whether a PC foreground is shown bright through bold (on an 8-colour terminal).
bool brightThroughBold(int pcColour, ColourDepth depth);

// The depth of a terminal that takes `colours` colours (directly as RGB values when
// `directColour`); a terminal shown without colours on request (NO_COLOR) has none.
ColourDepth colourDepthOf(int colours, bool directColour, bool coloursWanted);

}  // namespace digilex::terminal
