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
}

}  // namespace digilex::words
