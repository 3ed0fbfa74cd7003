#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "screen/text_screen.h"
#include "terminal/pc_palette.h"
#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_glyphs.h"

namespace digilex::terminal {

using screen::Cell;
using screen::TextScreen;

// The terminal window's size in character cells.
struct WindowSize {
  int rows = 24;
  int columns = 80;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// Everything the program shows goes through here: the live frames, the notice of a window too
// small, and the picture left on the normal screen at the end. Each cell is sent the same way:
// the cursor moved there when it is not there already, the colours when they change, then the
// glyph. The bytes are gathered in one buffer, for one write per frame.
//
// It keeps one copy of the screen model, the last picture: what the terminal shows, so that a
// frame sends only the cells that changed and a new window size can be drawn again from it.
// Only the screen's 80 columns and at most its rows are ever touched, whatever the window's size.
class TerminalWriter {
 public:
  TerminalWriter(TerminalCapabilities terminal, ColourDepth depth, TextEncoding encoding);

  // Brings the terminal up to date with `screen`: the cells that changed since the last frame,
  // or the whole view when the rows in view changed or the terminal's content is not known; the
  // notice when the window is too small for the screen.
  void frame(const TextScreen& screen, WindowSize window);
  // Draws the last picture again, all of it (the terminal's content is lost: a new size, a
  // resumption after a stop).
  void redraw(WindowSize window);
  // After the terminal was given back: the last picture again, on the normal screen at the
  // cursor, the rows that were in view cut to the window's width, so that it stays above the
  // shell's prompt. `onAlternateScreen` false: the picture is there already and the cursor is
  // only put below it.
  void leavePicture(WindowSize window, bool onAlternateScreen);
  // Raw sequences: the take-over and give-back of the terminal.
  void append(std::string_view bytes);

  // The bytes built since the last clear, to be written in one go.
  const std::string& output() const { return output_; }
  // Empties the buffer and keeps its room, so that a frame allocates nothing.
  void clearOutput() { output_.clear(); }
  // The bytes built so far, the buffer emptied.
  std::string takeOutput();

  // The colour sequence of a cell (what is sent before a cell whose colours differ from the
  // cell before it): plain rendition, then blinking, bold for a bright colour on an 8-colour
  // terminal and reverse for a background on a terminal without colours, then the colours.
  std::string colourSequence(int foreground, int background) const;

 private:
  void drawView(const TextScreen& screen, int top, int rows, bool whole);
  void showTooSmallNotice(const TextScreen& screen, WindowSize window);
  // Blanks the window, or at least its first `rowsToUse` rows and those drawn on before.
  void clearWindow(int rowsToUse);
  void moveTo(int row, int column);
  void putCell(const Cell& cell);
  void useColours(int foreground, int background);
  void leaveLineDrawing();
  void plainRendition();
  bool isUnwritableCorner(int row, int column) const;

  TerminalCapabilities terminal_;
  ColourDepth depth_;
  GlyphTable glyphs_;
  std::string output_;

  std::optional<TextScreen> shown_;  // the last picture
  WindowSize window_;
  bool contentKnown_ = false;  // the terminal shows the last picture's view (or the notice)
  int viewTop_ = 0;            // the screen row at the terminal's top; 0: the notice is shown
  int viewRows_ = 0;
  int noticeRows_ = 0;  // the rows the notice asked for
  int rowsUsed_ = 0;    // the terminal rows drawn on since the last clear

  // What the terminal's cursor and rendition are now; -1 when not known.
  int cursorRow_ = -1;
  int cursorColumn_ = -1;
  int foreground_ = -1;
  int background_ = -1;
  bool lineDrawing_ = false;
};

}  // namespace digilex::terminal
