// The block scan of the words file: the items that cannot fit the number are passed over in the
// buffer, their bytes classified many at a time, so that only the rare item that fits, or that
// needs the full item rules, is read by readItem.

#include <bit>
#include <string_view>

#include "words/rule_byte_marks.h"
#include "words/word_match.h"
#include "words/words_file_reader.h"

namespace digilex::words {

namespace {

constexpr unsigned char kNul = 0;
constexpr unsigned char kTab = 9;
constexpr unsigned char kLf = 10;
constexpr unsigned char kCr = 13;
constexpr unsigned char kEndMark = 26;
constexpr unsigned char kBlank = 32;
constexpr unsigned char kQuote = 34;
constexpr unsigned char kComma = 44;

// The rule bytes that only the full item rules take: a quote or a tab can change what the item
// is, an LF joins lines, codes 0 and 26 are dropped or end the data.
constexpr bool needsFullRules(unsigned char b) {
  return b == kNul || b == kTab || b == kLf || b == kEndMark || b == kQuote;
}

}  // namespace

std::size_t WordsFileReader::passUnfittingItems(const WordMatcher& matcher, std::size_t limit) {
  if (pos_ == end_) return 0;
  const unsigned char* const base = buffer_.get();
  const auto size = static_cast<std::size_t>(end_ - base);
  std::uint64_t* const marks = ruleBytes_.get();
  if (!ruleBytesMarked_) {
    markRuleBytes(base, size, marks);
    // The end of the block is marked too, so that the walk over the marks needs no bound.
    const std::uint64_t endBit = std::uint64_t{1} << (size % 64);
    marks[size / 64] = size % 64 == 0 ? endBit : marks[size / 64] | endBit;
    ruleBytesMarked_ = true;
  }
  // The walk over the marks: `bits` holds those of word `word` not yet looked at. An item's end
  // follows from the marks alone, never from where the item began, so the processor can work
  // on several items at once.
  std::size_t word = 0;
  std::uint64_t bits = 0;
  auto startAt = [&](const unsigned char* from) {
    const auto at = static_cast<std::size_t>(from - base);
    word = at / 64;
    bits = marks[word] & (~std::uint64_t{0} << (at % 64));
  };
  auto nextMark = [&] {
    while (bits == 0) bits = marks[++word];
    const unsigned char* at = base + word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
    bits &= bits - 1;
    return at;
  };

  std::size_t passed = 0;
  const unsigned char* item = pos_;
  startAt(item);
  while (passed < limit) {
    // Blanks before the text: skipped, as the start of an item and the start trim both do.
    const unsigned char* text = item;
    if (*text == kBlank) {
      while (text != end_ && *text == kBlank) ++text;
      if (text == end_) break;
      startAt(text);
    }
    // The text runs up to a comma or a CR; blanks and the other control codes inside it are its
    // characters. A mark before the item is the LF of the line end before it.
    const unsigned char* stop;
    do {
      stop = nextMark();
    } while (stop < text ||
             (stop != end_ && *stop != kCr && *stop != kComma && !needsFullRules(*stop)));
    if (stop == end_ || (*stop != kCr && *stop != kComma)) break;
    const unsigned char* next = stop + 1;
    if (*stop == kCr) {
      // The LF that may follow must be in view, with no code 0 before it.
      if (next == end_ || *next == kNul) break;
      const bool lineFeed = *next == kLf;
      next += lineFeed;
      bits &= bits - static_cast<std::uint64_t>(lineFeed);  // its mark, when in the same word
    }
    const unsigned char* textEnd = stop;
    while (textEnd != text && textEnd[-1] == kBlank) --textEnd;  // the end trim
    const auto length = static_cast<std::size_t>(textEnd - text);
    if (matcher.mayFit(text, length) &&
        matcher.firstFit(std::string_view(reinterpret_cast<const char*>(text), length)) != 0) {
      break;
    }
    ++passed;
    item = next;
  }
  pos_ = item;
  return passed;
}

}  // namespace digilex::words
