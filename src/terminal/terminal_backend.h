#pragma once

#include <array>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "screen/console_backend.h"
#include "terminal/key_decoder.h"
#include "terminal/start_up_steps.h"
#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_modes.h"
#include "terminal/terminal_writer.h"

struct screen;  // the terminal library's screen, which reads the keys

namespace digilex::terminal {

using screen::Cell;
using screen::ConsoleBackend;
using screen::InputEvent;
using screen::Millis;
using screen::TextScreen;

// The real terminal: described by its terminfo entry, taken over in the program's modes step by
// step, drawn by the one terminal writer, and given back on the way out with the last picture
// left on the normal screen. The keys are read and decoded by the terminal library, whose own
// output goes nowhere.
class TerminalBackend final : public ConsoleBackend {
 public:
  // Throws std::runtime_error when the terminal cannot be taken over.
  TerminalBackend();
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void readInput(std::optional<Millis> timeout, const std::atomic<bool>& wake,
                 std::vector<InputEvent>& events) override;
  Millis now() override;
  void sleepFor(Millis duration) override;
  void present(const TextScreen& screen) override;

  // Reads the window's size again and draws everything from the last picture: after a resize
  // and after a resumption, when what the terminal shows is not known.
  void redrawAll();

  // The modes and sequences that give the terminal back and take it over again.
  const TerminalModes& modes() const { return modes_; }

 private:
  void startKeyboard();
  void stopKeyboard();
  void restoreLibrarySize();
  WindowSize windowSize() const;
  void send();
  std::optional<TerminalInput> readWithin(int timeoutMs);
  bool readOne(int timeoutMs, std::vector<InputEvent>& events);
  void onResize();

  struct EnvironmentValue {
    const char* name;
    const char* fixed;                 // while the terminal library runs
    std::optional<std::string> saved;  // before
  };
  ::screen* keyboard_ = nullptr;
  std::FILE* nowhere_ = nullptr;  // the terminal library's output
  std::array<EnvironmentValue, 2> librarySize_{{{"LINES", "24", {}}, {"COLUMNS", "80", {}}}};
  KeyDecoder decoder_;
  std::deque<TerminalInput> pushedBack_;

  TerminalCapabilities capabilities_;
  TerminalModes modes_;
  std::optional<TerminalWriter> writer_;
  bool alternateScreen_ = false;  // the picture vanishes at the end unless printed again
  StartUpSteps steps_;            // last: undone before the rest goes
};

}  // namespace digilex::terminal
