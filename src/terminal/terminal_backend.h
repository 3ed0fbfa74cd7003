#pragma once

#include <optional>
#include <string>
#include <vector>

#include "screen/console_backend.h"
#include "screen/grid_backend.h"
#include "terminal/grid_writer.h"
#include "terminal/start_up_steps.h"
#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_modes.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminal_writer.h"

namespace digilex::terminal {

using screen::Cell;
using screen::ConsoleBackend;
using screen::InputEvent;
using screen::Millis;
using screen::TextScreen;

// The real terminal: described by its terminfo entry, taken over in the program's modes step by
// step, drawn by the one terminal writer, and given back on the way out with the last picture
// left on the normal screen. Its bytes are read as they come and decoded by the key decoder;
// its signals are answered between two reads.
//
// It draws either the faithful screen (a TextScreen, for the Console) or cell grids of the
// window's size (for a GridBackend's view), whichever is presented first; a view of grids
// leaves nothing behind when the terminal is given back.
class TerminalBackend final : public ConsoleBackend, public screen::GridBackend {
 public:
  // The terminal on `screenFd` (the keyboard is standard input). Throws std::runtime_error
  // when the terminal cannot be taken over.
  explicit TerminalBackend(int screenFd = 1);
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

  int windowRows() override { return window_.rows; }
  int windowColumns() override { return window_.columns; }
  std::uint64_t windowChanges() override { return windowChanges_; }
  bool showsUtf8() override { return encoding_ == TextEncoding::Utf8; }
  void present(const screen::CellGrid& grid) override;

  // Reads the window's size again and draws everything from the last picture: after a resize
  // and after a resumption, when what the terminal shows is not known.
  void redrawAll();

  // Ctrl with a letter comes as its control byte (see KeyDecoder::passControlKeys).
  void passControlKeys() { input_->passControlKeys(); }

  // The modes and sequences that give the terminal back and take it over again.
  const TerminalModes& modes() const { return modes_; }

 private:
  WindowSize readWindowSize() const;
  void send();
  // Gives true when the window changed (resized, or continued after a stop).
  bool answerSignals(std::vector<InputEvent>& events);

  TerminalCapabilities capabilities_;
  TerminalModes modes_;
  std::optional<TerminalWriter> writer_;
  std::optional<GridWriter> gridWriter_;  // once a grid was presented
  TextEncoding encoding_ = TextEncoding::Utf8;
  ColourDepth depth_ = ColourDepth::None;
  std::uint64_t windowChanges_ = 0;
  bool alternateScreen_ = false;  // the picture vanishes at the end unless printed again
  WindowSize window_;  // read at start-up and again after a resize or a resumption, not per frame
  std::optional<TerminalInput> input_;
  std::optional<TerminalSignals> signals_;
  StartUpSteps steps_;  // last: undone before the rest goes
};

}  // namespace digilex::terminal
