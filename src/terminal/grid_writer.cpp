/*
 * Builds the terminal output that turns the window from the last grid drawn into a new one. A
 * frame first settles whether the old content can be relied on, then walks the cells row by row,
 * appending cursor moves, renditions and glyphs to one buffer, and finally keeps a copy of the
 * grid for the next comparison. The tracked cursor place and tone must match what the buffered
 * bytes do to the terminal, since moves and renditions are left out on their word.
 */
#include "terminal/grid_writer.h"

#include <algorithm>
#include <utility>

namespace digilex::terminal {

namespace {

// The PC colours of the tones on a terminal with colours (-1: the terminal's own).
int foregroundOf(Tone tone) {
  switch (tone) {
    case Tone::kFaint:
      return 3;  // cyan
    case Tone::kAccent:
      return 14;  // yellow
    case Tone::kWarning:
      return 12;  // light red
    case Tone::kPlain:
    case Tone::kStrong:
    case Tone::kSelected:
    case Tone::kStatus:
      break;
  }
  return -1;
}

}  // namespace

GridWriter::GridWriter(TerminalCapabilities terminal, ColourDepth depth)
    : terminal_(std::move(terminal)), depth_(depth) {
  output_.reserve(16 * 1024);
}

std::string GridWriter::toneSequence(Tone tone) const {
  std::string sequence = terminal_.plainRendition;
  const bool colours = depth_ != ColourDepth::None && !terminal_.setForeground.empty();
  const int foreground = colours ? foregroundOf(tone) : -1;
  // Without colours, accent and warning have no foreground to set them apart, so bold stands in
  // for it.
  const bool bold = tone == Tone::kStrong || tone == Tone::kSelected ||
                    (!colours && (tone == Tone::kAccent || tone == Tone::kWarning)) ||
                    (foreground >= 0 && brightThroughBold(foreground, depth_));
  if (bold) sequence += terminal_.bold;
  if (tone == Tone::kSelected || tone == Tone::kStatus) sequence += terminal_.reverse;
  if (foreground >= 0) sequence += terminal_.foreground(terminalColour(foreground, depth_));
  return sequence;
}

void GridWriter::frame(const CellGrid& grid, int rows, int columns) {
  // The test for an empty shown_ comes before its sizes are read; equal sizes also let the loop
  // below index shown_ with the new grid's rows and columns.
  const bool whole = !known_ || !shown_ || shown_->rows() != grid.rows() ||
                     shown_->columns() != grid.columns() || rows != windowRows_ ||
                     columns != windowColumns_;
  windowRows_ = rows;
  windowColumns_ = columns;
  if (cursorVisible_ && !terminal_.hideCursor.empty()) {
    output_ += terminal_.hideCursor;  // no cursor flitting over the cells being written
    cursorVisible_ = false;
  }
  if (whole) {
    output_ += terminal_.plainRendition;
    tone_ = Tone::kPlain;
    output_ += terminal_.clearScreen;
    cursorRow_ = cursorColumn_ = -1;
  }
  const int shownRows = std::min(grid.rows(), rows);
  const int shownColumns = std::min(grid.columns(), columns);
  const GridCell blank;
  // Blanks may be skipped only if a clear sequence was really sent; without one they are written
  // too, to overwrite what the window held.
  const bool skipBlanks = whole && !terminal_.clearScreen.empty();
  for (int row = 0; row < shownRows; ++row) {
    for (int column = 0; column < shownColumns; ++column) {
      const GridCell& cell = grid.cell(row, column);
      if (cell.size == 0) continue;  // the right half of a wide character, drawn with it
      if (whole ? skipBlanks && cell == blank : shown_->cell(row, column) == cell) continue;
      const bool wide = column + 1 < grid.columns() && grid.cell(row, column + 1).size == 0;
      // A wide character whose right half falls outside the window is left out whole.
      if (wide && column + 1 >= shownColumns) continue;
      // A terminal that wraps at once scrolls when its bottom right cell is written.
      if (terminal_.autoMargin && !terminal_.lateWrap && row == rows - 1 &&
          column + (wide ? 1 : 0) == columns - 1) {
        continue;
      }
      moveTo(row, column);
      if (tone_ != cell.tone) {
        output_ += toneSequence(cell.tone);
        tone_ = cell.tone;
      }
      output_.append(cell.glyph());
      cursorColumn_ += wide ? 2 : 1;
      // Past the last column terminals differ on where the cursor is: in 80 columns, a cell at
      // column 79 gives 80, so the place is forgotten and the next cell gets an explicit move.
      if (cursorColumn_ >= columns) cursorRow_ = cursorColumn_ = -1;
    }
  }
  if (grid.cursorShown() && grid.cursorRow() < rows && grid.cursorColumn() < columns) {
    moveTo(grid.cursorRow(), grid.cursorColumn());
    output_ += terminal_.showCursor;
    cursorVisible_ = true;
  }
  known_ = true;
  if (!shown_) {
    shown_.emplace(grid);
  } else {
    *shown_ = grid;  // the cells keep their room: no allocation after the first frame
  }
}

void GridWriter::clearWindow() {
  output_ += terminal_.plainRendition;
  output_ += terminal_.clearScreen;
  // With no tone known, the next cell written sends its rendition in full, even a plain one.
  tone_.reset();
  cursorRow_ = cursorColumn_ = -1;
}

void GridWriter::moveTo(int row, int column) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  output_ += terminal_.moveTo(row, column);
  cursorRow_ = row;
  cursorColumn_ = column;
}

}  // namespace digilex::terminal
