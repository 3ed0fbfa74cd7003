#include "words_file/word_match.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace digilex::words {

WordMatcher::WordMatcher(std::span<const std::string> columns)
    : numberLength_(static_cast<int>(std::min(columns.size(), kMaxPositions))) {
  if (columns.size() > kMaxPositions) {
    throw std::length_error("a number of " + std::to_string(columns.size()) +
                            " positions to match words along: at most " +
                            std::to_string(kMaxPositions));
  }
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
  findLetterPairs();
}

void WordMatcher::findLetterPairs() {
  std::vector<std::uint64_t> classPositions;  // the positions of each class
  for (int b = 0; b < 256; ++b) {
    const std::uint64_t positions = positionsOf_[static_cast<std::size_t>(b)];
    if (positions == 0) continue;
    if (b < 0x40 || b >= 0x60) return;  // a letter the class table cannot hold
    auto known = std::find(classPositions.begin(), classPositions.end(), positions);
    if (known == classPositions.end()) {
      if (classPositions.size() == LetterPairs::kNoPosition) return;  // too many classes
      known = classPositions.insert(classPositions.end(), positions);
    }
    letterPairs_.classOf[static_cast<std::size_t>(b - 0x40)] =
        static_cast<std::uint8_t>(known - classPositions.begin());
  }
  for (std::size_t b = 0; b < letterPairs_.classOf.size(); ++b) {
    if (positionsOf_[0x40 + b] == 0) letterPairs_.classOf[b] = LetterPairs::kNoPosition;
  }
  for (std::size_t a = 0; a < classPositions.size(); ++a) {
    for (std::size_t b = 0; b < classPositions.size(); ++b) {
      // Class b right after class a: on some position p + 1 after a position p of class a.
      if ((classPositions[a] & (classPositions[b] >> 1)) != 0) {
        letterPairs_.follows[a] |= static_cast<std::uint16_t>(1u << b);
      }
    }
  }
  hasLetterPairs_ = true;
}

}  // namespace digilex::words
