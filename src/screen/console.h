#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/console_backend.h"
#include "screen/frame_clock.h"
#include "screen/text_screen.h"

namespace digilex::screen {

// The console of the program: the screen model, the keyboard with its type-ahead buffer, and
// the program's "next step", at which the break key, the halt key and the display's frames
// take effect. Every operation is a step.
class Console {
 public:
  explicit Console(ConsoleBackend& backend) : backend_(backend) {}

  // Shows a frame every `period` while the program is busy (between key waits), so that long
  // work shows its progress; without it the display follows only at the key waits.
  void runFrameClock(Millis period);

  const TextScreen& screen() const { return screen_; }

  void clearScreen();
  void setScreenSize(int columns, int rows);
  void setVideoMode(int mode, int colourSwitch);
  void setColours(int foreground);
  void setColours(int foreground, int background);
  void moveCursor(int row, int column);
  void printInline(std::string_view text);
  void printLine(std::string_view text);
  void printToZone(std::string_view text);
  void printNumberInline(long long value);
  void printNumberLine(long long value);
  void printField(std::string_view text);
  // Which rows the picture needs (see TextScreen::rowsInUse); not a step of its own, so that it
  // takes effect together with the grid change before it.
  void setRowsInUse(RowSpan rows) { screen_.setRowsInUse(rows); }
  // The rows a too small window is asked for (see TextScreen::rowsToAskFor).
  void setRowsToAskFor(int rows) { screen_.setRowsToAskFor(rows); }

  // The next key typed, or an empty text when none is waiting; never waits.
  std::string pollKey();
  // Waits for the next key. A key typed ahead is taken at once, without a frame: the display is
  // brought up to date only when there is really something to wait for.
  std::string waitForKey();
  // Waits `seconds`, or until a key goes down; that key stays pending. Keys typed before the
  // pause do not end it.
  void pauseOrKey(int seconds);
  // The normal end: the picture stays as it is.
  void endProgram();

  // The program's next step: a due frame is shown, the break key ends the program (throws
  // BreakRequested), the halt key waits for another key. Long busy work calls it too.
  void step() {
    if (attention_.load(std::memory_order_relaxed)) serviceAttention();
  }

  // Whether the display takes a frame at the next step: output written now is seen, while
  // output written between frames is replaced before anyone could see it.
  bool frameDue() const { return frameDue_.load(std::memory_order_relaxed); }

  // Async-signal-safe: asks for the break at the next step, and ends a wait for input.
  void requestBreak();
  // From the frame clock: the display may be brought up to date at the next step.
  void requestFrame();

  // For the fatal error and break reports: no break or halt takes effect while they run.
  void beginReport() { reporting_ = true; }
  // Lets `delay` pass, then drops every key typed ahead.
  void discardTypeAhead(Millis delay);
  // Writes a line end at the cursor (the reports start with one).
  void lineEnd();

 private:
  class KeyWait;

  void serviceAttention();
  void noteBreak();
  // Takes in the input that arrives within `timeout`; true when a key went down (the halt key
  // counts, the break key does not).
  bool collectInput(std::optional<Millis> timeout);
  void absorb(std::vector<InputEvent>& events);
  void waitOutHalt();
  void present();

  ConsoleBackend& backend_;
  TextScreen screen_;
  std::deque<std::string> typeAhead_;
  std::vector<InputEvent> events_;
  std::atomic<bool> attention_{false};
  std::atomic<bool> breakRequested_{false};
  std::atomic<bool> frameDue_{false};
  std::atomic<bool> waiting_{false};
  int waitDepth_ = 0;  // key waits in progress: the halt can come during one
  bool halted_ = false;
  bool reporting_ = false;
  std::uint64_t presentedGeneration_ = ~0ULL;
  std::unique_ptr<FrameClock> frameClock_;  // last: stopped before the rest goes
};

}  // namespace digilex::screen
