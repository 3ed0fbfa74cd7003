/*
 * Checks what a user is told when a words file gives nothing for a number, and the sample of the
 * file's bytes on which such a hint rests. The first tests list a number from files with the wrong
 * line ends or small letters and look for the reasons in the message, or for silence where the
 * file is not at fault. The last ones read bytes through a SampledSource in pieces of several
 * sizes: the data must pass unchanged and the sample must not depend on the pieces.
 */
#include "modes/words_file_hints.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "modes/list_mode.h"
#include "support/case_names.h"
#include "support/string_writer.h"
#include "support/temporary_home.h"

namespace digilex::words {
namespace {

using namespace std::string_literals;
using testing_support::CaseName;
using testing_support::StringWriter;
using testing_support::TemporaryHome;

// Parts of the message, looked for one by one, because a file can have either fault or both.
const std::string kLinesJoined = "its lines end in LF alone, not CR LF";
const std::string kSmallLetters = "its words are in small letters, which never fit";
const std::string kConverter = "digilex-words makes a words file from a list of words";

// A words file of `bytes`, listed for `number`: the hint comes after an empty list only, and
// says why the file gave nothing when it is the file's fault.
struct HintCase {
  // `items` and `small` are independent, and each calls for its own part of the hint. With neither
  // set, nothing at all may be said.
  const char* name;
  std::string bytes;
  const char* number;
  int status;
  std::string items;  // "as N item(s)" when the lines were joined, empty otherwise
  bool small;         // the words are in small letters
};

// LF alone does not end an item: CI and AO on two lines are read as CIAO, which fits 2426. In the
// file of four lines with one comma, CASA is one item and MIO with all that follows the other,
// hence "as 2 items".
const HintCase kHintCases[] = {
    {"lines of LF alone", "CASA\nMAMMA\n", "2426", 1, "as 1 item", false},
    {"the last line without its LF", "CASA\nMAMMA", "2426", 1, "as 1 item", false},
    {"lines of LF alone, blank lines too", "CASA\n\n\nMAMMA\n", "2426", 1, "as 1 item", false},
    {"fewer items than lines, cut at commas", "CASA,MIO\nTUO\nSUO\nBUE\n", "2426", 1, "as 2 items",
     false},
    {"lines of CR alone are joined too", "CASA\rMAMMA\r", "2426", 1, "", false},
    {"small letters with CR LF", "casa\r\nciao\r\n", "2426", 1, "", true},
    {"small letters with LF alone", "casa\nciao\n", "2426", 1, "as 1 item", true},
    {"small letters in quotes", "\"ciao\"\r\n", "2426", 1, "", true},
    {"a capital among small letters", "Casa\r\nciao\r\n", "2426", 1, "", false},
    {"a words file as meant, nothing fits", "CASA\r\nMAMMA\r\n", "999", 1, "", false},
    {"as many items as lines, by commas", "CASA,MIO\nTUO,SUO\n", "2426", 1, "", false},
    {"one line of LF", "CASA\n", "2426", 1, "", false},
    {"CR LF and LF alone", "CASA\r\nMIO\nTUO\n", "2426", 1, "", false},
    {"an empty file", "", "2426", 1, "", false},
    {"only blanks", "   ", "2426", 1, "", false},
    {"lines joined into a fit", "CI\nAO\n", "2426", 0, "", false},
    {"small letters and a fit in capitals", "casa\r\nCIAO\r\n", "2426", 0, "", false},
    {"an empty item fits, never listed", "\r\ncasa\r\n", "2426", 1, "", true},
    {"no letters at all, lines of LF", "1234\n5678\n", "2426", 1, "as 1 item", false},
    {"code 26 ends the data early", "CASA\x1a\nMAMMA\nCIAO\n", "2426", 1, "", false},
    {"code 26 after lines of LF", "CASA\nMAMMA\n\x1a\r\n", "2426", 1, "as 1 item", false},
    {"bytes above 127 only", "\x85\x8a\r\n", "2426", 1, "", false},
};

class NoFitHints : public testing::TestWithParam<HintCase> {};

TEST_P(NoFitHints, SayWhyTheWordsFileGaveNothing) {
  const HintCase& c = GetParam();
  TemporaryHome home;
  const std::filesystem::path words = home.path() / "words.txt";
  std::ofstream(words, std::ios::binary) << c.bytes;
  // Listing in file order and longest first must give the same status and the same hint.
  for (const bool longest : {false, true}) {
    ListRequest request;
    request.number = c.number;
    request.wordsFile = words;
    request.longest = longest;
    StringWriter out;
    std::ostringstream errors;
    const int status = runList(request, home.path(), out, errors);
    EXPECT_EQ(status, c.status) << (longest ? "longest" : "in file order");
    const std::string said = errors.str();
    // Covers the files that are not at fault and those where a word was found.
    if (c.items.empty() && !c.small) {
      EXPECT_EQ(said, "") << (longest ? "longest" : "in file order");
      continue;
    }
    // One line, about the file, naming the converter.
    EXPECT_TRUE(said.starts_with("digilex: " + words.string() + ": ")) << said;
    // The first LF is also the last character, so the message is a single line.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_NE(said.find(kConverter), std::string::npos) << said;
    // Compares two truth values, so the reason must be there when expected and absent when not.
    EXPECT_EQ(said.find(kLinesJoined) != std::string::npos, !c.items.empty()) << said;
    if (!c.items.empty()) {
      // The semicolon closes the count, so "as 1 item" is not found inside "as 1 items".
      EXPECT_NE(said.find(c.items + ";"), std::string::npos) << said;
    }
    EXPECT_EQ(said.find(kSmallLetters) != std::string::npos, c.small) << said;
  }
}

INSTANTIATE_TEST_SUITE_P(WordsFiles, NoFitHints, testing::ValuesIn(kHintCases), CaseName());

// A file of Unix lines longer than the sample: what lies beyond it is not looked at, and the
// lines read joined are told all the same.
TEST(NoFitHint, ALongFileOfLinesOfLfAlone) {
  TemporaryHome home;
  const std::filesystem::path words = home.path() / "words.txt";
  {
    // The inner block closes the file, so all of it is on disk before the list is read.
    std::ofstream file(words, std::ios::binary);
    // Five bytes a line make 500,000 bytes of LF lines before the one that differs.
    for (int line = 0; line < 100000; ++line) file << "CASA\n";
    file << "CIAO\r\n";  // past the sample: a CR LF there is not seen
  }
  ListRequest request;
  request.number = "2426";
  request.wordsFile = words;
  StringWriter out;
  std::ostringstream errors;
  EXPECT_EQ(runList(request, home.path(), out, errors), 1);
  // The reason and the count are looked for as one piece, which fixes their order in the sentence
  // as well.
  EXPECT_NE(errors.str().find(kLinesJoined + ", so they were read joined, as 1 item;"),
            std::string::npos)
      << errors.str();
}

// The sample of the bytes as a source gives them, in any pieces: the same as of the whole,
// up to kSampledBytes.
struct SampleCase {
  // The bytes of a source and what the sample must have noted about them, up to the end mark or
  // the limit.
  const char* name;
  std::string bytes;
  std::size_t lineFeeds;
  bool carriageReturn;
  bool capital;
  bool small;
  // A last line without LF counts too: "CIAO" is 1 line with no LF, while "ciao\n" is 1 line with
  // one.
  std::size_t lines;
};

// The limit is taken from the class, so the cases at the sample's edge move with it.
const std::size_t kMost = WordsFileSample::kSampledBytes;
// At the edge: after kMost - 1 LFs the x is the last byte sampled, so it is seen and makes one
// more line. After kMost LFs the CR and letters are beyond it and leave no trace. The characters @
// [ ` { stand right beside A to Z and a to z and must not pass for letters.
const SampleCase kSampleCases[] = {
    {"nothing", "", 0, false, false, false, 0},
    {"one line without LF", "CIAO", 0, false, true, false, 1},
    {"one line with LF", "ciao\n", 1, false, false, true, 1},
    {"CR LF lines", "A\r\nb\r\n", 2, true, true, true, 2},
    {"a lone CR", "\r", 0, true, false, false, 1},
    {"LFs alone", "\n\n\n", 3, false, false, false, 3},
    {"letters beside the ranges", "@[`{\x80\xff", 0, false, false, false, 1},
    {"code 0 is a byte too", "a\0\nZ"s, 1, false, true, true, 2},
    {"code 26 ends the data", "a\nb\x1a\nZ\r"s, 1, false, false, true, 2},
    {"code 26 first", "\x1a\nZ\r"s, 0, false, false, false, 0},
    {"the sample's end", std::string(kMost - 1, '\n') + "x", kMost - 1, false, false, true, kMost},
    {"past the sample's end", std::string(kMost, '\n') + "\rAb", kMost, false, false, false, kMost},
};

class Samples : public testing::TestWithParam<SampleCase> {};

TEST_P(Samples, AreTheSameInAnyPieces) {
  const SampleCase& c = GetParam();
  // Pieces of 1 and 3 bytes split CR LF pairs and put the end mark in a later read than the bytes
  // before it; the largest can bring a whole sample at once.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{4096}, kMost}) {
    MemoryByteSource source(c.bytes, piece);
    // Reads through `source`, which is declared first and so outlives it.
    SampledSource sampled(source);
    std::string read(kMost, '\0');
    std::string all;
    // A count of 0 is the end of the data.
    while (const std::size_t count = sampled.read(read.data(), read.size())) {
      // Just the first `count` bytes are new; the rest of the buffer may be left from an earlier
      // read.
      all.append(read, 0, count);
    }
    EXPECT_EQ(all, c.bytes) << piece;  // every byte passed on, sampled or not
    const WordsFileSample& sample = sampled.sample();
    // Without a code 26 find() gives npos, the largest value, and min() turns it into the full
    // size.
    const std::size_t beforeEndMark = std::min(c.bytes.find('\x1a'), c.bytes.size());
    // The end mark itself is not counted: "a\nb" before it makes 3 bytes.
    EXPECT_EQ(sample.bytes, std::min(beforeEndMark, kMost)) << piece;
    EXPECT_EQ(sample.lineFeeds, c.lineFeeds) << piece;
    EXPECT_EQ(sample.carriageReturn, c.carriageReturn) << piece;
    EXPECT_EQ(sample.capitalLetter, c.capital) << piece;
    EXPECT_EQ(sample.smallLetter, c.small) << piece;
    EXPECT_EQ(sample.lines(), c.lines) << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(Bytes, Samples, testing::ValuesIn(kSampleCases), CaseName());

}  // namespace
}  // namespace digilex::words
