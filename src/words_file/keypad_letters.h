#pragma once

#include <array>
#include <string>
#include <string_view>

namespace digilex::words {

// The letters of each telephone key, in digit order, as the keypad of the program shows them;
// "_" is the blank letter of keys 0 and 1.
inline constexpr std::array<const char*, 10> kLetterTable = {"_",   "_",   "ABC",  "DEF", "GHI",
                                                             "JKL", "MNO", "PQRS", "TUV", "WXYZ"};

// The longest number the program takes, and so the longest word that can ever fit it.
inline constexpr int kMaxNumberLength = 15;

// The digits of `word` on the keypad, as "N" spells them: each character the first key that
// carries it ("_" is 0), the others left out.
std::string digitsOf(std::string_view word);

// Whether every character of `word` is on a key, so that a number spells it: a word of the words
// file with any other (an apostrophe, an accented letter) is never found.
bool keysCarryAll(std::string_view word);

}  // namespace digilex::words
