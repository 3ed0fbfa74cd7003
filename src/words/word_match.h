#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace digilex::words {

// Tells at which start position a word can be spelled along the number, in a few operations
// per letter: one bit per start position where the word could still stand, narrowed letter by
// letter.
class WordMatcher {
 public:
  // The most positions a number can have here (entries 1 to 30 of the letter columns).
  static constexpr int kMaxPositions = 30;

  // From positions 1..numberLength of the keypad's letter columns (index 0 unused;
  // columnLetters[p] is the letters of position p in their current rotation). A numberLength
  // outside 0..kMaxPositions is taken as the nearest end of that range.
  WordMatcher(const std::array<std::string, 31>& columnLetters, int numberLength);

  // The first start position (1-based) at which `word` can be spelled along the number, or 0
  // when none. An empty word fits at 1 when the number has at least one digit; with an empty
  // number nothing fits, the empty word included. A word longer than the number never fits.
  int firstFit(std::string_view word) const;

 private:
  // Bit p of positionsOf_[c] is set when the key at position p carries the character c.
  std::array<std::uint32_t, 256> positionsOf_{};
  int numberLength_;
};

}  // namespace digilex::words
