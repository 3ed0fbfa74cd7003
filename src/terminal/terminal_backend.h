#pragma once

#include <termios.h>

#include <memory>
#include <vector>

#include "screen/console_backend.h"
#include "terminal/pc_palette.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_modes.h"
#include "terminal/terminal_signals.h"

struct screen;  // the terminal library's screen

namespace digilex::terminal {

using screen::Cell;
using screen::ConsoleBackend;
using screen::InputEvent;
using screen::Millis;
using screen::TextScreen;

// The real terminal: taken over in raw mode with the terminal library (capabilities, key
// decoding, resizing, sending only the changed cells), and given back on the way out with the
// last picture left on the normal screen.
class TerminalBackend final : public ConsoleBackend {
 public:
  // Throws std::runtime_error when the terminal cannot be taken over.
  TerminalBackend();
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Throws TerminalGone when the terminal reports its end.
  void readInput(std::optional<Millis> timeout, const std::atomic<bool>& wake,
                 std::vector<InputEvent>& events) override;
  void wakeUp() override;
  Millis now() override;
  void sleepFor(Millis duration) override;
  void present(const TextScreen& screen) override;

  // Reads the window's size again and draws the whole screen from the last picture: after a
  // resize and after the program is continued, when the terminal may show anything.
  void redrawAll();

 private:
  void setUpColours();
  short pairFor(int foreground, int background) const;
  void startInput();
  void answerSignals(std::vector<InputEvent>& events);
  void drawCell(int y, int x, const Cell& cell);
  void showTooSmallNotice(const TextScreen& screen);
  void leavePicture();

  ::screen* terminal_ = nullptr;
  termios savedModes_{};
  ColourDepth depth_ = ColourDepth::None;
  bool widePairs_ = false;        // one colour pair for each of the 16 x 8 colour pairs
  bool alternateScreen_ = false;  // the picture vanishes at the end unless printed again
  TerminalModes modes_;
  std::optional<TerminalInput> input_;
  std::optional<TerminalSignals> signals_;  // after the terminal is given back, the handlers go
  std::optional<TextScreen> lastScreen_;    // a copy: the picture outlives the program's console
  std::vector<Cell> shown_;                 // what each terminal row shows, for the rows in view
  int shownTop_ = 0;  // the screen row at the terminal's top, 0 when nothing is shown
  int shownRows_ = 0;
};

}  // namespace digilex::terminal
