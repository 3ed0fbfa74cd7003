/*
 * Checks that a file scanned in chunks by three threads gives the same list, messages and status
 * as the same file read as one stream. The stream is the yardstick: a test writes a file into a
 * temporary home, runs runList on it both ways and compares the results. The hook called before
 * reading records that chunks were really used, without which equal results would prove little,
 * and lets a test change the file first.
 */
#include "modes/list_scan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "modes/list_mode.h"
#include "support/case_names.h"
#include "support/string_writer.h"
#include "support/temporary_home.h"

namespace digilex::words {
namespace {

using namespace std::string_literals;
using testing_support::StringWriter;
using testing_support::TemporaryHome;

struct ListRun {
  int status;
  std::string out;
  std::string errors;
  bool operator==(const ListRun&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ListRun& run) {
  return os << "status " << run.status << "\nout:\n" << run.out << "errors:\n" << run.errors;
}

// Runs the command's own function in this process. `room` limits what the writer accepts, and its
// default of SIZE_MAX leaves the output whole.
ListRun listOf(const std::filesystem::path& file, const std::string& number, bool longest,
               const ListScan& scan, std::size_t room = SIZE_MAX) {
  ListRequest request;
  request.number = number;
  request.wordsFile = file;
  request.longest = longest;
  StringWriter out(room);
  std::ostringstream errors;
  // Little held in memory, so that --longest moves its lines to files as well.
  const int status = runList(request, "/nonexistent", out, errors, 64, scan);
  return {status, out.text(), errors.str()};
}

// The one-core scan: the file read as one stream.
ListRun streamed(const std::filesystem::path& file, const std::string& number, bool longest) {
  return listOf(file, number, longest, ListScan{.workers = 1, .beforeReading = {}});
}

// A scan in chunks of `chunkBytes`, on three threads; `ran` tells whether it was scanned in
// chunks at all.
ListRun chunked(const std::filesystem::path& file, const std::string& number, bool longest,
                std::size_t chunkBytes, bool& ran, const std::function<void()>& change = {},
                std::size_t room = SIZE_MAX) {
  // Cleared first, since only the hook sets it: a run that never calls the hook leaves it false.
  ran = false;
  ListScan scan{.chunkBytes = chunkBytes, .workers = 3, .beforeReading = [&] {
                  ran = true;
                  if (change) change();
                }};
  return listOf(file, number, longest, scan, room);
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before a scan opens it. Binary mode keeps CR, LF and code 26 as given.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct ChunkedCase {
  const char* name;
  std::string bytes;
  const char* number;
};

std::string times(const std::string& text, int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += text;
  return all;
}

// On a telephone keypad C, I, A and O lie on 2, 4, 2 and 6, so CIAO spells 2426, while AB, AC and
// CA each spell 22. The text holding code 0 needs the `s` suffix: a plain literal would end at the
// first one.
const ChunkedCase kChunkedCases[] = {
    {"words on CR LF lines", times("CIAO\r\nAI\r\nBIG\r\nAG\r\nDEF\r\n", 6), "2426"},
    {"commas and empty items", times("AG,BH,,CI,AO ,\r\n\r\n", 5) + "CIAO", "2426"},
    {"quoted items over line ends and commas",
     times("\"CI\r\nAO\",\"A,I\"\r\nCIAO\r\n\"AI\r\n\"\r\n AI\r\n", 4), "2426"},
    {"LF-only lines run together", times("CI\nAO\nBI\nAI,\n", 6), "2426"},
    {"code 0 next to the line ends", times("AI\r\0\nCI\0\r\n\0\0BI\r\n\0CIAO\r\n"s, 4), "2426"},
    {"code 26 ends the data", times("AI\r\nCI\r\n", 5) + "\x1a" + times("BI\r\nCIAO\r\n", 5),
     "2426"},
    {"a CR alone and LFs before a CR", times("AI\rCI\n\rBI\r\r\nCIAO\r\n\n\r\n", 4), "2426"},
    {"blanks, tabs and inner quotes",
     times("  AI  \r\n\tCI\r\n \"BI\" \r\n\"C\"IAO\r\nCIAO \r\n", 4), "2426"},
    {"an item longer than several chunks",
     std::string(300, 'A') + "\r\nAB\r\n" + std::string(200, 'B') + ",AC\r\nCA\r\n", "22"},
    {"no line end at the end", times("CIAO\r\n", 8) + "  AI   ", "2426"},
    {"small letters, nothing fits", times("ciao\r\nbene\r\n", 8), "2426"},
    {"LF alone, nothing fits: the items counted", times("ab\ncd,ef\n", 10), "2426"},
};

class ChunkedScan : public testing::TestWithParam<ChunkedCase> {};

// Every chunk size from the smallest on puts a chunk's edge at every byte of some item.
TEST_P(ChunkedScan, GivesWhatTheStreamGives) {
  const ChunkedCase& c = GetParam();
  TemporaryHome home;
  const std::filesystem::path file = home.path() / "words.txt";
  writeFile(file, c.bytes);
  const ListRun expected = streamed(file, c.number, false);
  for (const std::size_t chunkBytes : {2u, 3u, 4u, 5u, 7u, 11u, 16u, 64u}) {
    // A file must hold at least two whole chunks for the check of `ran` below: the last case has
    // 90 bytes, and 90 / 64 is 1, so it is left out at 64.
    if (c.bytes.size() / chunkBytes < 2) continue;
    bool ran = false;
    EXPECT_EQ(chunked(file, c.number, false, chunkBytes, ran), expected)
        << c.name << ", chunks of " << chunkBytes;
    EXPECT_TRUE(ran) << c.name << ", chunks of " << chunkBytes;
  }
  // --longest reads the file as one stream, for its bounded memory.
  bool ran = false;
  EXPECT_EQ(chunked(file, c.number, true, 2, ran), streamed(file, c.number, true)) << c.name;
  EXPECT_FALSE(ran) << c.name;
}

INSTANTIATE_TEST_SUITE_P(ListScan, ChunkedScan, testing::ValuesIn(kChunkedCases),
                         testing_support::CaseName());

// Files of every byte the item rules know, in random order, against the stream.
TEST(ListScan, RandomFilesGiveWhatTheStreamGives) {
  // The `s` suffix keeps code 0 and the code 26 after it. Blank, CR and LF stand twice among the
  // 18 characters, so each is drawn twice as often as a letter.
  const std::string alphabet = "ABCGHIO  ,\r\n\r\n\"\t\0\x1a"s;
  std::mt19937 random(2027);
  TemporaryHome home;
  const std::filesystem::path file = home.path() / "words.txt";
  for (int round = 0; round < 40; ++round) {
    std::string bytes;
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    // Sizes run from 200 to 2199 bytes, so even chunks of 100 bytes make at least two, as the
    // check of `ran` needs.
    const std::size_t size = 200 + random() % 2000;
    while (bytes.size() < size) {
      const char b = alphabet[pick(random)];
      if (b == '\x1a' && random() % 8 != 0) continue;  // mostly late or none
      bytes += b;
    }
    writeFile(file, bytes);
    const ListRun expected = streamed(file, "2426", false);
    for (const std::size_t chunkBytes : {3u, 17u, 100u}) {
      bool ran = false;
      EXPECT_EQ(chunked(file, "2426", false, chunkBytes, ran), expected)
          << "round " << round << ", chunks of " << chunkBytes;
      EXPECT_TRUE(ran);
    }
  }
}

// The file read as it is when it is read, not as it was when the chunks were planned.
TEST(ListScan, AFileThatShrinksOrGrowsIsReadAsItIsThen) {
  TemporaryHome home;
  const std::filesystem::path file = home.path() / "words.txt";
  // 300 bytes: 15 for the three lines, 20 times. Shrinking to 300 / 3 + 1 = 101 bytes leaves six
  // rounds, then CIAO, AI and the B of BIG, so the file then ends inside a word.
  const std::string words = times("CIAO\r\nAI\r\nBIG\r\n", 20);
  struct Change {
    const char* name;
    std::function<void()> change;
  };
  const Change changes[] = {
      {"shrinks", [&] { std::filesystem::resize_file(file, words.size() / 3 + 1); }},
      {"shrinks to nothing", [&] { std::filesystem::resize_file(file, 0); }},
      {"grows", [&] { std::ofstream(file, std::ios::binary | std::ios::app) << words << "AI"; }},
  };
  for (const Change& c : changes) {
    writeFile(file, words);
    bool ran = false;
    const ListRun listed = chunked(file, "2426", false, 16, ran, c.change);
    ASSERT_TRUE(ran) << c.name;
    // The stream is run second, on the file as the hook left it. Run first, it would list the
    // unchanged file.
    EXPECT_EQ(listed, streamed(file, "2426", false)) << c.name;
  }
}

// Nobody reading any more stops the scan quietly, with what was written a start of the list.
TEST(ListScan, StopsQuietlyWhenNobodyReadsAnyMore) {
  TemporaryHome home;
  const std::filesystem::path file = home.path() / "words.txt";
  writeFile(file, times("CIAO\r\nAI\r\n", 50));
  const ListRun all = streamed(file, "2426", false);
  bool ran = false;
  const ListRun listed = chunked(file, "2426", false, 20, ran, {}, 2);
  ASSERT_TRUE(ran);
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.errors, "");
  EXPECT_FALSE(listed.out.empty());
  // Strictly shorter shows that the output was really cut; the prefix check below shows that
  // nothing was skipped or reordered before the cut.
  EXPECT_LT(listed.out.size(), all.out.size());
  EXPECT_EQ(all.out.substr(0, listed.out.size()), listed.out);
}

}  // namespace
}  // namespace digilex::words
