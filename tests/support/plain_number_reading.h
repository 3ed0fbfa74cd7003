#pragma once

#include <string>
#include <string_view>

#include "phrases/digit_index.h"
#include "phrases/phrase_numbers.h"

namespace digilex::testing_support {

// What a number's reading gives, read plainly a byte at a time: the yardstick of the reading
// eight bytes at a time.
inline words::NumberKind plainlyRead(std::string_view text, std::string& digits) {
  digits.clear();
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (words::kNumberSeparators.find(c) == std::string_view::npos) {
      digits.clear();
      return words::NumberKind::kNotANumber;
    }
  }
  if (digits.size() > words::kMaxPhraseDigits) {
    digits.clear();
    return words::NumberKind::kTooManyDigits;
  }
  return digits.empty() ? words::NumberKind::kNoDigit : words::NumberKind::kNumber;
}

}  // namespace digilex::testing_support
