// The block scan of the words file, with readItem behind it as the search uses them, against the
// plain reading of the item rules and the plain word check: the same items counted, the same
// words fitting at the same start positions, whatever the data and wherever the blocks end.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "words_file/keypad_letters.h"
#include "words_file/plain_item_rules.h"
#include "words_file/rule_byte_marks.h"
#include "words_file/word_match.h"
#include "words_file/words_file_reader.h"

namespace digilex::words {
namespace {

using namespace std::string_literals;

// One fitting word as either search reports it. The defaulted == compares all three fields, so the
// right word under a wrong item number or start position still fails the comparison.
struct Fit {
  long long item;  // its number in the file, from 1
  std::string word;
  // Counted from 1, because 0 is how both checks say that the word fits nowhere.
  int start;
  bool operator==(const Fit&) const = default;
};

struct SearchResult {
  std::vector<Fit> fits;
  // Counts the items that do not fit as well, so an item lost or counted twice shows even when the
  // fits agree.
  long long items = 0;
  bool operator==(const SearchResult&) const = default;
};

void PrintTo(const SearchResult& result, std::ostream* out) {
  *out << result.items << " items; fits:";
  for (const Fit& fit : result.fits) {
    *out << " #" << fit.item << " " << ::testing::PrintToString(fit.word) << "@" << fit.start;
  }
}

// The word check as written: every start position in turn, every letter on its position's key.
int plainFirstFit(const std::string& word, const std::string& number) {
  // The test for an empty number matters for an empty word: without it the loop would run once at
  // s = 0, find no letter to refuse and return 1.
  if (number.empty() || word.size() > number.size()) return 0;
  // With number "2323" and word "DA", s = 0 fails because D is not on key 2; s = 1 puts D on 3 and
  // A on 2, so the result is 2. An empty word fits at 1 on a number that has digits, as it has no
  // letter to refuse.
  for (std::size_t s = 0; s + word.size() <= number.size(); ++s) {
    bool fits = true;
    for (std::size_t k = 0; k < word.size() && fits; ++k) {
      fits = std::string(kLetterTable[number[s + k] - '0']).find(word[k]) != std::string::npos;
    }
    if (fits) return static_cast<int>(s + 1);
  }
  return 0;
}

SearchResult plainSearch(const std::string& data, const std::string& number) {
  PlainReader reader(data);
  SearchResult result;
  std::string item;
  do {
    if (!reader.readItem(item)) break;
    ++result.items;
    if (const int start = plainFirstFit(item, number); start != 0) {
      result.fits.push_back({result.items, item, start});
    }
  } while (!reader.atEnd());
  return result;
}

// As "A" reads: the block scan passes what cannot fit, readItem takes the rest; at most `limit`
// items a pass (a frame due lets one pass).
SearchResult scannedSearch(const std::string& data, const std::string& number, std::size_t block,
                           std::size_t limit) {
  // A span owns nothing, so the letters stay in this named vector for as long as the matcher is in
  // use.
  std::vector<std::string> columns;
  for (const char digit : number) columns.emplace_back(kLetterTable[digit - '0']);
  const WordMatcher matcher{std::span<const std::string>(columns)};
  MemoryByteSource source(data, block);
  WordsFileReader reader(source);
  SearchResult result;
  std::string item;
  for (;;) {
    // A count other than 0 means items were passed without being handed out: they are only added
    // to the total, and the scan is asked again. On 0 the next item goes to readItem, and firstFit
    // decides on it. With a limit of 1, three items take at least three turns of the loop.
    const std::size_t passed = reader.passUnfittingItems(matcher, limit);
    if (passed != 0) {
      result.items += static_cast<long long>(passed);
      if (reader.atEnd()) break;
      continue;
    }
    if (!reader.readItem(item)) break;
    ++result.items;
    if (const int start = matcher.firstFit(item); start != 0) {
      result.fits.push_back({result.items, item, start});
    }
    if (reader.atEnd()) break;
  }
  return result;
}

TEST(WordsFileScan, AgreesWithThePlainRulesAndCheck) {
  // The fixed seed gives the same data on each run of one build, so a failure can be repeated.
  std::mt19937 random(1987);
  // Words that fit short numbers often, and every byte the rules treat on its own.
  const std::string pieces[] = {"A",    "AD",      "CIAO",  "GJ",   "_",    "AG",
                                "B",    "ZZ",      "ciao",  "'",    "\x01", std::string(20, 'A'),
                                " ",    " ",       "  ",    "\t",   "\"",   ",",
                                "\r",   "\n",      "\r\n",  "\r\n", "\0"s,  "\x1a",
                                "\xe8", "\r\0\n"s, " \r\n", ",\r\n"};
  // The blank and CR LF stand twice in the list to be drawn more often. The run of 20 letters goes
  // past the 16 characters the reader keeps.
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> digit(0, 9);
  long long fits = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string data;
    // Every tenth round has 120 pieces, the others round % 30: round 37 has 7.
    const int length = round % 10 == 0 ? 120 : round % 30;
    for (int n = 0; n < length; ++n) data += pieces[piece(random)];
    std::string number;
    // Stays below kKeptLength, since the scan throws for a number of 16 digits.
    const int digits = round % 16;  // 0 to 15 digits
    for (int d = 0; d < digits; ++d) number += static_cast<char>('0' + digit(random));
    // Without the test on digits, a shorter number would grow to four digits here.
    if (round % 3 == 0 && digits >= 4) number.replace(0, 4, "2323");  // A, AD and more fit
    const SearchResult expected = plainSearch(data, number);
    fits += static_cast<long long>(expected.fits.size());
    const std::size_t limit = round % 4 == 0 ? 1 : SIZE_MAX;
    // Block 0 serves the data whole. Size k puts the first block end after byte k, so each place
    // in the data is the first cut once; the last size is larger than the data.
    for (std::size_t block = 0; block <= data.size() + 1; ++block) {
      ASSERT_EQ(scannedSearch(data, number, block, limit), expected)
          << ::testing::PrintToString(data) << " on \"" << number << "\" in blocks of " << block;
    }
  }
  EXPECT_GT(fits, 1000);  // the data must make both answers common, or the comparison proves little
}

struct LongFileCase {
  const char* letters;
  std::vector<const char*> lineEnds;
};

TEST(WordsFileScan, LongFilesOfOrdinaryWordsCrossManyMarkWords) {
  const LongFileCase cases[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", {"\r\n", " \r\n", ",", "\r", "  ,"}},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", {"\r\n"}},
      {"ABCDEF", {"\r\n", " \r\n"}},  // many neighbouring letters that may fit
      {"ADGJMPTW'", {"\r\n"}},
  };
  std::mt19937 random(7);
  std::uniform_int_distribution<int> length(0, 40);
  for (const LongFileCase& c : cases) {
    const std::string letters = c.letters;
    std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
    std::string data;
    for (int w = 0; w < 20000; ++w) {
      // The remainder by 41 leaves the drawn 0 to 40 as it is, while every seventh word gets 0 to
      // 3 letters, short enough for the short numbers. A length of 0 makes an empty item.
      for (int n = length(random) % (w % 7 == 0 ? 4 : 41); n > 0; --n)
        data += letters[letter(random)];
      data += c.lineEnds[static_cast<std::size_t>(w) % c.lineEnds.size()];
    }
    for (const char* number : {"23", "234567892345678", "2", "", "2323232323", "2345"}) {
      const SearchResult expected = plainSearch(data, number);
      // One WordMarks covers 64 bytes, so blocks of 63 end at a shifting place within them; 4096
      // bytes are 64 such words, what one entry of stopWords covers.
      for (const std::size_t block : {std::size_t{0}, std::size_t{63}, std::size_t{4096}}) {
        EXPECT_EQ(scannedSearch(data, number, block, SIZE_MAX), expected)
            << c.letters << " on " << number << " in blocks of " << block;
      }
    }
  }
}

// The marks as their definitions read, byte by byte.
struct PlainMarks {
  // One entry for each 64 bytes, and one more after them whose linesBefore is the total of line
  // ends.
  std::vector<WordMarks> words;
  // Bit w % 64 of entry w / 64 stands for marks word w.
  std::vector<std::uint64_t> stopWords;
};

PlainMarks plainMarks(const unsigned char* data, std::size_t size, const LetterPairs* pairs) {
  // Rounded up, so a partly filled last word counts: 64 bytes give 1 word, 65 give 2, none give 0.
  const std::size_t words = (size + 63) / 64;
  PlainMarks marks{std::vector<WordMarks>(words + 1), std::vector<std::uint64_t>(words / 64 + 1)};
  // The bound comes first, so it may be asked about places past the data. A CR as the last byte is
  // no line end here and is marked irregular.
  auto lineEnd = [&](std::size_t i) {
    return i + 1 < size && data[i] == '\r' && data[i + 1] == '\n';
  };
  // Lives outside the 64-byte words, because a line may begin in one word and end in a later one.
  bool breakInLine = false;  // since the last line end
  std::uint32_t lineEnds = 0;
  for (std::size_t i = 0; i < size; ++i) {
    WordMarks& word = marks.words[i / 64];
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    const bool lineFeedOfLineEnd = i > 0 && lineEnd(i - 1);
    // Excuses only the blank right before CR LF. In "AB  \r\n" rule has bits 2 to 5 and lineEnds
    // bit 4, but irregular has bit 2 alone, for the first blank.
    const bool blankBeforeLineEnd = data[i] == ' ' && lineEnd(i + 1);
    // Marked on the first byte of two neighbouring letters that may not follow each other. With no
    // pair table there are no breaks, so every line end is also a whole end.
    const bool pairBreak = pairs != nullptr && i + 1 < size && !isRuleByte(data[i]) &&
                           !isRuleByte(data[i + 1]) && !pairs->mayFollow(data[i], data[i + 1]);
    if (isRuleByte(data[i])) word.rule |= bit;
    if (lineEnd(i)) {
      word.lineEnds |= bit;
      // Must be decided before breakInLine is cleared for the next line: a whole end closes a line
      // in which no pair was refused.
      if (!breakInLine) word.wholeEnds |= bit;
      breakInLine = false;
      ++lineEnds;
    }
    if (isRuleByte(data[i]) && !lineEnd(i) && !lineFeedOfLineEnd && !blankBeforeLineEnd) {
      word.irregular |= bit;
    }
    if (pairBreak) {
      word.pairBreaks |= bit;
      breakInLine = true;
    }
    // Written at the last byte of each word, and at the last byte of all, into the entry that
    // follows; the first entry keeps 0.
    if (i % 64 == 63 || i + 1 == size) marks.words[i / 64 + 1].linesBefore = lineEnds;
  }
  for (std::size_t w = 0; w < words; ++w) {
    // A word with only ordinary letters, or with line ends whose lines all hold a break, gets no
    // stop bit.
    if ((marks.words[w].irregular | marks.words[w].wholeEnds) != 0) {
      marks.stopWords[w / 64] |= std::uint64_t{1} << (w % 64);
    }
  }
  return marks;
}

}  // namespace

// Stands outside the unnamed namespace because GoogleTest finds it through the namespace of
// WordMarks, and that lookup does not enter an unnamed one.
void PrintTo(const WordMarks& marks, std::ostream* out) {
  *out << std::hex << "{rule " << marks.rule << ", lineEnds " << marks.lineEnds << ", irregular "
       << marks.irregular << ", pairBreaks " << marks.pairBreaks << ", wholeEnds "
       << marks.wholeEnds << std::dec << ", linesBefore " << marks.linesBefore << "}";
}

namespace {

TEST(ByteMarks, EveryClassificationAgreesWithThePlainDefinitions) {
  // Five classes of letters, and nine (one beyond the first eight): the pair tables differ.
  const std::vector<std::string> fewClasses = {"ABC", "DEF", "GHI", "ABC", "_", "WXYZ"};
  const std::vector<std::string> manyClasses = {"ABC", "DEF",  "GHI", "JKL", "MNO", "PQRS",
                                                "TUV", "WXYZ", "_",   "ABC", "_",   "DEF"};
  const WordMatcher few{std::span<const std::string>(fewClasses)};
  const WordMatcher many{std::span<const std::string>(manyClasses)};
  ASSERT_NE(few.letterPairs(), nullptr);
  ASSERT_NE(many.letterPairs(), nullptr);
  std::mt19937 random(3);
  const unsigned char common[] = {'A',  'Z', 'D', 'G', '_', 'P', 'S',  '\r', '\n', '\r',
                                  '\n', ' ', ',', '"', 0,   26,  '\t', 0xe8, 'M',  'T'};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(common) - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<unsigned char> data(401);
  for (std::size_t i = 0; i < data.size(); ++i) {
    // Every fifth byte may be any of the 256 values; the rest come from the short list, so that
    // line ends and letter pairs are frequent.
    data[i] = i % 5 == 0 ? static_cast<unsigned char>(byte(random)) : common[pick(random)];
  }
  for (const LetterPairs* pairs :
       {few.letterPairs(), many.letterPairs(), static_cast<const LetterPairs*>(nullptr)}) {
    // 64 offsets in a row start the data at every alignment within 64 bytes.
    for (std::size_t offset = 0; offset < 64; ++offset) {
      // Takes each size from 0 to 16, then widening steps: 18, 20 and so on.
      for (std::size_t size = 0; offset + size <= data.size(); size += 1 + size / 16) {
        const PlainMarks expected = plainMarks(data.data() + offset, size, pairs);
        for (const bool chosen : {true, false}) {
          const std::uint64_t ones = ~std::uint64_t{0};
          // Every bit starts set, so a field the marker leaves unwritten differs from the expected
          // one. The marker must write the extra last entries too, even for size 0.
          const WordMarks unset{ones, ones, ones, ones, ones, ~0u};
          PlainMarks got{std::vector<WordMarks>(expected.words.size(), unset),
                         std::vector<std::uint64_t>(expected.stopWords.size(), ~std::uint64_t{0})};
          const ByteMarks marks{got.words.data(), got.stopWords.data(), pairs};
          if (chosen) {
            markBytes(data.data() + offset, size, marks);
          } else {
            markBytesScalar(data.data() + offset, size, marks);
          }
          const char* marker = chosen ? byteMarker() : "scalar";
          ASSERT_EQ(got.words, expected.words)
              << marker << ", " << (pairs == few.letterPairs() ? "few" : "many or no")
              << " letter classes, offset " << offset << ", size " << size;
          ASSERT_EQ(got.stopWords, expected.stopWords) << marker << ", offset " << offset;
        }
      }
    }
  }
}

TEST(ByteMarks, RuleBytesAreEveryByteTheRulesTreatOnTheirOwnAndNoLetter) {
  for (const int b : {0, 9, 10, 13, 26, 32, 34, 44}) {
    EXPECT_TRUE(isRuleByte(static_cast<unsigned char>(b))) << b;
  }
  // The int{} casts give the list one element type, which the loop needs to deduce it.
  for (const int b : {int{'A'}, int{'Z'}, int{'_'}, int{'\''}, int{'a'}, int{'0'}, 0xe8, 0xff}) {
    EXPECT_FALSE(isRuleByte(static_cast<unsigned char>(b))) << b;
  }
}

// The reader keeps an item's first 16 characters: a number as long as that or longer, which a
// longer word could fit, is refused by the scan rather than fitted to words cut short.
TEST(WordsFileScan, RefusesANumberLongerThanTheItemsKept) {
  const std::string longWord(WordsFileReader::kKeptLength + 4, 'A');
  for (const std::size_t length :
       {WordsFileReader::kKeptLength, WordsFileReader::kKeptLength + 4, std::size_t{63}}) {
    // An A fits every column, so the 20-letter word cut to 16 would seem to fit a number of 16
    // digits.
    const std::vector<std::string> columns(length, "ABC");
    const WordMatcher matcher{std::span<const std::string>(columns)};
    MemoryByteSource source("D\r\n" + longWord + "\r\n");
    WordsFileReader reader(source);
    EXPECT_THROW(reader.passUnfittingItems(matcher, SIZE_MAX), std::invalid_argument) << length;
  }
  // 15 digits are accepted: a longer word cut to 16 letters is still too long to fit, so the cut
  // cannot change the answer.
  const std::vector<std::string> columns(WordsFileReader::kKeptLength - 1, "ABC");
  const WordMatcher matcher{std::span<const std::string>(columns)};
  MemoryByteSource source("D\r\nAB\r\n");
  WordsFileReader reader(source);
  ASSERT_FALSE(reader.atEnd());                                 // the first block read
  EXPECT_EQ(reader.passUnfittingItems(matcher, SIZE_MAX), 1u);  // D cannot fit; AB can
}

}  // namespace
}  // namespace digilex::words
