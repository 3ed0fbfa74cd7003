#include "words/word_match.h"

#include <algorithm>

namespace digilex::words {

WordMatcher::WordMatcher(std::span<const std::string> columns)
    : numberLength_(static_cast<int>(std::min(columns.size(), kMaxPositions))) {
  for (int p = 1; p <= numberLength_; ++p) {
    for (const char letter : columns[static_cast<std::size_t>(p - 1)]) {
      positionsOf_[static_cast<unsigned char>(letter)] |= std::uint64_t{1} << p;
    }
  }
  // Bits 1 to lastStart: the start positions from which the word still ends on the number.
  for (int length = 0; length <= numberLength_ && numberLength_ > 0; ++length) {
    const int lastStart = numberLength_ - length + 1;
    startsForLength_[static_cast<std::size_t>(length)] = (~std::uint64_t{0} >> (64 - lastStart))
                                                         << 1;
  }
}

}  // namespace digilex::words
