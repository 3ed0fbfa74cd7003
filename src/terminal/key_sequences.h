#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The key sequences of the usual terminals (xterm and its kin, rxvt, the Linux console) and the
// PC keys they stand for. Each gives the PC key's code (one character, or character 0 and the
// scan code), or none when the sequence is not a key the PC has.
namespace digilex::terminal {

// ESC [ `parameters` `final`: cursor and editing keys, function keys, with their modifiers
// (";2" Shift, ";3" Alt, ";5" Ctrl and their sums) or rxvt's finals for them.
std::optional<std::string> controlSequenceKey(std::string_view parameters, char final);

// ESC O `parameters` `final`: cursor keys and F1 to F4 in application mode, the application
// keypad's digits, operators and Enter.
std::optional<std::string> singleShiftKey(std::string_view parameters, char final);

// ESC [ [ `final`: the Linux console's F1 to F5.
std::optional<std::string> linuxConsoleFunctionKey(char final);

// ESC `c`: Alt with the key of the ASCII character `c`.
std::optional<std::string> altKey(char c);

// The scan codes the PC gives with character 0 for Alt and a control key.
inline constexpr char kAltEnterScanCode = 28;
inline constexpr char kAltTabScanCode = static_cast<char>(0xA5);

// ESC `c`, `c` a control byte or DEL: Alt with Enter (CR, LF), Tab or Backspace (BS, DEL). None
// for the others (Alt and Ctrl with a letter, Alt+Ctrl+Space): the PC has no code for them.
std::optional<std::string> altControlKey(char c);

// A key string of the terminal's own description (terminfo) and the PC key it stands for.
struct DescribedKey {
  std::string sequence;
  std::string key;
  friend bool operator==(const DescribedKey&, const DescribedKey&) = default;
};

// A capability of the description that names a key, and the PC key it is.
struct KeyCapability {
  std::string name;
  std::string key;
};

// The key capabilities the decoder takes from the description: the cursor and editing keys
// (kcuu1, khome, kdch1...), with Shift (kri, kLFT, kDC...) and with the other shift keys in
// ncurses' extended names (kUP5, kDC3...), F1 to F12 (kf1 to kf12), Shift+Tab (kcbt) and the
// keypad's Enter (kent). The keypad's corners (ka1...) are left out: a digit or a cursor key by
// Num Lock, and the digits are what the program is typed with.
const std::vector<KeyCapability>& keyCapabilities();

}  // namespace digilex::terminal
