#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "words_file/letter_pairs.h"

namespace digilex::words {

// Tells at which start position a word can be spelled along the number, in a few operations
// per letter: one bit per start position where the word could still stand, narrowed letter by
// letter.
class WordMatcher {
 public:
  // The most positions a number can have here: one bit each in a 64-bit set, bit 0 unused.
  static constexpr std::size_t kMaxPositions = 63;

  // From the letters of the number's positions in order (columns[0] is position 1), each in its
  // current rotation. Throws std::length_error for more than kMaxPositions of them.
  explicit WordMatcher(std::span<const std::string> columns);

  // The first start position (1-based) at which `word` can be spelled along the number, or 0
  // when none. An empty word fits at 1 when the number has at least one digit; with an empty
  // number nothing fits, the empty word included. A word longer than the number never fits.
  int firstFit(std::string_view word) const;

  // Whether a word of `length` characters from `text` may fit, from its length and its first
  // three letters alone, with no branch: false means firstFit would give 0; true, that it must be
  // asked. The three bytes from `text` must be readable; those past the word do not count.
  bool mayFit(const unsigned char* text, std::size_t length) const {
    // A letter past the word allows every start: all ones.
    auto pastTheWord = [length](std::size_t k) {
      return std::uint64_t{0} - static_cast<std::uint64_t>(length <= k);
    };
    const std::uint64_t starts =
        startsForLength_[length <= kMaxPositions ? length : kMaxPositions + 1] &
        (positionsOf_[text[0]] | pastTheWord(0)) & ((positionsOf_[text[1]] >> 1) | pastTheWord(1)) &
        ((positionsOf_[text[2]] >> 2) | pastTheWord(2));
    return starts != 0;
  }

  int numberLength() const { return numberLength_; }

  // The letter pairs of this number, when its letters fall into at most 15 classes, all of them
  // among the capitals and "_" (as the keypad's do); otherwise nullptr.
  const LetterPairs* letterPairs() const { return hasLetterPairs_ ? &letterPairs_ : nullptr; }

 private:
  // Bit p of positionsOf_[c] is set when the key at position p carries the character c.
  std::array<std::uint64_t, 256> positionsOf_{};
  // The start positions that leave room for a word of each length, the last entry for every
  // longer word (none), and none at all on an empty number.
  std::array<std::uint64_t, kMaxPositions + 2> startsForLength_{};
  int numberLength_;
  LetterPairs letterPairs_;
  bool hasLetterPairs_ = false;
  void findLetterPairs();
};

// Inline: the block scan of the words file asks this of almost every word it passes.
inline int WordMatcher::firstFit(std::string_view word) const {
  if (numberLength_ == 0 || word.size() > static_cast<std::size_t>(numberLength_)) return 0;
  // Bit s stands for start position s; only those that leave room for the whole word.
  std::uint64_t starts = startsForLength_[word.size()];
  // Letter k of the word stands at position s + k: shifting its positions down by k turns them
  // into the start positions it allows.
  auto startsFor = [&](std::size_t k) {
    return positionsOf_[static_cast<unsigned char>(word[k])] >> k;
  };
  std::size_t k = 0;
  // The first two letters with no test between them: most words fail by then, and a test after
  // the first letter would be a guess the processor often gets wrong.
  if (word.size() >= 2) {
    starts &= startsFor(0) & startsFor(1);
    k = 2;
  }
  for (; k < word.size() && starts != 0; ++k) starts &= startsFor(k);
  return starts == 0 ? 0 : std::countr_zero(starts);
}

}  // namespace digilex::words
