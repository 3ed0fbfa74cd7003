#include "phrases/phrase_numbers.h"

#include <array>
#include <cerrno>
#include <cstdint>

#include "phrases/digit_index.h"

namespace digilex::words {

namespace {

// What each byte is in a number: 1 a digit, 2 a separator, 0 anything else.
constexpr std::array<std::uint8_t, 256> kNumberBytes = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (char c = '0'; c <= '9'; ++c) kinds[static_cast<unsigned char>(c)] = 1;
  for (const char c : kNumberSeparators) kinds[static_cast<unsigned char>(c)] = 2;
  return kinds;
}();

}  // namespace

NumberKind readNumber(std::string_view text, std::string& digits) {
  // Every byte written, a digit's kept: no branch on a digit or a separator, which come in no
  // order a processor could guess.
  digits.resize(text.size());
  std::size_t count = 0;
  for (const char c : text) {
    const std::uint8_t kind = kNumberBytes[static_cast<unsigned char>(c)];
    if (kind == 0) {
      digits.clear();
      return NumberKind::kNotANumber;
    }
    digits[count] = c;
    count += kind & 1;
  }
  digits.resize(count);
  if (count > kMaxPhraseDigits) return NumberKind::kTooManyDigits;
  return count == 0 ? NumberKind::kNoDigit : NumberKind::kNumber;
}

}  // namespace digilex::words
