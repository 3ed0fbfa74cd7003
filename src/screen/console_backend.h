#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "screen/text_screen.h"

namespace digilex::screen {

using Millis = std::chrono::milliseconds;

// One thing the keyboard reported: a key in PC form (one character, or character 0 and the scan
// code of an extended key), the break key, or the halt key.
struct InputEvent {
  enum class Kind { Key, Break, Halt };
  Kind kind = Kind::Key;
  std::string key;

  static InputEvent keyEvent(std::string code) { return {Kind::Key, std::move(code)}; }
  static InputEvent breakEvent() { return {Kind::Break, {}}; }
  static InputEvent haltEvent() { return {Kind::Halt, {}}; }
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// What the console needs of a display and keyboard: the real terminal and the headless test
// console are the two implementations.
class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;

  // Appends the input that arrives within `timeout` (zero: only what is there already; none:
  // until something arrives). Returns early with nothing when `wake` is true, at once when it is
  // true already; a read that waits sees it change only through `wakeUp`.
  virtual void readInput(std::optional<Millis> timeout, const std::atomic<bool>& wake,
                         std::vector<InputEvent>& events) = 0;

  // Async-signal-safe: makes a read that waits, or else the next one, look at its `wake` flag.
  virtual void wakeUp() = 0;

  // A monotonic clock.
  virtual Millis now() = 0;

  // Lets `duration` pass without reading the keyboard.
  virtual void sleepFor(Millis duration) = 0;

  // Brings the display up to date with the screen model.
  virtual void present(const TextScreen& screen) = 0;
};

}  // namespace digilex::screen
