// The block scan of the words file: the items that cannot fit the number are passed over in the
// buffer, their bytes classified many at a time, so that only the rare item that fits, or that
// needs the full item rules, is read by readItem.

#include <bit>
#include <stdexcept>
#include <string>
#include <string_view>

#include "words_file/item_bytes.h"
#include "words_file/rule_byte_marks.h"
#include "words_file/word_match.h"
#include "words_file/words_file_reader.h"

namespace digilex::words {

namespace {

using namespace item_bytes;  // the bytes the item rules give a meaning to

// The rule bytes that only the full item rules take: a quote or a tab can change what the item
// is, an LF joins lines, codes 0 and 26 are dropped or end the data.
constexpr bool needsFullRules(unsigned char b) {
  return b == kNul || b == kTab || b == kLf || b == kEndMark || b == kQuote;
}

// The full check, for the few texts that pass the quick test; kept out of the scan's loop.
[[gnu::noinline]] bool fitsExactly(const WordMatcher& matcher, const unsigned char* text,
                                   std::size_t length) {
  return matcher.firstFit(std::string_view(reinterpret_cast<const char*>(text), length)) != 0;
}

// Whether the text from `text` to `textEnd` fits the matcher's number: the quick test first.
inline bool fits(const WordMatcher& matcher, const unsigned char* text,
                 const unsigned char* textEnd) {
  const auto length = static_cast<std::size_t>(textEnd - text);
  return matcher.mayFit(text, length) && fitsExactly(matcher, text, length);
}

}  // namespace

// Marks the block in the buffer. The end of the block is marked too, so that the walks over the
// marks need no bound; when the block fills its last word, the mark is a word of its own.
void WordsFileReader::markBlock(const LetterPairs* pairs) {
  BlockMarks& m = *marks_;
  const auto size = static_cast<std::size_t>(end_ - blockStart());
  markBytes(blockStart(), size, {m.words.data(), m.stopWords.data(), pairs});
  const std::size_t last = size / 64;  // the word past the data when the block fills its words
  m.words[last].rule |= std::uint64_t{1} << (size % 64);
  m.words[last].irregular |= std::uint64_t{1} << (size % 64);
  m.stopWords[last / 64] |= std::uint64_t{1} << (last % 64);
  bytesMarked_ = true;
  markedPairs_ = pairs;
}

std::size_t WordsFileReader::passUnfittingItems(const WordMatcher& matcher, std::size_t limit) {
  if (static_cast<std::size_t>(matcher.numberLength()) >= kKeptLength) {
    throw std::invalid_argument("a number of " + std::to_string(matcher.numberLength()) +
                                " positions to scan the words file for: at most " +
                                std::to_string(kKeptLength - 1) + ", the items being kept to " +
                                std::to_string(kKeptLength) + " characters");
  }
  if (pos_ == end_) return 0;
  const unsigned char* const base = blockStart();
  const LetterPairs* const pairs = matcher.letterPairs();
  if (!bytesMarked_ || markedPairs_ != pairs) markBlock(pairs);
  const BlockMarks& marks = *marks_;

  std::size_t passed = 0;
  const unsigned char* item = pos_;
  while (passed < limit) {
    // The plain lane: the lines of ordinary bytes (a blank before the CR allowed) up to a CR LF,
    // every one the marks show before the first irregular byte, found from the line ends alone.
    const auto at = static_cast<std::size_t>(item - base);
    std::size_t word = at / 64;
    const std::uint64_t from = ~std::uint64_t{0} << (at % 64);
    std::uint64_t lineEnds = marks.words[word].lineEnds & from;
    std::uint64_t irregular = marks.words[word].irregular & from;
    if (lineEnds == 0 && irregular == 0 && pairs != nullptr && limit - passed >= 64) {
      // The item at hand runs on into the next word: the words of plain lines from there on are
      // taken whole while their items cannot fit.
      const unsigned char* const before = item;
      passed +=
          passPlainWords(word, (marks.words[word].pairBreaks & from) != 0, limit - passed, item);
      if (item != before) continue;
    }
    while (lineEnds == 0 && irregular == 0) {  // an item that runs on into the next words
      ++word;
      lineEnds = marks.words[word].lineEnds;
      irregular = marks.words[word].irregular;
    }
    lineEnds &= (irregular & (~irregular + 1)) - 1;  // those before the first irregular byte
    if (lineEnds == 0) {
      const unsigned char* next = passIrregularItem(item, matcher);
      if (next == nullptr) break;
      ++passed;
      item = next;
      continue;
    }
    do {
      const unsigned char* cr =
          base + word * 64 + static_cast<std::size_t>(std::countr_zero(lineEnds));
      lineEnds &= lineEnds - 1;
      // A blank right before the CR is trimmed (the byte before the block is readable).
      const unsigned char* textEnd = cr - static_cast<int>((cr != item) & (cr[-1] == kBlank));
      if (fits(matcher, item, textEnd)) {
        pos_ = item;
        return passed;
      }
      ++passed;
      item = cr + 2;
    } while (lineEnds != 0 && passed < limit);
  }
  pos_ = item;
  return passed;
}

// The bulk lane: from word `word` + 1 on, as long as the words hold no irregular byte, every
// item that has two neighbouring letters that cannot stand side by side in a fitting word is
// passed, a word at a time, with no look at the item itself. The item open at the start (from
// `item`, in word `word`) has such a pair already when `openBroken`. Stops in front of the first
// item that may fit, and before a word with an irregular byte; at most `room` items.
//
// The items of a word end at its line ends (their CRs), so each pair break must mark the next
// line end above it: adding the breaks to the complement of the line ends carries each one up
// to that line end, and out of the word when the item runs on. Once a line end is passed, the
// lines from there on are those the marks' summaries were made of: the rest of the stretch is
// passed by them (passPlainStretch) when the room cannot run out within the block.
std::size_t WordsFileReader::passPlainWords(std::size_t word, bool openBroken, std::size_t room,
                                            const unsigned char*& item) {
  const BlockMarks& marks = *marks_;
  const unsigned char* const base = blockStart();
  std::size_t passed = 0;
  auto carry = static_cast<std::uint64_t>(openBroken);
  while (room - passed >= 64 && marks.words[++word].irregular == 0) {
    const std::uint64_t lineEnds = marks.words[word].lineEnds;
    const std::uint64_t others = ~lineEnds;
    const std::uint64_t sum = others + marks.words[word].pairBreaks;
    const std::uint64_t total = sum + carry;
    const std::uint64_t broken = total & lineEnds;
    carry = static_cast<std::uint64_t>(sum < others) | static_cast<std::uint64_t>(total < sum);
    const std::uint64_t whole = lineEnds & ~broken;  // items with no break: they may fit
    const std::uint64_t passing = whole == 0 ? lineEnds : lineEnds & ((whole & (~whole + 1)) - 1);
    if (passing != 0) {
      passed += static_cast<std::size_t>(std::popcount(passing));
      item = base + word * 64 + static_cast<std::size_t>(63 - std::countl_zero(passing)) + 2;
    }
    if (whole != 0) break;
    // Every item of a block ends at a line end of its own, two bytes at least.
    if (lineEnds != 0 && room - passed >= kBlockSize) {
      return passed + passPlainStretch(word + 1, item);
    }
  }
  return passed;
}

// From word `word` on, right after a line end, by the marks' summaries: the words up to the
// next stop word pass whole, and in a stop word with no irregular byte the items before its
// first whole line end.
std::size_t WordsFileReader::passPlainStretch(std::size_t word, const unsigned char*& item) {
  const BlockMarks& marks = *marks_;
  const unsigned char* const base = blockStart();
  std::size_t entry = word / 64;
  std::uint64_t stops = marks.stopWords[entry] & (~std::uint64_t{0} << (word % 64));
  while (stops == 0) stops = marks.stopWords[++entry];  // the end of the block is one
  const std::size_t stop = entry * 64 + static_cast<std::size_t>(std::countr_zero(stops));
  std::size_t passed = marks.words[stop].linesBefore - marks.words[word].linesBefore;
  if (passed != 0) {
    std::size_t last = stop - 1;
    while (marks.words[last].lineEnds == 0) --last;
    item = base + last * 64 +
           static_cast<std::size_t>(63 - std::countl_zero(marks.words[last].lineEnds)) + 2;
  }
  if (marks.words[stop].irregular != 0) return passed;
  const std::uint64_t whole = marks.words[stop].wholeEnds;
  const std::uint64_t passing = marks.words[stop].lineEnds & ((whole & (~whole + 1)) - 1);
  if (passing != 0) {
    passed += static_cast<std::size_t>(std::popcount(passing));
    item = base + stop * 64 + static_cast<std::size_t>(63 - std::countl_zero(passing)) + 2;
  }
  return passed;
}

// One item that holds an irregular byte, by the rule bytes' marks: when it is whole in the
// buffer, needs no more than these rules and cannot fit, where the next item begins; otherwise
// nullptr.
const unsigned char* WordsFileReader::passIrregularItem(const unsigned char* item,
                                                        const WordMatcher& matcher) {
  const unsigned char* const base = blockStart();
  const std::array<WordMarks, BlockMarks::kWords>& words = marks_->words;
  // Blanks before the text: skipped, as the start of an item and the start trim both do.
  const unsigned char* text = item;
  while (text != end_ && *text == kBlank) ++text;
  if (text == end_) return nullptr;
  // The text runs up to a comma or a CR; blanks and the other control codes inside it are its
  // characters.
  const auto at = static_cast<std::size_t>(text - base);
  std::size_t word = at / 64;
  std::uint64_t bits = words[word].rule & (~std::uint64_t{0} << (at % 64));
  const unsigned char* stop;
  do {
    while (bits == 0) bits = words[++word].rule;
    stop = base + word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
    bits &= bits - 1;
  } while (stop != end_ && *stop != kCr && *stop != kComma && !needsFullRules(*stop));
  if (stop == end_ || (*stop != kCr && *stop != kComma)) return nullptr;
  const unsigned char* next = stop + 1;
  if (*stop == kCr) {
    // The LF that may follow must be in view, with no code 0 before it.
    if (next == end_ || *next == kNul) return nullptr;
    if (*next == kLf) ++next;
  }
  const unsigned char* textEnd = stop;
  while (textEnd != text && textEnd[-1] == kBlank) --textEnd;  // the end trim
  return fits(matcher, text, textEnd) ? nullptr : next;
}

}  // namespace digilex::words
