/*
 * Checks that a line reader cuts a file's bytes into the expected lines, flags those over the
 * limit, and reports a failed read. Each table case is written to a temporary file and read twice
 * through one descriptor. The first pass takes a line at a time and copies it. The second holds
 * views while further lines are at hand and copies them just before a read may replace the buffer.
 * Both passes must give the same lines.
 */
#include "words_file/line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "support/case_names.h"
#include "support/temporary_home.h"

namespace digilex::words {
namespace {

using namespace std::string_literals;

struct LinesCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
  // One flag for each entry of lines, in the same order; left empty, it means that no line is over
  // the limit.
  std::vector<bool> tooLong;
  std::size_t longest = 4096;  // the longest line of the format
};

// Holds no state of its own: it lets both tables below, each with its own limit, run the same test
// body.
class InputLines : public testing::TestWithParam<LinesCase> {};

TEST_P(InputLines, AreSplitAtLineFeeds) {
  const LinesCase& c = GetParam();
  testing_support::TemporaryHome home;
  const std::filesystem::path file = home.path() / "input";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is opened for reading. Binary mode keeps CR and LF as given.
  std::ofstream(file, std::ios::binary) << c.bytes;
  const int fd = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  LineReader reader(fd, c.longest, "the input");
  std::vector<std::string> lines;
  std::vector<bool> tooLong;
  std::string_view line;
  bool isTooLong = false;
  while (reader.next(line, isTooLong)) {
    lines.emplace_back(line);
    tooLong.push_back(isTooLong);
  }
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(tooLong, c.tooLong.empty() ? std::vector<bool>(c.lines.size(), false) : c.tooLong);

  // The same lines taken while they are at hand, each kept as a view until a line has to be
  // read: those views stay valid till then.
  ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
  // A fresh reader is needed because the first has already met the end of the data. Both use the
  // same descriptor and so the same file offset, hence the rewind before it.
  LineReader again(fd, c.longest, "the input");
  std::vector<std::string> atHand;
  std::vector<std::string_view> held;
  for (;;) {
    if (!again.nextAtHand(line, isTooLong)) {
      // The held views become strings here, before next() may overwrite the bytes they point to.
      // Moving this after next() would compare stale memory.
      atHand.insert(atHand.end(), held.begin(), held.end());
      held.clear();
      if (!again.next(line, isTooLong)) break;
    }
    // Takes the line from either call, so one that next() had to read is also held as a view
    // across the nextAtHand() calls that follow.
    held.push_back(line);
  }
  ::close(fd);
  EXPECT_EQ(atHand, c.lines);
}

// Equal to the default of LinesCase::longest, so the cases of the first table can leave the limit
// out; the two must change together.
constexpr std::size_t kNumbers = 4096;
const std::string kLongest(kNumbers, '5');

// The limit counts a line's bytes without its line end: 4096 digits and CR LF pass whole, while
// 4097 are cut to 4096 and flagged. A CR is dropped only before an LF or at the end of the data,
// and a final LF opens no further empty line.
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
                  {"1", std::string(kNumbers, '7')},
                  {false, true}},
        LinesCase{"a 10 MB line in the middle",
                  "1\n" + std::string(10'000'000, '7') + "\r\n2\n",
                  {"1", std::string(kNumbers, '7'), "2"},
                  {false, true, false}},
        LinesCase{"lines across blocks",
                  std::string(300'000, '\n') + "42\n",
                  [] {
                    // Parentheses make this a count: 300,000 empty strings, one for each lone LF,
                    // which is more than one block of 256 KiB holds.
                    std::vector<std::string> lines(300'000);
                    lines.push_back("42");
                    return lines;
                  }(),
                  {}}),
    testing_support::CaseName());

// A format's own limit, as long as a quarter of the reader's block: its longest line, and one
// byte more, straddle the block's edge (256 KiB) and the lines around them stay whole.
constexpr std::size_t kModels = 64 * 1024;
// Ends 100 bytes before the block's edge. After its LF the next line starts at offset 262,045, so
// 99 of its bytes lie before the edge and the other 65,437 after it. Being longer than kModels,
// this line is itself cut and flagged.
const std::string kBefore(256 * 1024 - 100, 'b');

INSTANTIATE_TEST_SUITE_P(
    ALongerLimit, InputLines,
    testing::Values(LinesCase{"the longest line across a block's edge",
                              kBefore + "\n" + std::string(kModels, '6') + "\r\n9\n",
                              {kBefore.substr(0, kModels), std::string(kModels, '6'), "9"},
                              {true, false, false},
                              kModels},
                    LinesCase{"one byte too long across a block's edge",
                              "1\n" + std::string(256 * 1024 - 10, '\n') +
                                  std::string(kModels + 1, '6') + "\n9",
                              [] {
                                std::vector<std::string> lines{"1"};
                                // The "1" and 262,134 empty lines make 262,135 entries, so the
                                // long line has that number as its index, the one flagged below.
                                // It starts at offset 262,136, 8 bytes before the edge.
                                lines.resize(256 * 1024 - 9);
                                lines.push_back(std::string(kModels, '6'));
                                lines.push_back("9");
                                return lines;
                              }(),
                              [] {
                                std::vector<bool> tooLong(256 * 1024 - 7, false);
                                tooLong[256 * 1024 - 9] = true;
                                return tooLong;
                              }(),
                              kModels}),
    testing_support::CaseName());

// A read that fails is said with the input's name.
TEST(LineReader, NamesItsInputWhenAReadFails) {
  testing_support::TemporaryHome home;
  // A folder can be opened read-only, but reading bytes from it fails, so the error arises inside
  // next() and not here.
  const int fd = ::open(home.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  LineReader reader(fd, 100, "standard input");
  std::string_view line;
  bool tooLong = false;
  try {
    reader.next(line, tooLong);
    // Reached only if next() returns without throwing. The failure is recorded without leaving the
    // test, so the descriptor is still closed.
    ADD_FAILURE() << "a folder read as lines";
  } catch (const std::system_error& error) {
    // std::system_error puts the text it was given before the system's message, which is how the
    // input's name comes first.
    EXPECT_EQ(std::string(error.what()), "standard input: Is a directory");
  }
  ::close(fd);
}

}  // namespace
}  // namespace digilex::words
