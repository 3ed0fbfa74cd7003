#pragma once

#include <optional>
#include <string>
#include <vector>

#include "screen/console_backend.h"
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

  // Reads the window's size again and draws everything from the last picture: after a resize
  // and after a resumption, when what the terminal shows is not known.
  void redrawAll();

  // The modes and sequences that give the terminal back and take it over again.
  const TerminalModes& modes() const { return modes_; }

 private:
  WindowSize readWindowSize() const;
  void send();
  void answerSignals(std::vector<InputEvent>& events);

  TerminalCapabilities capabilities_;
  TerminalModes modes_;
  std::optional<TerminalWriter> writer_;
  bool alternateScreen_ = false;  // the picture vanishes at the end unless printed again
  WindowSize window_;  // read at start-up and again after a resize or a resumption, not per frame
  std::optional<TerminalInput> input_;
  std::optional<TerminalSignals> signals_;
  StartUpSteps steps_;  // last: undone before the rest goes
};

}  // namespace digilex::terminal
