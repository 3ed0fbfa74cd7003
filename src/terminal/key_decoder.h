#pragma once

#include <functional>
#include <optional>
#include <string>

#include "screen/console_backend.h"

namespace digilex::terminal {

using screen::InputEvent;

// One read from the terminal library: a character, or a function key's code.
struct TerminalInput {
  enum class Kind { Character, FunctionKey };
  Kind kind = Kind::Character;
  int value = 0;  // a Unicode character, or the library's key code (KEY_UP and so on)
};

// Turns what the terminal library reads into the PC's key codes: the break key (Ctrl+C) and the
// halt key (Ctrl+S); arrows and the other extended keys as character 0 and the PC scan code;
// Backspace as 8 and Enter as 13; a lone ESC as 27; typed characters in code page 437. Escape
// sequences the library did not recognise are read to their end and dropped, never taken as
// typed keys.
class KeyDecoder {
 public:
  // `next` gives the input that is already waiting, without waiting for more; none when
  // there is nothing.
  using NextInput = std::function<std::optional<TerminalInput>()>;
  // Puts a read character back, to be read again first.
  using PushBack = std::function<void(const TerminalInput&)>;

  KeyDecoder(NextInput next, PushBack pushBack)
      : next_(std::move(next)), pushBack_(std::move(pushBack)) {}

  // The event for `input`, or none when it is dropped (unknown keys, sequences, the resize
  // code, which the caller handles itself).
  std::optional<InputEvent> decode(const TerminalInput& input);

 private:
  std::optional<InputEvent> decodeEscape();
  void dropControlSequence();

  NextInput next_;
  PushBack pushBack_;
};

// The PC scan code of a function key code of the terminal library, when the PC keyboard has
// the key.
std::optional<int> pcScanCode(int libraryKeyCode);

}  // namespace digilex::terminal
