#include "words/word_match.h"

#include <algorithm>
#include <bit>

namespace digilex::words {

WordMatcher::WordMatcher(const std::array<std::string, 31>& columnLetters, int numberLength)
    : numberLength_(std::clamp(numberLength, 0, kMaxPositions)) {
  for (int p = 1; p <= numberLength_; ++p) {
    for (const char letter : columnLetters[p]) {
      positionsOf_[static_cast<unsigned char>(letter)] |= std::uint32_t{1} << p;
    }
  }
}

int WordMatcher::firstFit(std::string_view word) const {
  if (numberLength_ == 0 || word.size() > static_cast<std::size_t>(numberLength_)) return 0;
  // Bit s stands for start position s; only those that leave room for the whole word.
  const int lastStart = numberLength_ - static_cast<int>(word.size()) + 1;
  std::uint32_t starts = ((std::uint32_t{1} << lastStart) - 1) << 1;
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
