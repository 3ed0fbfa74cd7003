#pragma once

#include <termios.h>

#include <memory>
#include <vector>

#include "screen/console_backend.h"
#include "terminal/key_decoder.h"
#include "terminal/pc_palette.h"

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

  void readInput(std::optional<Millis> timeout, const std::atomic<bool>& wake,
                 std::vector<InputEvent>& events) override;
  // The 50 ms wait slices look at the wake flag themselves.
  void wakeUp() override {}
  Millis now() override;
  void sleepFor(Millis duration) override;
  void present(const TextScreen& screen) override;

 private:
  void setUpColours();
  short pairFor(int foreground, int background) const;
  bool readOne(int timeoutMs, std::vector<InputEvent>& events);
  void onResize();
  void drawCell(int y, int x, const Cell& cell);
  void showTooSmallNotice(const TextScreen& screen);
  void leavePicture();

  ::screen* terminal_ = nullptr;
  termios savedModes_{};
  ColourDepth depth_ = ColourDepth::None;
  bool widePairs_ = false;        // one colour pair for each of the 16 x 8 colour pairs
  bool alternateScreen_ = false;  // the picture vanishes at the end unless printed again
  KeyDecoder decoder_;
  std::optional<TextScreen> lastScreen_;  // a copy: the picture outlives the program's console
  std::vector<Cell> shown_;               // what each terminal row shows, for the rows in view
  int shownTop_ = 0;  // the screen row at the terminal's top, 0 when nothing is shown
  int shownRows_ = 0;
};

}  // namespace digilex::terminal
