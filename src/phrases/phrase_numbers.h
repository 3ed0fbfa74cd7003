#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "phrases/digit_index.h"
#include "words_file/line_reader.h"

namespace digilex::words {

// What a line given as a number is.
enum class NumberKind {
  kNumber,         // digits and separators, at most kMaxPhraseDigits digits
  kNoDigit,        // separators only (or nothing): there is nothing to spell
  kNotANumber,     // a character that is neither a digit nor a separator
  kTooManyDigits,  // more than kMaxPhraseDigits digits
};

// The separators a number may hold; they are not spelled.
inline constexpr std::string_view kNumberSeparators = "-/.()+ \t";

// The digits of a number, 0 to 9, at most kMaxPhraseDigits of them, in room for a few more so
// that a search copies them whole, with no branch on how many they are. Only readNumber and
// assign make them.
class NumberDigits {
 public:
  // `digits` when each is a digit 0 to 9 and they are at most kMaxPhraseDigits; false (and
  // none) if not.
  bool assign(std::string_view digits);

  std::size_t size() const { return size_; }
  char operator[](std::size_t at) const { return digits_[at]; }
  std::string_view view() const { return {digits_.data(), size_}; }
  // All of the room, the digits first: what a copy takes.
  const std::array<char, kMaxPhraseDigits + 8>& room() const { return digits_; }

 private:
  friend NumberKind readNumber(std::string_view text, NumberDigits& digits);
  std::array<char, kMaxPhraseDigits + 8> digits_{};
  std::size_t size_ = 0;
};

// Reads `text` as a number: what it is, and for kNumber its digits into `digits` (replaced; left
// empty for the others).
NumberKind readNumber(std::string_view text, NumberDigits& digits);
NumberKind readNumber(std::string_view text, std::string& digits);

// The longest line that may be a number: a longer one is none, and only this much of it is read
// into memory (see LineReader).
inline constexpr std::size_t kLongestNumberLine = 4096;

}  // namespace digilex::words
