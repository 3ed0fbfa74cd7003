#include "words_file/words_file_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "words_file/words_file.h"

namespace digilex::words {
namespace {

using namespace std::string_literals;  // fixtures hold code 0, so they need ""s

// Every item of the data, read as the search reads them: the first without a test, then one more
// as long as the end test finds further data.
std::vector<std::string> readAll(WordsFileReader& reader) {
  std::vector<std::string> items;
  std::string item;
  do {
    if (!reader.readItem(item)) break;
    items.push_back(item);
  } while (!reader.atEnd());
  return items;
}

std::vector<std::string> readAll(std::string_view data, std::size_t maxBlock = 0) {
  MemoryByteSource source(data, maxBlock);
  WordsFileReader reader(source);
  return readAll(reader);
}

struct ReaderCase {
  const char* name;
  std::string data;
  std::vector<std::string> items;
};

void PrintTo(const ReaderCase& c, std::ostream* out) {
  *out << c.name;
}

const ReaderCase kReaderCases[] = {
    // line ends and separators
    {"CrLfLines", "CIAO\r\nMAMMA\r\nPAPA\r\n", {"CIAO", "MAMMA", "PAPA"}},
    {"LastLineWithoutLineEnd", "CIAO\r\nMAMMA", {"CIAO", "MAMMA"}},
    {"CrAlone", "CIAO\rMAMMA\r", {"CIAO", "MAMMA"}},
    {"CrThenOtherCharacter", "A\rB\r\rC", {"A", "B", "", "C"}},
    {"CommaSeparates", "CIAO,MAMMA\r\n", {"CIAO", "MAMMA"}},
    {"BlankInsideKept", "CIAO MAMMA\r\n", {"CIAO MAMMA"}},
    {"QuoteInsideIsOrdinary", "CI\"AO\"\r\n", {"CI\"AO\""}},
    {"CaseKept", "ciao\r\n", {"ciao"}},
    {"LongLinesCutToTheirStart",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ,ABCDEFGHIJKLMNOP\r\nABCDEFGHIJKLMNO\rABCDEFGHIJKLMNOPQ\r\n",
     {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNOP"}},
    {"LongLinesWithBlanksAndCodes",
     "ABCDEFGHIJKLMN   \r\nABCDEFGHIJKLMNOPQRS\nTU\r\nABCDEFGH\0IJKLMNOPQRS\r\n"s,
     {"ABCDEFGHIJKLMN", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"}},
    // LF does not end an item
    {"LfOnlyLinesRunTogether", "CIAO\nMAMMA\nPAPA\n", {"CIAOMAMMAPAPA"}},
    {"LfRunAndOneCrDropped", "AB\n\n\rCD\r\nEF", {"ABCD", "EF"}},
    {"OnlyOneCrAfterLfs", "AB\n\r\rCD", {"AB", "CD"}},
    {"LfCrLfDropped", "AB\n\r\nCD\r\n", {"ABCD"}},
    {"StartTrimAfterDroppedLf", " \n \tCIAO\r\n", {"CIAO"}},
    // trimming
    {"BlanksAroundTrimmed", "   CIAO  \r\n", {"CIAO"}},
    {"LeadingTabsTrimmed", "\t \tCIAO\r\n", {"CIAO"}},
    {"TrailingTabKept", "CIAO\t\r\n", {"CIAO\t"}},
    {"BlanksAfterTrailingTabTrimmed", "CIAO\t  \r\n", {"CIAO\t"}},
    {"BlanksBeforeTrailingTabKept", "CIAO  \t\r\n", {"CIAO  \t"}},
    // tab then double quote: the text between the quotes, the rest dropped
    {"TabQuoteKeepsInside", "\t\" AB \"XYZ\r\nC", {" AB ", "C"}},
    {"TabQuoteUnclosedTrimmed", "\t\"AB  \r\nC", {"AB", "C"}},
    {"TabQuoteEndsAtComma", "\t\"AB,CD\"\r\n", {"AB", "CD\""}},
    {"TabQuoteAfterDroppedLf", " \n  \"AB\"CD\r\n", {"AB"}},
    {"TabQuoteEmpty", "\t\"\"X\r\n", {""}},
    // quoted items
    {"QuotedKeepsBlanks", "\" CIAO \"\r\n", {" CIAO "}},
    {"QuotedKeepsCommasAndLineEnds", "\"A,B\r\nC\n\"\r\nD", {"A,B\r\nC\n", "D"}},
    {"QuotedBlanksThenComma", "\"AB\"  ,CD", {"AB", "CD"}},
    {"QuotedBlanksThenCrLf", "\"AB\"  \r\nCD", {"AB", "CD"}},
    {"QuotedThenCrWithoutLf", "\"AB\"\rCD", {"AB", "CD"}},
    {"QuotedThenOtherCharacter", "\"AB\" CD\r\n", {"AB", "CD"}},
    {"QuotedThenQuoted", "\"AB\"\"CD\"", {"AB", "CD"}},
    {"QuotedAfterBlanks", "  \"AB\"\r\n", {"AB"}},
    {"QuotedUnclosed", "\"AB\r\nCD", {"AB\r\nCD"}},
    {"QuotedTabsKept", "\"\tAB\t\"", {"\tAB\t"}},
    // code 0 and code 26
    {"CodeZeroDropped", "CI\0AO\r\0\nMA\0\0MMA"s, {"CIAO", "MAMMA"}},
    {"CodeZeroInQuoted", "\"A\0B\"\0,C"s, {"AB", "C"}},
    {"CodeZeroNotFurtherData", "CIAO\r\n\0\0"s, {"CIAO"}},
    {"CodeZeroBetweenLfAndCr", "AB\n\0\rCD"s, {"ABCD"}},
    {"CodeZeroBetweenCrAndLfWithMoreToCome",
     "ZZ\r\nAD\r\0\n\r\n\"A,D\"\r\nXXXXXXXXXXXXXXXXXX\r\n"s,
     {"ZZ", "AD", "", "A,D", "XXXXXXXXXXXXXXXX"}},
    {"Code26EndsData", "CIAO\r\n\x1aMAMMA\r\n", {"CIAO"}},
    {"Code26InsideItem",
     "CI\x1a"
     "AO\r\n",
     {"CI"}},
    {"Code26InsideQuoted",
     "\"AB\x1a"
     "CD\"",
     {"AB"}},
    {"Code26AfterLineEnd", "CIAO\r\n\x1a", {"CIAO"}},
    // empty items
    {"EmptyLine", "\r\n", {""}},
    {"LineOfBlanks", "   \r\n", {""}},
    {"TwoCommas", "A,,B", {"A", "", "B"}},
    {"CommaAtLineEnd", "A,\r\nB", {"A", "", "B"}},
    {"BlankLastLine", "A\r\n\r\n", {"A", ""}},
    {"EmptyQuoted", "\"\"\r\nA", {"", "A"}},
    {"CommaAlone", ",", {""}},
    // the data simply ends
    {"EmptyFile", "", {}},
    {"OnlyBlanks", "   ", {}},
    {"BeginsWithCode26",
     "\x1a"
     "CIAO\r\n",
     {}},
    {"OnlyCodeZero", "\0\0"s, {}},
    {"BlanksAfterLastItem", "CIAO\r\n   ", {"CIAO"}},
    {"BlanksAfterLastQuoted", "\"AB\"   ", {"AB"}},
};

// Each case read with the data in one block, and split into blocks of 1, 2 and 3 bytes, so that
// every byte of it falls once on a block boundary.
class WordsFileReaderCases : public ::testing::TestWithParam<std::tuple<ReaderCase, std::size_t>> {
};

TEST_P(WordsFileReaderCases, GivesTheItems) {
  const auto& [fixture, maxBlock] = GetParam();
  EXPECT_EQ(readAll(fixture.data, maxBlock), fixture.items);
}

INSTANTIATE_TEST_SUITE_P(Items, WordsFileReaderCases,
                         ::testing::Combine(::testing::ValuesIn(kReaderCases),
                                            ::testing::Values(0u, 1u, 2u, 3u)),
                         [](const auto& test) {
                           const std::size_t maxBlock = std::get<1>(test.param);
                           return std::string(std::get<0>(test.param).name) +
                                  (maxBlock == 0 ? "_WholeBlock"
                                                 : "_BlocksOf" + std::to_string(maxBlock));
                         });

// Data made of runs of letters and every byte the rules give a meaning to, in random order: read
// in one block it takes the quick way through common items wherever it can; read a byte at a
// time it never can. Both must give the same items.
TEST(WordsFileReaderBlocks, OneBlockAgreesWithByteByByte) {
  std::mt19937 random(4);
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const std::string separators[] = {" ", "\t", "\"", ",", "\r", "\n", "\r\n", "\r\n", "\0"s};
  for (int round = 0; round < 2000; ++round) {
    std::string data;
    while (data.size() < 300) {
      if (below(2) == 0) {
        data.append(static_cast<std::size_t>(below(21)), static_cast<char>('A' + below(3)));
        if (below(4) == 0) data += '\xe8';
      } else {
        data += separators[below(std::size(separators))];
      }
    }
    if (below(10) == 0) data.insert(static_cast<std::size_t>(below(300)), "\x1a");
    ASSERT_EQ(readAll(data), readAll(data, 1)) << ::testing::PrintToString(data);
  }
}

// The same byte over and over, served in blocks without ever holding the whole data.
class RepeatedByteSource : public ByteSource {
 public:
  RepeatedByteSource(char byte, std::size_t count) : byte_(byte), remaining_(count) {}

  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min(size, remaining_);
    std::memset(buffer, byte_, count);
    remaining_ -= count;
    return count;
  }

 private:
  char byte_;
  std::size_t remaining_;
};

TEST(WordsFileReaderLongItems, ItemWithoutSeparatorKeepsOnlyItsStart) {
  RepeatedByteSource source('A', 32u << 20);
  WordsFileReader reader(source);
  std::string item;
  ASSERT_TRUE(reader.readItem(item));
  EXPECT_EQ(item, std::string(WordsFileReader::kKeptLength, 'A'));
  EXPECT_LT(item.capacity(), 1024u) << "the item was held whole before being cut";
  EXPECT_TRUE(reader.atEnd());
}

TEST(WordsFileReaderLongItems, QuotedItemKeepsOnlyItsStart) {
  const std::string data = "\"" + std::string(3u << 20, 'Q') + "\",X";
  EXPECT_EQ(readAll(data), (std::vector<std::string>{"QQQQQQQQQQQQQQQQ", "X"}));
}

TEST(WordsFileReaderLongItems, TabQuoteItemKeepsOnlyItsStart) {
  const std::string data = "\t\"" + std::string(3u << 20, 'B') + "\"rest\r\nX";
  EXPECT_EQ(readAll(data), (std::vector<std::string>{"BBBBBBBBBBBBBBBB", "X"}));
}

TEST(WordsFileReaderLongItems, LongRunOfTrailingBlanksIsTrimmed) {
  const std::string data = "CIAO" + std::string(1'000'000, ' ') + "\r\nX";
  EXPECT_EQ(readAll(data), (std::vector<std::string>{"CIAO", "X"}));
  EXPECT_EQ(readAll(data, 4096), (std::vector<std::string>{"CIAO", "X"}));
}

TEST(WordsFileReaderLongItems, BlanksFollowedByMoreTextStayInside) {
  const std::string data = "CIAO" + std::string(1'000'000, ' ') + "Z  \r\n";
  const std::string kept = "CIAO" + std::string(WordsFileReader::kKeptLength - 4, ' ');
  EXPECT_EQ(readAll(data), std::vector<std::string>{kept});
}

TEST(WordsFileReaderLongItems, LongItemThenNextItem) {
  const std::string data = std::string(1'000'000, 'A') + "\r\nCIAO\r\n";
  EXPECT_EQ(readAll(data, 1000), (std::vector<std::string>{"AAAAAAAAAAAAAAAA", "CIAO"}));
}

// A source that checks that the reader's hook ran before each of its reads, then fails.
class FailingByteSource : public ByteSource {
 public:
  explicit FailingByteSource(std::string firstBlock) : firstBlock_(std::move(firstBlock)) {}

  std::size_t read(char* buffer, std::size_t size) override {
    EXPECT_TRUE(hookRan) << "a block was read without the hook before it";
    hookRan = false;
    if (firstBlock_.empty()) throw WordsFileError(WordsFileError::kPathFileAccessError, "/x");
    const std::size_t count = std::min(size, firstBlock_.size());
    std::memcpy(buffer, firstBlock_.data(), count);
    firstBlock_.erase(0, count);
    return count;
  }

  bool hookRan = false;

 private:
  std::string firstBlock_;
};

TEST(WordsFileReaderSource, ReadFailureReachesTheCallerAfterTheItemsBeforeIt) {
  FailingByteSource source("CIAO\r\nMAMMA\r\n");
  int hookRuns = 0;
  WordsFileReader reader(source, [&] {
    source.hookRan = true;
    ++hookRuns;
  });
  std::vector<std::string> items;
  std::string item;
  try {
    do {
      if (!reader.readItem(item)) break;
      items.push_back(item);
    } while (!reader.atEnd());
    ADD_FAILURE() << "the read failure was swallowed";
  } catch (const WordsFileError& error) {
    EXPECT_EQ(error.code(), WordsFileError::kPathFileAccessError);
  }
  EXPECT_EQ(items, (std::vector<std::string>{"CIAO", "MAMMA"}));
  EXPECT_EQ(hookRuns, 2);
}

TEST(WordsFileReaderSource, NothingIsReadAfterCode26) {
  FailingByteSource source("CIAO\x1a");
  WordsFileReader reader(source, [&] { source.hookRan = true; });
  // The failing second read would throw if the reader went on past the end mark.
  EXPECT_EQ(readAll(reader), std::vector<std::string>{"CIAO"});
  std::string item = "old";
  EXPECT_FALSE(reader.readItem(item));
  EXPECT_TRUE(reader.atEnd());
}

}  // namespace
}  // namespace digilex::words
