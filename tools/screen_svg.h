#pragma once

#include <string>
#include <string_view>

#include "screen/cell_grid.h"
#include "screen/text_screen.h"

namespace digilex::tools {

// The screen as an SVG picture: every cell 9 x 16 pixels, as on the PC's text screen, its
// background and its code page 437 glyph in the colours of the PC palette. A background of 8
// to 15 shows as that colour less 8 and a blinking foreground shows steadily, as the screen
// shows them with blinking on.
std::string screenToSvg(const screen::TextScreen& screen);

// A cell grid of the live view as an SVG picture, each cell as screenToSvg draws one, each tone
// in the colours a terminal of the PC palette shows it in (the selected row and the status line
// in reverse).
std::string gridToSvg(const screen::CellGrid& grid);

// Writes `svg` to the file `output`, or to standard output when `output` is null, for the tool
// `tool`, which names itself in the message on standard error when it cannot. Gives the tool's
// exit status: 0, or 1 when the picture could not be written.
int writeSvg(const std::string& svg, const char* output, std::string_view tool);

}  // namespace digilex::tools
