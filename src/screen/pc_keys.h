#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace digilex::screen {

// The PC's key codes, as the keyboard reports them to the program: one character for an
// ordinary key, character 0 and the key's scan code for an extended key.

// Keys of one character.
inline constexpr char kBackspaceCode = 8;
inline constexpr char kTabCode = 9;
inline constexpr char kEnterCode = 13;
inline constexpr char kEscapeCode = 27;
inline const std::string kBackspaceKey(1, kBackspaceCode);
inline const std::string kEnterKey(1, kEnterCode);
inline const std::string kEscapeKey(1, kEscapeCode);

// Scan codes of the extended keys the program reads.
inline constexpr char kUpScanCode = 72;
inline constexpr char kDownScanCode = 80;
inline constexpr char kLeftScanCode = 75;
inline constexpr char kRightScanCode = 77;

// An extended key: character 0 and the scan code.
inline std::string extendedKey(char scanCode) {
  return std::string{'\0', scanCode};
}

// The keys of the PC keyboard that give extended codes with or without a shift key.
// clang-format off
enum class ExtendedKey : std::uint8_t {
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  Centre,   // the keypad's 5 with Num Lock off
  BackTab,  // Shift+Tab
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
// clang-format on

// The shift keys held with a key.
struct ShiftKeys {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

namespace pc_keys_detail {

// The scan codes of the enhanced keyboard's extended keys alone and with each shift key; 0
// where the PC gives no code for the combination.
struct ExtendedCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

// clang-format off
constexpr std::array<ExtendedCodes, 24> kExtendedCodes = {{
    {72, 72, 141, 152},   // Up
    {80, 80, 145, 154},   // Down
    {75, 75, 115, 155},   // Left
    {77, 77, 116, 157},   // Right
    {71, 71, 119, 151},   // Home
    {79, 79, 117, 159},   // End
    {73, 73, 132, 153},   // PageUp
    {81, 81, 118, 161},   // PageDown
    {82, 82, 146, 162},   // Insert
    {83, 83, 147, 163},   // Delete
    {76, 0, 143, 0},      // Centre
    {15, 15, 0, 0},       // BackTab
    {59, 84, 94, 104},    // F1
    {60, 85, 95, 105},    // F2
    {61, 86, 96, 106},    // F3
    {62, 87, 97, 107},    // F4
    {63, 88, 98, 108},    // F5
    {64, 89, 99, 109},    // F6
    {65, 90, 100, 110},   // F7
    {66, 91, 101, 111},   // F8
    {67, 92, 102, 112},   // F9
    {68, 93, 103, 113},   // F10
    {133, 135, 137, 139}, // F11
    {134, 136, 138, 140}, // F12
}};
// clang-format on
static_assert(kExtendedCodes.size() == static_cast<std::size_t>(ExtendedKey::F12) + 1);

}  // namespace pc_keys_detail

// The scan code of `key` with `held`, or 0 when the PC has none. As in the PC's keyboard
// routine, Alt goes before Ctrl and Ctrl before Shift when more than one is held.
constexpr std::uint8_t extendedScanCode(ExtendedKey key, ShiftKeys held) {
  const auto& codes = pc_keys_detail::kExtendedCodes[static_cast<std::size_t>(key)];
  if (held.alt) return codes.alt;
  if (held.ctrl) return codes.ctrl;
  if (held.shift) return codes.shift;
  return codes.plain;
}

// The scan code that Alt gives with the key of the ASCII character `c` (a letter of either
// case, a digit, or an unshifted punctuation key), or 0 when the PC gives none.
constexpr std::uint8_t altScanCode(char c) {
  // clang-format off
  constexpr std::array<std::uint8_t, 26> kLetters = {
      30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,   // A to M
      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};  // N to Z
  // clang-format on
  if (c >= 'a' && c <= 'z') return kLetters[static_cast<std::size_t>(c - 'a')];
  if (c >= 'A' && c <= 'Z') return kLetters[static_cast<std::size_t>(c - 'A')];
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
  switch (c) {
    case '0':
      return 129;
    case '-':
      return 130;
    case '=':
      return 131;
    case '[':
      return 26;
    case ']':
      return 27;
    case ';':
      return 39;
    case '\'':
      return 40;
    case '`':
      return 41;
    case '\\':
      return 43;
    case ',':
      return 51;
    case '.':
      return 52;
    case '/':
      return 53;
    default:
      return 0;
  }
}

// Alt with Backspace.
inline constexpr char kAltBackspaceScanCode = 14;

}  // namespace digilex::screen
