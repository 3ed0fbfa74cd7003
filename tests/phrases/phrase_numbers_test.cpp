/*
 * Drives three pieces of input and output handling from tables: readNumber, which sorts a text
 * into a NumberKind and extracts its digits, shownText, which escapes and shortens text for
 * display, and LineReader, which splits what it reads from a file descriptor into lines. Each
 * table feeds a parameterized fixture, so a new case is a new row and needs no new test body. Rows
 * that probe the digit and line limits are built from kMaxPhraseDigits and LineReader::kMaxLine,
 * and so follow those constants when they change.
 */
#include "phrases/phrase_numbers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "phrases/digit_index.h"
#include "support/case_names.h"
#include "support/temporary_home.h"
#include "text/shown_text.h"

namespace digilex::words {
namespace {

using namespace std::string_literals;

struct NumberCase {
  const char* name;
  std::string text;
  NumberKind kind;
  // Compared only when kind is kNumber; the other rows leave it empty and nothing checks it.
  std::string digits;
};

class Numbers : public testing::TestWithParam<NumberCase> {};

TEST_P(Numbers, AreDigitsAndSeparators) {
  const NumberCase& c = GetParam();
  // Starts non-empty so that a readNumber that appended to its output instead of replacing it
  // would fail every kNumber row.
  std::string digits = "left over";
  EXPECT_EQ(readNumber(c.text, digits), c.kind);
  if (c.kind == NumberKind::kNumber) {
    EXPECT_EQ(digits, c.digits);
  }
}

// Separators do not count towards the limit: two halves of kMaxPhraseDigits / 2 digits with "-"
// and "/" among them still pass. 70 ones followed by "x" must give kNotANumber, so a bad character
// decides the kind whatever the digit count. The NUL literal is split in two because "\04" would
// be read as a single octal escape.
INSTANTIATE_TEST_SUITE_P(
    Table, Numbers,
    testing::Values(NumberCase{"digits", "0123456789", NumberKind::kNumber, "0123456789"},
                    NumberCase{"every separator", "+39 (06) 12-34/56.78\t9", NumberKind::kNumber,
                               "3906123456789"},
                    NumberCase{"separators only", "-/ .()+", NumberKind::kNoDigit, ""},
                    NumberCase{"empty", "", NumberKind::kNoDigit, ""},
                    NumberCase{"a letter", "12a4", NumberKind::kNotANumber, ""},
                    NumberCase{"a letter after too many digits", std::string(70, '1') + "x",
                               NumberKind::kNotANumber, ""},
                    NumberCase{"a NUL byte",
                               "12\0"s
                               "4",
                               NumberKind::kNotANumber, ""},
                    NumberCase{"a CR", "12\r4", NumberKind::kNotANumber, ""},
                    NumberCase{"a comma", "1,2", NumberKind::kNotANumber, ""},
                    NumberCase{"UTF-8 digits of another script", "١٢", NumberKind::kNotANumber, ""},
                    NumberCase{"the most digits", std::string(kMaxPhraseDigits, '7'),
                               NumberKind::kNumber, std::string(kMaxPhraseDigits, '7')},
                    NumberCase{"one digit too many", std::string(kMaxPhraseDigits + 1, '7'),
                               NumberKind::kTooManyDigits, ""},
                    NumberCase{"the most digits among separators",
                               "-" + std::string(kMaxPhraseDigits / 2, '1') + "/" +
                                   std::string(kMaxPhraseDigits / 2, '2'),
                               NumberKind::kNumber,
                               std::string(kMaxPhraseDigits / 2, '1') +
                                   std::string(kMaxPhraseDigits / 2, '2')}),
    testing_support::CaseName());

struct ShownCase {
  const char* name;
  std::string text;
  std::string shown;
};

class ShownTexts : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownTexts, KeepTheTerminalSafe) {
  // The limit of 8 counts bytes of the input, not characters or output: the 5 bytes of the escape
  // and NUL row grow to 11 characters uncut, while "1234567à" has 9 bytes, so the cut leaves a
  // lone C3, shown as \xC3 before the dots.
  EXPECT_EQ(digilex::text::shownText(GetParam().text, 8), GetParam().shown);
}

// The bytes C2 9B are well-formed UTF-8 for a control character, so being valid UTF-8 is not
// enough for a character to be kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Table, ShownTexts,
    testing::Values(ShownCase{"plain", "12-34", "12-34"}, ShownCase{"UTF-8 kept", "città", "città"},
                    ShownCase{"escape and NUL", "\x1b[2J\0"s, "\\x1B[2J\\x00"},
                    ShownCase{"DEL and a C1 control", "a\x7f\xc2\x9b", "a\\x7F\\xC2\\x9B"},
                    ShownCase{"not UTF-8", "1\xe9", "1\\xE9"},
                    ShownCase{"cut", "123456789", "12345678..."},
                    ShownCase{"cut inside a character", "1234567à", "1234567\\xC3..."}),
    testing_support::CaseName());

struct LinesCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
  // One flag per entry of lines; left empty, it means that no line is too long.
  std::vector<bool> tooLong;
};

class InputLines : public testing::TestWithParam<LinesCase> {};

TEST_P(InputLines, AreSplitAtLineFeeds) {
  const LinesCase& c = GetParam();
  testing_support::TemporaryHome home;
  const std::filesystem::path file = home.path() / "input";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is opened for reading.
  std::ofstream(file, std::ios::binary) << c.bytes;
  const int fd = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // The test closes the descriptor itself, after the loop, as the reader needs it open until next
  // returns false.
  LineReader reader(fd);
  std::vector<std::string> lines;
  std::vector<bool> tooLong;
  std::string_view line;
  bool isTooLong = false;
  while (reader.next(line, isTooLong)) {
    // Copies the bytes, since line is only a view and is set again by the next call.
    lines.emplace_back(line);
    tooLong.push_back(isTooLong);
  }
  ::close(fd);
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(tooLong, c.tooLong.empty() ? std::vector<bool>(c.lines.size(), false) : c.tooLong);
}

// Exactly at the limit, so one more byte makes a line too long, though a CR that ends the line is
// not counted.
const std::string kLongest(LineReader::kMaxLine, '5');

// A line feed ends a line rather than starting another, so "1\n22\n" and "1\n22" both give two
// lines and an empty file gives none. A line too long is cut to kMaxLine bytes and flagged, and
// its remainder is dropped up to the line feed, so the "9" after it arrives whole.
INSTANTIATE_TEST_SUITE_P(
    Table, InputLines,
    testing::Values(
        LinesCase{"LF", "1\n22\n", {"1", "22"}, {}},
        LinesCase{"CR LF", "1\r\n22\r\n", {"1", "22"}, {}},
        LinesCase{"last line without LF", "1\n22", {"1", "22"}, {}},
        LinesCase{"last line a CR without LF", "1\n22\r", {"1", "22"}, {}},
        LinesCase{"empty lines kept", "\n\r\n\n", {"", "", ""}, {}},
        LinesCase{"nothing", "", {}, {}}, LinesCase{"a CR inside stays", "1\r2\n", {"1\r2"}, {}},
        LinesCase{"NUL bytes kept for the check",
                  "1\0"s
                  "2\n3\n",
                  {"1\0"s
                   "2",
                   "3"},
                  {}},
        LinesCase{"the longest line", kLongest + "\n9\n", {kLongest, "9"}, {}},
        LinesCase{"the longest line, CR LF", kLongest + "\r\n9\n", {kLongest, "9"}, {}},
        LinesCase{"the longest line, the last, CR", kLongest + "\r", {kLongest}, {}},
        LinesCase{
            "one byte too long, CR LF", kLongest + "6\r\n9\n", {kLongest, "9"}, {true, false}},
        LinesCase{"one byte too long, the last", kLongest + "6", {kLongest}, {true}},
        LinesCase{"one byte too long, the last, CR", kLongest + "6\r", {kLongest}, {true}},
        LinesCase{"a line too long is cut and passed",
                  kLongest + "666\n9\n",
                  {kLongest, "9"},
                  {true, false}},
        LinesCase{"a 10 MB line, the last, without LF",
                  "1\n" + std::string(10'000'000, '7'),
                  {"1", std::string(LineReader::kMaxLine, '7')},
                  {false, true}},
        LinesCase{"a 10 MB line in the middle",
                  "1\n" + std::string(10'000'000, '7') + "\r\n2\n",
                  {"1", std::string(LineReader::kMaxLine, '7'), "2"},
                  {false, true, false}},
        LinesCase{"lines across blocks",
                  std::string(300'000, '\n') + "42\n",
                  [] {
                    // One empty string for each of the 300,000 line feeds; the "42" pushed after
                    // them shows that no line was lost or added on the way.
                    std::vector<std::string> lines(300'000);
                    lines.push_back("42");
                    return lines;
                  }(),
                  {}}),
    testing_support::CaseName());

}  // namespace
}  // namespace digilex::words
