#pragma once

#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "screen/console_backend.h"
#include "terminal/key_decoder.h"

namespace digilex::terminal {

using screen::InputEvent;
using screen::Millis;

// The terminal reported its end (its window closed while the hang-up signal is ignored or
// blocked): the program cannot go on.
struct TerminalGone : std::runtime_error {
  TerminalGone() : std::runtime_error("the terminal has gone away") {}
};

// How long a lone ESC waits for the rest of a key's sequence: `ESCDELAY` in milliseconds when it
// is a sane whole number (as ncurses programs honour it), else 100 ms, enough for an arrow's
// bytes over a slow link.
Millis escapeDelayFrom(const char* environmentValue);

// The keyboard side of the terminal: reads the terminal's bytes as they come and decodes them
// into keys. A wait blocks in poll() without a timeout, so an idle program does not wake at all;
// only input, the wake-up pipe (the signals and `wake`) and the ESC delay end it.
class TerminalInput {
 public:
  // `keys`: the key strings of the terminal's description, for the decoder. Throws
  // std::system_error when the wake-up pipe cannot be made.
  TerminalInput(int fd, Millis escapeDelay, const std::vector<DescribedKey>& keys = {});
  ~TerminalInput();
  TerminalInput(const TerminalInput&) = delete;
  TerminalInput& operator=(const TerminalInput&) = delete;

  // See KeyDecoder::passControlKeys.
  void passControlKeys() { decoder_.passControlKeys(); }

  // Where a signal handler writes a byte to end a wait.
  int wakeFd() const { return wakePipe_[1]; }
  // Async-signal-safe: ends a wait, or else makes the next read return at once.
  void wake();

  enum class Outcome {
    Read,   // keys were added, or the time ran out
    Woken,  // the wake-up pipe was written (keys read by then were added)
    Gone,   // the terminal reported its end: nothing more can be read (keys before it were added)
  };

  // Adds the keys that arrive within `timeout` (zero: only those there already; none: until
  // one arrives). The bytes of a key cut short stay held for the next read until the ESC delay
  // has passed since its last byte.
  Outcome read(std::optional<Millis> timeout, std::vector<InputEvent>& events);

 private:
  enum class Ready { Nothing, Input, Wake, Failed };
  Ready waitForInput(std::optional<Millis> wait);
  bool readAvailable(std::vector<InputEvent>& events);
  void drainWakePipe();

  int fd_;
  Millis escapeDelay_;
  int wakePipe_[2] = {-1, -1};
  KeyDecoder decoder_;
  Millis lastByteAt_{0};  // when the bytes held by the decoder came in
};

}  // namespace digilex::terminal
