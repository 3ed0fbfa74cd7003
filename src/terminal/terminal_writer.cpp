/*
 * Turns a text screen into the bytes that make a terminal show it, sending as few as it can. A
 * frame is compared with the last one given, and changed cells pass through cursor moves, colour
 * changes and glyph output into one buffer, which the caller collects and writes. The cursor, the
 * colours and the line-drawing state are tracked so that nothing already in force is sent again.
 * When the remembered content no longer holds, the window is cleared and drawn whole. A window too
 * small for the screen gets a notice instead.
 */
#include "terminal/terminal_writer.h"

#include <algorithm>
#include <utility>

#include "terminal/viewport.h"

namespace digilex::terminal {

namespace {

// The notice's lines; the first names the size the screen needs.
std::string noticeLine(int line, int rowsNeeded) {
  if (line == 0) {
    return "DIGILEX needs a terminal of at least 80 x " + std::to_string(rowsNeeded) +
           " characters.";
  }
  return "Please enlarge the window: the program goes on when it fits.";
}
constexpr int kNoticeLines = 2;

// The rows of the screen in view on a window of `windowRows`: from `top`, as many as the window
// holds, the screen's last row at most.
int rowsInView(const TextScreen& screen, int top, int windowRows) {
  // Screen rows count from 1: with 25 rows and a top of 3, a window of 24 rows shows min(24, 23) =
  // 23.
  return std::min(windowRows, screen.rows() - top + 1);
}

}  // namespace

// The glyph table is built from the member because the parameter has been moved from by then, so
// terminal_ must be declared before glyphs_.
TerminalWriter::TerminalWriter(TerminalCapabilities terminal, ColourDepth depth,
                               TextEncoding encoding)
    : terminal_(std::move(terminal)), depth_(depth), glyphs_(glyphTable(encoding, terminal_)) {
  output_.reserve(16 * 1024);
}

std::string TerminalWriter::colourSequence(int foreground, int background) const {
  // Starting from the plain rendition drops any blink, bold or reverse of the previous cell.
  // Foreground 20, for example, gives blink (20 >= 16) and colour 20 & 15 = 4.
  std::string sequence = terminal_.plainRendition;
  if (foreground >= 16) sequence += terminal_.blink;
  if (brightThroughBold(foreground, depth_)) sequence += terminal_.bold;
  if (depth_ == ColourDepth::None) {
    if ((background & 7) != 0) sequence += terminal_.reverse;  // the status bar
    return sequence;
  }
  return sequence + terminal_.foreground(terminalColour(foreground & 15, depth_)) +
         terminal_.background(terminalColour(background & 7, depth_));
}

void TerminalWriter::append(std::string_view bytes) {
  output_ += bytes;
}

std::string TerminalWriter::takeOutput() {
  // Copied, not moved, so that the buffer keeps its reserved room for the next frame.
  std::string taken = output_;
  output_.clear();
  return taken;
}

void TerminalWriter::frame(const TextScreen& screen, WindowSize window) {
  if (window != window_) contentKnown_ = false;
  window_ = window;
  const std::optional<int> top = viewportTop(screen, window.rows, window.columns);
  if (!top) {
    showTooSmallNotice(screen, window);
  } else {
    const int rows = rowsInView(screen, *top, window.rows);
    // An empty shown_ must force a whole drawing, as drawView compares cells with it otherwise.
    const bool whole = !contentKnown_ || !shown_ || viewTop_ != *top || viewRows_ != rows ||
                       shown_->rows() != screen.rows();
    drawView(screen, *top, rows, whole);
  }
  // Kept even when only the notice was shown, so that a later redraw has the latest screen. A
  // redraw passes shown_ itself, which needs no copy.
  if (!shown_) {
    shown_.emplace(screen);
  } else if (&*shown_ != &screen) {
    *shown_ = screen;  // the vectors keep their room: no allocation after the first frame
  }
}

void TerminalWriter::redraw(WindowSize window) {
  contentKnown_ = false;
  if (shown_) frame(*shown_, window);
}

void TerminalWriter::drawView(const TextScreen& screen, int top, int rows, bool whole) {
  if (whole) clearWindow(rows);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < TextScreen::kColumns; ++x) {
      const Cell cell = screen.cell(top + y, x + 1);
      if (!whole && shown_->cell(top + y, x + 1) == cell) continue;
      if (isUnwritableCorner(y, x)) continue;
      // Sends nothing when the cursor is there already, so neighbouring changed cells go out as
      // one run.
      moveTo(y, x);
      putCell(cell);
    }
  }
  leaveLineDrawing();
  contentKnown_ = true;
  viewTop_ = top;
  viewRows_ = rows;
}

void TerminalWriter::showTooSmallNotice(const TextScreen& screen, WindowSize window) {
  const int rowsNeeded = std::max(requiredRows(screen), screen.rowsToAskFor());
  // A new window size has cleared contentKnown_ in frame, so this holds only while the size is
  // unchanged.
  if (contentKnown_ && viewTop_ == 0 && noticeRows_ == rowsNeeded) return;  // shown already
  clearWindow(kNoticeLines);
  for (int line = 0; line < std::min(kNoticeLines, window.rows); ++line) {
    std::string text = noticeLine(line, rowsNeeded);
    if (static_cast<int>(text.size()) > window.columns)
      text.resize(static_cast<std::size_t>(std::max(window.columns, 0)));
    moveTo(line, 0);
    output_ += text;
    // The text did not go through putCell, so the cursor's place is no longer known.
    cursorRow_ = cursorColumn_ = -1;
  }
  contentKnown_ = true;
  // A top of 0 marks the notice, since screen rows start at 1; leavePicture relies on it.
  viewTop_ = 0;
  viewRows_ = 0;
  noticeRows_ = rowsNeeded;
}

void TerminalWriter::leavePicture(WindowSize window, bool onAlternateScreen) {
  if (!shown_) return;
  const TextScreen& screen = *shown_;
  int top = viewTop_;
  if (!contentKnown_ || top == 0) {  // never drawn, or the notice was up: what would fit
    // With content down to row 25 and a window of 24 rows, the top is 25 - 24 + 1 = 2, which keeps
    // the last rows.
    top = window.rows >= screen.rows() ? 1 : std::max(1, lastContentRow(screen) - window.rows + 1);
  }
  const int rows = rowsInView(screen, top, window.rows);
  const int bottom = std::min(lastContentRow(screen), top + rows - 1);
  if (!onAlternateScreen) {  // the picture is on the screen: the prompt goes below it
    const int rowsShown = std::max(bottom - top + 1, 0);
    // Window rows count from 0, so rowsShown is the first row under the picture; when the picture
    // fills the window, a line feed on the last row scrolls it up to make room.
    if (rowsShown < window.rows) {
      moveTo(rowsShown, 0);
    } else {
      moveTo(window.rows - 1, 0);
      output_ += "\r\n";
    }
    return;
  }
  // The picture is printed as ordinary lines, without cursor moves, each cut to the window's width
  // and freed of trailing blanks.
  const int width = std::min(TextScreen::kColumns, window.columns);
  for (int row = top; row <= bottom; ++row) {
    int last = width;
    while (last > 0 && isBlankCell(screen.cell(row, last))) --last;
    for (int column = 1; column <= last; ++column) putCell(screen.cell(row, column));
    leaveLineDrawing();
    plainRendition();
    output_ += "\r\n";
  }
}

void TerminalWriter::clearWindow(int rowsToUse) {
  leaveLineDrawing();
  // Some terminals fill cleared cells with the current background, so the colours are reset first.
  plainRendition();
  cursorRow_ = cursorColumn_ = -1;
  if (!terminal_.clearScreen.empty()) {
    output_ += terminal_.clearScreen;
  } else {  // row by row: the rows about to be used and those used before
    const std::string blanks(static_cast<std::size_t>(TextScreen::kColumns), ' ');
    // A notice of 2 rows after a picture of 25 clears max(2, 25) = 25 rows, or as many as the
    // window has.
    const int rows = std::min(window_.rows, std::max(rowsToUse, rowsUsed_));
    for (int row = 0; row < rows; ++row) {
      moveTo(row, 0);
      output_ += terminal_.clearToLineEnd.empty() ? blanks : terminal_.clearToLineEnd;
      cursorRow_ = cursorColumn_ = -1;
    }
  }
  rowsUsed_ = rowsToUse;
}

void TerminalWriter::moveTo(int row, int column) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  output_ += terminal_.moveTo(row, column);
  cursorRow_ = row;
  cursorColumn_ = column;
}

void TerminalWriter::putCell(const Cell& cell) {
  useColours(cell.fg, cell.bg);
  const TerminalGlyph& glyph = glyphs_[cell.ch];
  if (glyph.lineDrawing != lineDrawing_) {
    output_ += glyph.lineDrawing ? terminal_.enterLineDrawing : terminal_.leaveLineDrawing;
    lineDrawing_ = glyph.lineDrawing;
  }
  output_ += glyph.bytes;
  // An unknown column (-1) stays unknown, which makes the next moveTo send a full move.
  if (cursorColumn_ >= 0) ++cursorColumn_;
  // In the last column, where the cursor stands after the glyph differs between terminals.
  if (cursorColumn_ >= window_.columns) cursorRow_ = cursorColumn_ = -1;
}

void TerminalWriter::useColours(int foreground, int background) {
  // Only the low three background bits count, so 12 and 4 are the same; the -1 left by
  // plainRendition matches no background and forces the colours out.
  if (foreground == foreground_ && (background & 7) == background_) return;
  leaveLineDrawing();  // a plain rendition may or may not end the line-drawing set
  output_ += colourSequence(foreground, background);
  foreground_ = foreground;
  background_ = background & 7;
}

void TerminalWriter::leaveLineDrawing() {
  if (!lineDrawing_) return;
  output_ += terminal_.leaveLineDrawing;
  lineDrawing_ = false;
}

void TerminalWriter::plainRendition() {
  output_ += terminal_.plainRendition;
  foreground_ = background_ = -1;
}

// A terminal that wraps at once scrolls when its bottom right cell is written.
bool TerminalWriter::isUnwritableCorner(int row, int column) const {
  return terminal_.autoMargin && !terminal_.lateWrap && row == window_.rows - 1 &&
         column == window_.columns - 1;
}

}  // namespace digilex::terminal
