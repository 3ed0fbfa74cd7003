#include "phrases/phrase_numbers.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <tuple>

namespace digilex::words {

namespace {

// What each byte is in a number: 1 a digit, 2 a separator, 0 anything else.
constexpr std::array<std::uint8_t, 256> kNumberBytes = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (char c = '0'; c <= '9'; ++c) kinds[static_cast<unsigned char>(c)] = 1;
  for (const char c : kNumberSeparators) kinds[static_cast<unsigned char>(c)] = 2;
  return kinds;
}();

// Eight bytes of text at a time, each byte in one eighth of a word, the first in the low bits
// on any byte order.
constexpr std::uint64_t kEach = 0x0101010101010101;
constexpr std::uint64_t kHigh = kEach * 0x80;

std::uint64_t eightBytes(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The high bit of each byte of `word` that is `least` or more, for a word whose bytes are all
// below 0x80 (no sum then carries into the next byte); `least` from 1 to 0x80.
constexpr std::uint64_t atLeast(std::uint64_t word, unsigned least) {
  return (word + kEach * (0x80 - least)) & kHigh;
}

// The high bit of each byte of `word` that is from `low` to `high`, for bytes below 0x80.
constexpr std::uint64_t within(std::uint64_t word, unsigned low, unsigned high) {
  return atLeast(word, low) & ~atLeast(word, high + 1);
}

}  // namespace

bool NumberDigits::assign(std::string_view digits) {
  size_ = 0;
  if (digits.size() > kMaxPhraseDigits) return false;
  std::size_t at = 0;
  for (; at + 8 <= digits.size(); at += 8) {
    const std::uint64_t word = eightBytes(digits.data() + at);
    if ((word & kHigh) != 0 || within(word, '0', '9') != kHigh) return false;
  }
  for (; at < digits.size(); ++at) {
    if (static_cast<unsigned char>(digits[at] - '0') > 9) return false;
  }
  std::memcpy(digits_.data(), digits.data(), digits.size());
  size_ = digits.size();
  return true;
}

NumberKind readNumber(std::string_view text, NumberDigits& digits) {
  // Eight bytes at a time (the last eight again for what is left of a text of eight or more),
  // and within them no branch on a digit or a separator, which come in no order a processor
  // could guess: every byte is written where the next digit goes, and kept when it is one.
  // Beyond kMaxPhraseDigits the bytes are only checked and the digits counted.
  char* const kept = digits.digits_.data();
  constexpr std::size_t kRoom = std::tuple_size_v<decltype(digits.digits_)>;
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t count = 0;
  digits.size_ = 0;
  const auto one = [&](char c) {
    const std::uint8_t kind = kNumberBytes[static_cast<unsigned char>(c)];
    if (kind == 0) return false;
    if (count < kRoom) kept[count] = c;
    count += kind & 1;
    return true;
  };
  // The bytes of `word` whose high bits `valid` has, when they are all - . / and digits (what
  // numbers are mostly made of); false for the others, left to one().
  const auto eight = [&](std::uint64_t word, std::uint64_t valid) {
    if ((word & kHigh) != 0 || (within(word, '-', '9') | (~valid & kHigh)) != kHigh ||
        count > kMaxPhraseDigits) {
      return false;
    }
    const std::uint64_t isDigit = atLeast(word, '0');  // none of the bytes beyond `valid`, 0
    for (unsigned i = 0; i < 8; ++i) {
      kept[count] = static_cast<char>(word >> (8 * i));
      count += (isDigit >> (8 * i + 7)) & 1;
    }
    return true;
  };
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    if (eight(eightBytes(data + at), kHigh)) continue;
    for (std::size_t i = at; i < at + 8; ++i) {
      if (!one(data[i])) return NumberKind::kNotANumber;
    }
  }
  if (at < size) {
    const std::size_t rest = size - at;
    if (size < 8 ||
        !eight(eightBytes(data + size - 8) >> (8 * (8 - rest)), kHigh >> (8 * (8 - rest)))) {
      for (; at < size; ++at) {
        if (!one(data[at])) return NumberKind::kNotANumber;
      }
    }
  }
  if (count > kMaxPhraseDigits) return NumberKind::kTooManyDigits;
  digits.size_ = count;
  return count == 0 ? NumberKind::kNoDigit : NumberKind::kNumber;
}

NumberKind readNumber(std::string_view text, std::string& digits) {
  NumberDigits read;
  const NumberKind kind = readNumber(text, read);
  digits.assign(read.view());
  return kind;
}

}  // namespace digilex::words
