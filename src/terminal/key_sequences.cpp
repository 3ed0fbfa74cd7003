#include "terminal/key_sequences.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "screen/pc_keys.h"

namespace digilex::terminal {

namespace {

using screen::ExtendedKey;
using screen::ShiftKeys;

std::string extended(ExtendedKey key, ShiftKeys held) {
  const std::uint8_t scanCode = screen::extendedScanCode(key, held);
  if (scanCode == 0) return {};
  return screen::extendedKey(static_cast<char>(scanCode));
}

std::optional<std::string> nonEmpty(std::string code) {
  if (code.empty()) return std::nullopt;
  return code;
}

// The numbers of a parameter string "n;m"; none when it holds anything else (a private
// marker such as "<" or "?", an intermediate byte, a sub-parameter) or a number too long to be
// a key's. An empty field is 0.
std::optional<std::vector<int>> numbers(std::string_view parameters) {
  std::vector<int> values{0};
  for (const char c : parameters) {
    if (c == ';') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (values.back() > 999) return std::nullopt;
      values.back() = values.back() * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return values;
}

// xterm's modifier parameter: 1 plus 1 for Shift, 2 for Alt, 4 for Ctrl, 8 for Meta (taken as
// Alt); 0 or 1 is none. Out of that range, none that the PC knows.
std::optional<ShiftKeys> modifiers(int parameter) {
  if (parameter <= 1) return ShiftKeys{};
  if (parameter > 16) return std::nullopt;
  const int bits = parameter - 1;
  return ShiftKeys{(bits & 1) != 0, (bits & 4) != 0, (bits & 10) != 0};
}

// The keys of ESC [ n ~, by n. Home and End come as 1 and 4 (Linux console, vt220) or 7 and 8
// (rxvt); 25 and above differ between terminals and are left out.
std::optional<ExtendedKey> tildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return ExtendedKey::Home;
    case 2:
      return ExtendedKey::Insert;
    case 3:
      return ExtendedKey::Delete;
    case 4:
    case 8:
      return ExtendedKey::End;
    case 5:
      return ExtendedKey::PageUp;
    case 6:
      return ExtendedKey::PageDown;
    case 11:
      return ExtendedKey::F1;
    case 12:
      return ExtendedKey::F2;
    case 13:
      return ExtendedKey::F3;
    case 14:
      return ExtendedKey::F4;
    case 15:
      return ExtendedKey::F5;
    case 17:
      return ExtendedKey::F6;
    case 18:
      return ExtendedKey::F7;
    case 19:
      return ExtendedKey::F8;
    case 20:
      return ExtendedKey::F9;
    case 21:
      return ExtendedKey::F10;
    case 23:
      return ExtendedKey::F11;
    case 24:
      return ExtendedKey::F12;
    default:
      return std::nullopt;
  }
}

// The keys of a final letter, after ESC [ or ESC O.
std::optional<ExtendedKey> letterKey(char final) {
  switch (final) {
    case 'A':
      return ExtendedKey::Up;
    case 'B':
      return ExtendedKey::Down;
    case 'C':
      return ExtendedKey::Right;
    case 'D':
      return ExtendedKey::Left;
    case 'E':
    case 'G':
      return ExtendedKey::Centre;  // xterm, the Linux console
    case 'F':
      return ExtendedKey::End;
    case 'H':
      return ExtendedKey::Home;
    case 'P':
      return ExtendedKey::F1;
    case 'Q':
      return ExtendedKey::F2;
    case 'R':
      return ExtendedKey::F3;
    case 'S':
      return ExtendedKey::F4;
    default:
      return std::nullopt;
  }
}

// rxvt's arrows with a shift key: ESC [ a to d with Shift, ESC O a to d with Ctrl.
std::optional<ExtendedKey> rxvtArrow(char final) {
  switch (final) {
    case 'a':
      return ExtendedKey::Up;
    case 'b':
      return ExtendedKey::Down;
    case 'c':
      return ExtendedKey::Right;
    case 'd':
      return ExtendedKey::Left;
    default:
      return std::nullopt;
  }
}

// The characters of the application keypad, after ESC O.
std::optional<char> keypadCharacter(char final) {
  if (final >= 'p' && final <= 'y') return static_cast<char>('0' + (final - 'p'));
  switch (final) {
    case 'M':
      return screen::kEnterCode;
    case 'I':
      return screen::kTabCode;
    case ' ':
      return ' ';
    case 'X':
      return '=';
    case 'j':
      return '*';
    case 'k':
      return '+';
    case 'l':
      return ',';
    case 'm':
      return '-';
    case 'n':
      return '.';
    case 'o':
      return '/';
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> controlSequenceKey(std::string_view parameters, char final) {
  const std::optional<std::vector<int>> values = numbers(parameters);
  if (!values || values->size() > 2) return std::nullopt;
  const int first = (*values)[0];
  const int second = values->size() > 1 ? (*values)[1] : 0;
  // ESC [ n ~ with xterm's modifier, or ESC [ n ^ (Ctrl), $ (Shift), @ (Ctrl+Shift) of rxvt.
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    const std::optional<ExtendedKey> key = tildeKey(first);
    if (!key) return std::nullopt;
    if (final != '~') {
      if (values->size() > 1) return std::nullopt;
      return nonEmpty(extended(*key, ShiftKeys{final != '^', final != '$', false}));
    }
    const std::optional<ShiftKeys> held = modifiers(second);
    if (!held) return std::nullopt;
    return nonEmpty(extended(*key, *held));
  }
  // ESC [ A, or with a modifier ESC [ 1 ; 5 A.
  if (first > 1) return std::nullopt;
  const std::optional<ShiftKeys> held = modifiers(second);
  if (!held) return std::nullopt;
  if (final == 'Z') {
    if (values->size() > 1) return std::nullopt;
    return extended(ExtendedKey::BackTab, {});
  }
  if (const std::optional<ExtendedKey> key = letterKey(final)) {
    return nonEmpty(extended(*key, *held));
  }
  if (const std::optional<ExtendedKey> key = rxvtArrow(final); key && values->size() == 1) {
    return nonEmpty(extended(*key, ShiftKeys{true, false, false}));
  }
  return std::nullopt;
}

std::optional<std::string> singleShiftKey(std::string_view parameters, char final) {
  // Old xterms put the modifier alone (ESC O 5 A), newer ones as ESC O 1 ; 5 A.
  const std::optional<std::vector<int>> values = numbers(parameters);
  if (!values || values->size() > 2) return std::nullopt;
  if (values->size() == 2 && (*values)[0] > 1) return std::nullopt;
  const std::optional<ShiftKeys> held = modifiers(values->back());
  if (!held) return std::nullopt;
  const bool modified = values->back() > 1;
  if (const std::optional<ExtendedKey> key = letterKey(final)) {
    return nonEmpty(extended(*key, *held));
  }
  if (modified) return std::nullopt;
  if (const std::optional<ExtendedKey> key = rxvtArrow(final)) {
    return nonEmpty(extended(*key, ShiftKeys{false, true, false}));
  }
  if (const std::optional<char> typed = keypadCharacter(final)) return std::string(1, *typed);
  return std::nullopt;
}

std::optional<std::string> linuxConsoleFunctionKey(char final) {
  if (final < 'A' || final > 'E') return std::nullopt;
  const auto key = static_cast<ExtendedKey>(static_cast<int>(ExtendedKey::F1) + (final - 'A'));
  return extended(key, {});
}

std::optional<std::string> altKey(char c) {
  const std::uint8_t scanCode = screen::altScanCode(c);
  if (scanCode == 0) return std::nullopt;
  return screen::extendedKey(static_cast<char>(scanCode));
}

std::optional<std::string> altControlKey(char c) {
  switch (c) {
    case '\r':
    case '\n':
      return screen::extendedKey(kAltEnterScanCode);
    case '\t':
      return screen::extendedKey(kAltTabScanCode);
    case '\b':
    case '\x7f':
      return screen::extendedKey(screen::kAltBackspaceScanCode);
    default:
      return std::nullopt;
  }
}

const std::vector<KeyCapability>& keyCapabilities() {
  static const std::vector<KeyCapability> capabilities = [] {
    struct Named {
      const char* plain;  // the standard capability
      const char* shift;  // the standard one with Shift, or the extended name's stem
      const char* stem;   // the extended names: stem and xterm's modifier parameter, 2 to 8
      ExtendedKey key;
    };
    const Named keys[] = {
        {"kcuu1", "kri", "kUP", ExtendedKey::Up},
        {"kcud1", "kind", "kDN", ExtendedKey::Down},
        {"kcub1", "kLFT", "kLFT", ExtendedKey::Left},
        {"kcuf1", "kRIT", "kRIT", ExtendedKey::Right},
        {"khome", "kHOM", "kHOM", ExtendedKey::Home},
        {"kend", "kEND", "kEND", ExtendedKey::End},
        {"kpp", "kPRV", "kPRV", ExtendedKey::PageUp},
        {"knp", "kNXT", "kNXT", ExtendedKey::PageDown},
        {"kich1", "kIC", "kIC", ExtendedKey::Insert},
        {"kdch1", "kDC", "kDC", ExtendedKey::Delete},
    };
    std::vector<KeyCapability> all;
    for (const Named& named : keys) all.push_back({named.plain, extended(named.key, {})});
    all.push_back({"kcbt", extended(ExtendedKey::BackTab, {})});
    for (int f = 1; f <= 12; ++f) {
      const auto key = static_cast<ExtendedKey>(static_cast<int>(ExtendedKey::F1) + f - 1);
      all.push_back({"kf" + std::to_string(f), extended(key, {})});
    }
    all.push_back({"kent", std::string(1, screen::kEnterCode)});
    for (const Named& named : keys) {
      all.push_back({named.shift, extended(named.key, ShiftKeys{true, false, false})});
      for (int parameter = 2; parameter <= 8; ++parameter) {
        const std::string code = extended(named.key, *modifiers(parameter));
        if (!code.empty()) all.push_back({named.stem + std::to_string(parameter), code});
      }
    }
    return all;
  }();
  return capabilities;
}

}  // namespace digilex::terminal
