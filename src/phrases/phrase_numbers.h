#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

// Reads `text` as a number: its digits into `digits` (replaced), and what it is.
NumberKind readNumber(std::string_view text, std::string& digits);

// The longest line that may be a number: a longer one is none, and only this much of it is read
// into memory (see LineReader).
inline constexpr std::size_t kLongestNumberLine = 4096;

}  // namespace digilex::words
