/*
 * Checks what the program tells the user about a words file that gave nothing or gave garbled
 * words. Tables of file contents are written into a temporary home and run through runList or
 * runPhrases, and expectHint compares the error text with the parts a row expects. Two further
 * tables go below the commands, to what a hint is judged by: SampledSource, which keeps the first
 * bytes while it passes all of them on, and WordsFileShape, which counts lines, letters and UTF-8
 * characters in such bytes.
 */
#include "modes/words_file_hints.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "modes/list_mode.h"
#include "modes/phrases_command.h"
#include "support/case_names.h"
#include "support/string_writer.h"
#include "support/temporary_home.h"

namespace digilex::words {
namespace {

using namespace std::string_literals;
using testing_support::CaseName;
using testing_support::StringWriter;
using testing_support::TemporaryHome;

// These parts are looked for word for word, so they must change together with the program's own
// text. Neither of the two about small letters contains the other, which lets expectHint tell
// which one was said.
const std::string kLinesJoined = "its lines end in LF alone, not CR LF";
const std::string kAllSmall = "its words are in small letters, which never fit in \"A\"";
const std::string kMostSmall = "most of its words hold small letters, which never fit in \"A\"";
const std::string kUtf8 = "it is in UTF-8, not code page 437";
const std::string kConverter = "digilex-words makes a words file from a UTF-8 list of words";

// A words file of `bytes`, listed for `number`: after an empty list the hint says why the file
// gave nothing when it is the file's fault, judged by its shape; after a list that found words,
// only UTF-8 is told, which garbles them.
struct HintCase {
  const char* name;
  std::string bytes;
  const char* number;
  // 0 when words were found, 1 when none were. A hint can come with either: UTF-8 is told of even
  // after a fit.
  int status;
  std::string items;         // "as N item(s)" when the lines were joined, empty otherwise
  // Compared by address, not by text: it must be null or point at kAllSmall or kMostSmall itself.
  const std::string* small;  // what is said of small letters, if anything
  bool utf8;                 // the file is said to be UTF-8
};

const std::string* const kNotSmall = nullptr;
const std::string* const kSmall = &kAllSmall;
const std::string* const kMost = &kMostSmall;

// 2426 is CIAO on the keys. With LF alone the lines run together: the two lines CASA,MIO and
// TUO,SUO are read as CASA, MIOTUO and SUO, three items, so 646 for MIO finds nothing. Small
// letters are judged by the line: a small letter on every line gives kSmall, on two lines of three
// kMost, on one of two no hint.
const HintCase kHintCases[] = {
    {"lines of LF alone", "CASA\nMAMMA\n", "2426", 1, "as 1 item", kNotSmall, false},
    {"the last line without its LF", "CASA\nMAMMA", "2426", 1, "as 1 item", kNotSmall, false},
    {"lines of LF alone, blank lines too", "CASA\n\n\nMAMMA\n", "2426", 1, "as 1 item", kNotSmall,
     false},
    {"fewer items than lines, cut at commas", "CASA,MIO\nTUO\nSUO\nBUE\n", "2426", 1, "as 2 items",
     kNotSmall, false},
    {"lines of CR alone are joined too", "CASA\rMAMMA\r", "2426", 1, "", kNotSmall, false},
    {"small letters with CR LF", "casa\r\nciao\r\n", "2426", 1, "", kSmall, false},
    {"small letters with LF alone", "casa\nciao\n", "2426", 1, "as 1 item", kSmall, false},
    {"small letters in quotes", "\"ciao\"\r\n", "2426", 1, "", kSmall, false},
    {"a capital among small letters", "Casa\r\nciao\r\n", "2426", 1, "", kSmall, false},
    {"names first, then small letters", "Achille\r\nAda\r\nabaco\r\nabate\r\nbaco\r\n", "2426", 1,
     "", kSmall, false},
    {"most lines in small letters", "ACHILLE\r\nabaco\r\nabate\r\n", "2426", 1, "", kMost, false},
    {"capitals, a line in small letters", "CASA\r\nMAMMA\r\nmio\r\n", "2426", 1, "", kNotSmall,
     false},
    {"half the lines in small letters", "CASA\r\nmio\r\n", "2426", 1, "", kNotSmall, false},
    {"a words file as meant, nothing fits", "CASA\r\nMAMMA\r\n", "999", 1, "", kNotSmall, false},
    {"as many items as lines, by commas", "CASA,MIO\nTUO,SUO\n", "646", 1, "as 3 items", kNotSmall,
     false},
    {"one line of LF", "CASA\n", "2426", 1, "", kNotSmall, false},
    {"CR LF and LF alone", "CASA\r\nMIO\nTUO\n", "2426", 1, "", kNotSmall, false},
    {"an empty file", "", "2426", 1, "", kNotSmall, false},
    {"only blanks", "   ", "2426", 1, "", kNotSmall, false},
    {"lines joined into a fit", "CI\nAO\n", "2426", 0, "", kNotSmall, false},
    {"small letters and a fit in capitals", "casa\r\nCIAO\r\n", "2426", 0, "", kNotSmall, false},
    {"an empty item fits, never listed", "\r\ncasa\r\n", "2426", 1, "", kSmall, false},
    {"no letters at all, lines of LF", "1234\n5678\n", "2426", 1, "as 1 item", kNotSmall, false},
    {"code 26 ends the data early", "CASA\x1a\nMAMMA\nCIAO\n", "2426", 1, "", kNotSmall, false},
    {"code 26 after lines of LF", "CASA\nMAMMA\n\x1a\r\n", "2426", 1, "as 1 item", kNotSmall,
     false},
    {"bytes above 127 only", "\x85\x8a\r\n", "2426", 1, "", kNotSmall, false},
    {"code page 437 letters", "PERCH\x90\r\nCITT\x85\r\n", "999", 1, "", kNotSmall, false},
    {"UTF-8 letters, nothing fits", "PERCH\xc3\x89\r\nCITT\xc3\x80\r\n", "999", 1, "", kNotSmall,
     true},
    {"UTF-8 letters and a fit", "AM\xc3\x92\r\nCIAO\r\n", "2426", 0, "", kNotSmall, true},
    {"UTF-8 beside a byte that is not", "CITT\xc3\x80\r\nPERCH\x90\r\n", "999", 1, "", kNotSmall,
     false},
    {"an overlong UTF-8 form is not UTF-8", "CITT\xc0\x81\r\n", "999", 1, "", kNotSmall, false},
    {"the Italian list with CR LF", "Achille\r\nabaco\r\nam\xc3\xb2\r\nciao\r\n", "2426", 1, "",
     kSmall, true},
    {"the Italian list with LF alone", "Achille\nabaco\nam\xc3\xb2\nciao\n", "2426", 1, "as 1 item",
     kSmall, true},
};

// The one line of a hint: about the file, naming the converter, with the parts `c` expects.
void expectHint(const std::string& said, const std::filesystem::path& words, const HintCase& c,
                const char* mode) {
  // A row that expects none of the parts expects silence, not a hint without them.
  if (c.items.empty() && c.small == nullptr && !c.utf8) {
    EXPECT_EQ(said, "") << mode;
    return;
  }
  EXPECT_TRUE(said.starts_with("digilex: " + words.string() + ": ")) << mode << ": " << said;
  // The first line end is the last character, so the hint is a single line. An empty text would
  // pass here, with npos on both sides; the check of its beginning above is what catches it.
  EXPECT_EQ(said.find('\n'), said.size() - 1) << mode << ": " << said;
  EXPECT_NE(said.find(kConverter), std::string::npos) << mode << ": " << said;
  // Compared as true or false, so a part said without cause fails just as one left out does.
  EXPECT_EQ(said.find(kLinesJoined) != std::string::npos, !c.items.empty()) << mode << ": " << said;
  if (!c.items.empty()) {
    EXPECT_NE(said.find(c.items), std::string::npos) << mode << ": " << said;
  }
  // At most one of the two addresses equals c.small; when that is null, neither part may be said.
  for (const std::string* small : {&kAllSmall, &kMostSmall}) {
    EXPECT_EQ(said.find(*small) != std::string::npos, c.small == small) << mode << ": " << said;
  }
  EXPECT_EQ(said.find(kUtf8) != std::string::npos, c.utf8) << mode << ": " << said;
}

class NoFitHints : public testing::TestWithParam<HintCase> {};

TEST_P(NoFitHints, SayWhyTheWordsFileGaveNothing) {
  const HintCase& c = GetParam();
  TemporaryHome home;
  const std::filesystem::path words = home.path() / "words.txt";
  std::ofstream(words, std::ios::binary) << c.bytes;
  // The same file is listed both ways, and the status and the hint must be the same for both. The
  // words listed are not compared here.
  for (const bool longest : {false, true}) {
    ListRequest request;
    request.number = c.number;
    request.wordsFile = words;
    request.longest = longest;
    StringWriter out;
    std::ostringstream errors;
    const int status = runList(request, home.path(), out, errors);
    EXPECT_EQ(status, c.status) << (longest ? "longest" : "in file order");
    expectHint(errors.str(), words, c, longest ? "longest" : "in file order");
  }
}

INSTANTIATE_TEST_SUITE_P(WordsFiles, NoFitHints, testing::ValuesIn(kHintCases), CaseName());

// A file of Unix lines longer than the sample: what lies beyond it is not looked at, and the
// lines read joined are told all the same.
TEST(NoFitHint, ALongFileOfLinesOfLfAlone) {
  TemporaryHome home;
  const std::filesystem::path words = home.path() / "words.txt";
  {
    // The inner block closes the file, so all of it is written before runList opens it.
    std::ofstream file(words, std::ios::binary);
    // Half a million bytes, which must stay more than the sample holds. If the CR LF after them
    // were seen, the file would be one of mixed line ends, which gets no hint in the table above.
    for (int line = 0; line < 100000; ++line) file << "CASA\n";
    file << "CIAO\r\n";  // past the sample: a CR LF there is not seen
  }
  ListRequest request;
  request.number = "2426";
  request.wordsFile = words;
  StringWriter out;
  std::ostringstream errors;
  EXPECT_EQ(runList(request, home.path(), out, errors), 1);
  EXPECT_NE(errors.str().find(kLinesJoined + ", so they were read joined, as 1 item;"),
            std::string::npos)
      << errors.str();
}

// The sample of the bytes as a source gives them, in any pieces: the same as the bytes before
// a code 26, up to kSampledBytes.
struct SampleCase {
  const char* name;
  std::string bytes;
};

const std::size_t kMostBytes = WordsFileSample::kSampledBytes;
// The suffix s keeps the whole length of a literal, which the row with code 0 needs: without it
// the string would end after the "a". The last two rows stand at the limit, one filling the sample
// exactly and one going three bytes past it.
const SampleCase kSampleCases[] = {
    {"nothing", ""},
    {"one line", "CIAO\r\n"},
    {"code 26 ends the data", "a\nb\x1a\nZ\r"s},
    {"code 26 first", "\x1a\nZ\r"s},
    {"code 0 is a byte too", "a\0\nZ"s},
    {"the sample's end", std::string(kMostBytes - 1, '\n') + "x"},
    {"past the sample's end", std::string(kMostBytes, '\n') + "\rAb"},
};

class Samples : public testing::TestWithParam<SampleCase> {};

TEST_P(Samples, AreTheSameInAnyPieces) {
  const SampleCase& c = GetParam();
  // Without a code 26 find gives npos, so the limit is the smaller, and substr stops at the end of
  // shorter bytes. In the third row the code is at 3, so the three bytes before it are expected.
  const std::string expected = c.bytes.substr(0, std::min(c.bytes.find('\x1a'), kMostBytes));
  // In pieces of one byte a code 26 comes in a read of its own and the bytes behind it in later
  // reads; the sample must stay ended across them.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{4096}, kMostBytes}) {
    MemoryByteSource source(c.bytes, piece);
    SampledSource sampled(source);
    std::string read(kMostBytes, '\0');
    std::string all;
    // A count of zero ends the data. Only the first `count` characters of the buffer belong to
    // this read; the rest may be left from an earlier one.
    while (const std::size_t count = sampled.read(read.data(), read.size())) {
      all.append(read, 0, count);
    }
    EXPECT_EQ(all, c.bytes) << piece;  // every byte passed on, sampled or not
    EXPECT_EQ(sampled.sample().bytes, expected) << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(Bytes, Samples, testing::ValuesIn(kSampleCases), CaseName());

// The shape of a sample: its lines, its line ends, the lines with letters and small letters,
// and whether it is UTF-8.
struct ShapeCase {
  const char* name;
  std::string bytes;
  // A last line without its LF counts too, but no bytes at all make no line.
  std::size_t lines;
  bool carriageReturn;
  // A line counts once, however many letters it has; one with both kinds, such as Ab, is in this
  // count and the next.
  std::size_t linesWithLetters;
  std::size_t linesWithSmall;
  // Characters, not bytes: one each of two, three and four bytes make 3.
  std::size_t multiByte;
  bool notUtf8;
};

// The row of signs has the ASCII neighbours of A, Z, a and z, so a range one too wide would show
// as a letter. A UTF-8 lead byte at the end is let pass only when the sample is full, since the
// rest of the character may lie beyond it; in the last row the data ends there, and it is not
// UTF-8.
const ShapeCase kShapeCases[] = {
    {"nothing", "", 0, false, 0, 0, 0, false},
    {"one line without LF", "CIAO", 1, false, 1, 0, 0, false},
    {"CR LF lines", "A\r\nb\r\n", 2, true, 2, 1, 0, false},
    {"a lone CR", "\r", 1, true, 0, 0, 0, false},
    {"LFs alone", "\n\n\n", 3, false, 0, 0, 0, false},
    {"a capital and a small letter on a line", "Ab\n", 1, false, 1, 1, 0, false},
    {"the characters beside the letters' ranges", "@[`{\n", 1, false, 0, 0, 0, false},
    {"UTF-8 of two, three and four bytes", "\xc3\xa0\n\xe2\x82\xac\n\xf0\x9f\x98\x80\n", 3, false,
     0, 0, 3, false},
    {"code page 437 letters", "CITT\x85\n", 1, false, 1, 0, 0, true},
    {"a UTF-8 lead without its continuation",
     "\xc3"
     "A\n",
     1, false, 1, 0, 0, true},
    {"a surrogate in UTF-8 form", "\xed\xa0\x80\n", 1, false, 0, 0, 0, true},
    {"a character cut by the sample's end", std::string(kMostBytes - 1, 'a') + "\xc3", 1, false, 1,
     1, 0, false},
    {"a character cut before the sample's end", "a\xc3", 1, false, 1, 1, 0, true},
};

class Shapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, TellTheLinesTheLettersAndTheEncoding) {
  const ShapeCase& c = GetParam();
  const WordsFileShape shape = WordsFileShape::of(c.bytes);
  EXPECT_EQ(shape.lines, c.lines);
  EXPECT_EQ(shape.carriageReturn, c.carriageReturn);
  EXPECT_EQ(shape.linesWithLetters, c.linesWithLetters);
  EXPECT_EQ(shape.linesWithSmall, c.linesWithSmall);
  EXPECT_EQ(shape.multiByteCharacters, c.multiByte);
  EXPECT_EQ(shape.notUtf8, c.notUtf8);
}

INSTANTIATE_TEST_SUITE_P(Samples, Shapes, testing::ValuesIn(kShapeCases), CaseName());

// The phrases over the words file of "A" give the hints --list gives: when they find nothing
// for the file's lines or letters, and when what they find is garbled, UTF-8 read as code page
// 437.
TEST(WordsFileHints, PhrasesOverTheWordsFileOfTheSearchTellItsShape) {
  // Small letters do fit in phrases: 24 26 is found in the file with "ai", so that row expects the
  // UTF-8 part alone. They are told of only in the row where 999 finds nothing.
  const HintCase cases[] = {
      {"lines of LF alone", "CIAO\nCASA\n", "2426", 1, "as 1 item", kNotSmall, false},
      {"UTF-8 letters and a fit", "AM\xc3\x92\r\nCIAO\r\n", "2426", 0, "", kNotSmall, true},
      {"the Italian list with CR LF", "ai\r\nam\xc3\xb2\r\n", "24 26", 0, "", kNotSmall, true},
      {"small letters, nothing found", "casa\r\nmamma\r\n", "999", 1, "", kSmall, false},
      {"a words file as meant", "CIAO\r\nCASA\r\n", "2426", 0, "", kNotSmall, false},
  };
  for (const HintCase& c : cases) {
    TemporaryHome home;
    std::filesystem::create_directory(home.path() / "digilex");
    // The request names no word list, so the words come from this path under the home directory,
    // and the hint must name it.
    const std::filesystem::path words = home.path() / "digilex" / "parole.txt";
    std::ofstream(words, std::ios::binary) << c.bytes;
    PhrasesRequest request;
    request.numbers = {c.number};
    // Keeps 999 from being found as digits standing for themselves, which would end in status 0
    // and not the 1 expected.
    request.digits = DigitRule::kNone;
    StringWriter out;
    std::ostringstream errors;
    // No number here is "-", so standard input is not needed and -1 can stand for its descriptor.
    EXPECT_EQ(runPhrases(request, home.path(), -1, out, errors), c.status) << c.name;
    expectHint(errors.str(), words, c, c.name);
  }
}

}  // namespace
}  // namespace digilex::words
