#pragma once

#include <array>
#include <string>

#include "words_file/keypad_letters.h"

namespace digilex::core {

using words::kLetterTable;
using words::kMaxNumberLength;

inline constexpr char kDigitChars[] = "0123456789";
inline constexpr char kWordChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ_";

// Positions 1 to 15 are used; entry 0 is never written.
inline constexpr int kPositionCapacity = 31;

// The state that every routine of the program shares. Texts are code page 437 bytes.
struct ProgramState {
  // --- fixed data, set once at start-up ---
  std::array<std::string, 10> keyLetters;         // letters of each key, by digit
  std::array<int, 10> keyLetterCount{};           // how many letters each key has
  std::string keyUp, keyDown, keyLeft, keyRight;  // character 0 and the arrow's scan code
  std::string baseDirectory;                      // the folder of the words file

  // --- the current number and the tables derived from it ---
  std::string numberText;  // digits only, 0 to 15 of them
  int numberLength = 0;    // the length of the number the columns were derived from
  std::array<int, kPositionCapacity> columnDigit{};          // digit at each position
  std::array<std::string, kPositionCapacity> columnLetters;  // its key's letters, rotated
  std::array<int, kPositionCapacity> columnLetterCount{};    // how many letters

  // --- the selection and the keys ---
  int cursorColumn = 0;    // the selected position
  std::string cursorMark;  // the mark drawn under it (code 24, 25, 16, 17 or a blank)
  std::string lastKey;     // the last key read, upper-cased

  // --- text entry and the word operations ---
  std::string entryAllowed;       // the characters the entry field takes
  int entryLimit = 0;             // how many of them it keeps
  std::string entryText;          // the text typed in the entry field
  bool autoSearchActive = false;  // true while "A" searches the words file
  long long wordsRead = 0;        // the number of the word of the words file being checked
};

}  // namespace digilex::core
