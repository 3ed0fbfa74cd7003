#pragma once

#include <optional>
#include <string>

#include "screen/cell_grid.h"
#include "terminal/pc_palette.h"
#include "terminal/terminal_capabilities.h"

namespace digilex::terminal {

using screen::CellGrid;
using screen::GridCell;
using screen::Tone;

// Draws cell grids of the window's size: a frame sends only the cells that changed since the
// last one, each cell the way TerminalWriter sends its cells (the cursor moved when it is not
// there already, the tone's rendition when it changes, then the character), in one buffer.
class GridWriter {
 public:
  GridWriter(TerminalCapabilities terminal, ColourDepth depth);

  // Brings the window (of `rows` x `columns`) up to date with `grid`; the part of the grid
  // outside the window is left out.
  void frame(const CellGrid& grid, int rows, int columns);
  // The window's content is no longer known (a new size, a resumption): the next frame draws
  // everything.
  void forget() { known_ = false; }
  // After the terminal was given back without an alternate screen: the rows drawn on cleared.
  void clearWindow();

  // The rendition of a tone: plain rendition, then its attributes and colours.
  std::string toneSequence(Tone tone) const;

  const std::string& output() const { return output_; }
  void clearOutput() { output_.clear(); }

 private:
  void moveTo(int row, int column);

  TerminalCapabilities terminal_;
  ColourDepth depth_;
  std::string output_;
  std::optional<CellGrid> shown_;
  bool known_ = false;
  int windowRows_ = 0;
  int windowColumns_ = 0;
  int cursorRow_ = -1;  // where the terminal's cursor is; -1: not known
  int cursorColumn_ = -1;
  std::optional<Tone> tone_;  // the rendition in force; none: not known
  bool cursorVisible_ = false;
};

}  // namespace digilex::terminal
