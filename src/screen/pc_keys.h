#pragma once

#include <string>

namespace digilex::screen {

// The PC's key codes, as the keyboard reports them to the program: one character for an
// ordinary key, character 0 and the key's scan code for an extended key.

// Keys of one character.
inline constexpr char kBackspaceCode = 8;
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

}  // namespace digilex::screen
