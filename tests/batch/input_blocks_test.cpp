/*
 * Runs InputBlocks over inputs whose lines are known beforehand and checks that cutting them into
 * stretches loses, repeats and reorders nothing. Each table entry gives the raw bytes and the
 * lines expected from them; the fixture feeds the bytes through a file or a pipe, and worker
 * threads claim stretches until none is left. The stretches are then put in the order of their
 * turns, checked to join end to end, and their lines strung together for comparison with the
 * entry. The number of workers and the source vary by test, the expectations do not.
 */
#include "batch/input_blocks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/case_names.h"
#include "support/temporary_home.h"

namespace digilex::words {
namespace {

using namespace std::string_literals;

// What a worker saw of one claimed stretch.
struct Claimed {
  Turn turn;
  // One past the stretch's last turn, so it must equal the turn of the stretch that follows.
  Turn next;
  std::vector<std::string> lines;
  // Runs parallel to lines: one flag for each line, pushed together with it.
  std::vector<bool> tooLong;
};

// Claims the whole input with `workers` threads side by side, each with its own cursor and
// its own size of claims: the stretches in the order of their turns.
std::vector<Claimed> claimAll(int fd, Turn firstTurn, unsigned workers, Turn& after) {
  InputBlocks input(fd, firstTurn);
  // The loop starts at 1 because the input counts one worker from the start: four workers take
  // three calls, all made before the first thread runs.
  for (unsigned worker = 1; worker < workers; ++worker) input.addWorker();
  std::mutex mutex;
  std::vector<Claimed> claimed;
  std::vector<std::thread> threads;
  for (unsigned worker = 0; worker < workers; ++worker) {
    threads.emplace_back([&, worker] {
      InputBlocks::Cursor cursor;
      InputBlocks::Stretch stretch;
      // Seeded by the worker's number, so each worker asks for the same sizes in every run; only
      // the interleaving of the threads differs.
      std::mt19937 random(worker);
      while (input.claim(cursor, 1 + random() % 3000, stretch)) {
        Claimed mine{stretch.turn, stretch.next, {}, {}};
        InputBlocks::Lines lines(stretch);
        std::string_view line;
        bool tooLong = false;
        while (lines.next(line, tooLong)) {
          // The view is copied into a string of its own, since the cursor and the stretch end with
          // the thread while the claimed lines are compared later.
          mine.lines.emplace_back(line);
          mine.tooLong.push_back(tooLong);
        }
        // Only the shared vector needs the lock; claiming and splitting run outside it, so that
        // the workers really overlap.
        std::lock_guard lock(mutex);
        claimed.push_back(std::move(mine));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Read after the joins, when no claim can still move it.
  after = input.turnAfter();
  // The threads push their stretches in whatever order they finish, so the order of the input has
  // to be restored by turn.
  std::sort(claimed.begin(), claimed.end(),
            [](const Claimed& a, const Claimed& b) { return a.turn < b.turn; });
  return claimed;
}

struct BlocksCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
  std::vector<bool> tooLong;  // empty: none is
};

// How the input comes: a file, or a pipe written in pieces of random sizes by another thread
// (so that blocks end where a read ended, inside a line too).
enum class Source { kFile, kPipe };

class InputBlocksLines : public testing::TestWithParam<BlocksCase> {
 protected:
  void check(Source source, unsigned workers) {
    const BlocksCase& c = GetParam();
    int fd = -1;
    std::thread writer;
    int pipeFds[2] = {-1, -1};
    if (source == Source::kFile) {
      const std::filesystem::path file = home_.path() / "input";
      // The stream is a temporary, closed at the end of this statement, so the bytes are in the
      // file before it is opened for reading.
      std::ofstream(file, std::ios::binary) << c.bytes;
      fd = ::open(file.c_str(), O_RDONLY);
    } else {
      ASSERT_EQ(::pipe(pipeFds), 0);
      fd = pipeFds[0];
      // A pipe holds only a limited amount, so the writing must go on beside the claims, or a
      // large input would block here. Closing the write end afterwards is what lets the reader see
      // the end of the input.
      writer = std::thread([&c, out = pipeFds[1]] {
        std::mt19937 random(3);
        std::size_t done = 0;
        while (done < c.bytes.size()) {
          const std::size_t piece =
              std::min<std::size_t>(1 + random() % 70000, c.bytes.size() - done);
          const ssize_t count = ::write(out, c.bytes.data() + done, piece);
          if (count <= 0) break;
          // A write may take fewer bytes than it was given; going on from the count keeps the
          // input whole.
          done += static_cast<std::size_t>(count);
        }
        ::close(out);
      });
    }
    ASSERT_GE(fd, 0);
    Turn after = 0;
    const std::vector<Claimed> claimed = claimAll(fd, 7, workers, after);
    if (writer.joinable()) writer.join();
    ::close(fd);

    std::vector<std::string> lines;
    std::vector<bool> tooLong;
    // Starting from 7, not 0, shows that the turns count from the first turn given; for the empty
    // input no stretch moves it, and the turn after must still be 7.
    Turn turn = 7;
    for (const Claimed& stretch : claimed) {
      EXPECT_EQ(stretch.turn, turn) << "the stretches leave a gap or overlap";
      EXPECT_LT(stretch.turn, stretch.next) << "an empty stretch";
      turn = stretch.next;
      lines.insert(lines.end(), stretch.lines.begin(), stretch.lines.end());
      tooLong.insert(tooLong.end(), stretch.tooLong.begin(), stretch.tooLong.end());
    }
    EXPECT_EQ(after, turn) << "the turn after the input is not the one after its last stretch";
    // Compared as a bool so that a failure prints the two counts and not hundreds of thousands of
    // lines.
    EXPECT_TRUE(lines == c.lines) << lines.size() << " lines, " << c.lines.size() << " expected";
    EXPECT_EQ(tooLong, c.tooLong.empty() ? std::vector<bool>(c.lines.size(), false) : c.tooLong);
  }

  testing_support::TemporaryHome home_;
};

TEST_P(InputBlocksLines, AreEachLineOnceInOrderFromAFile) {
  check(Source::kFile, 1);
}
TEST_P(InputBlocksLines, AreEachLineOnceInOrderFromAPipe) {
  check(Source::kPipe, 1);
}
TEST_P(InputBlocksLines, AreEachLineOnceInOrderClaimedSideBySide) {
  check(Source::kFile, 4);
  check(Source::kPipe, 4);
}

// Made of 5s, while the bytes put past the limit are 6s or 7s, so a cut in the wrong place changes
// the text.
const std::string kLongest(InputBlocks::kMaxLine, '5');

// Numbers of 1 to 20 digits, a line each, `count` of them.
BlocksCase manyLines(const char* name, std::size_t count, const std::string& end) {
  BlocksCase c{name, {}, {}, {}};
  std::mt19937 random(5);
  for (std::size_t i = 0; i < count; ++i) {
    std::string line(1 + random() % 20, '0');
    for (char& digit : line) digit = static_cast<char>('0' + random() % 10);
    // The line end goes into the bytes alone, as the expected lines are held without it.
    c.bytes += line + end;
    c.lines.push_back(line);
  }
  return c;
}

// A CR counts as part of the line end only right before an LF or the end of the input: "1\n22\r"
// gives 1 and 22, but "1\r2\n" stays one line. A line of exactly kMaxLine bytes passes unflagged,
// its CR not counted; with one byte more it is cut to kMaxLine and flagged, and the next line must
// still come out whole.
INSTANTIATE_TEST_SUITE_P(
    Table, InputBlocksLines,
    testing::Values(
        BlocksCase{"LF", "1\n22\n", {"1", "22"}, {}},
        BlocksCase{"CR LF", "1\r\n22\r\n", {"1", "22"}, {}},
        BlocksCase{"last line without LF", "1\n22", {"1", "22"}, {}},
        BlocksCase{"last line a CR without LF", "1\n22\r", {"1", "22"}, {}},
        BlocksCase{"empty lines kept", "\n\r\n\n", {"", "", ""}, {}},
        BlocksCase{"nothing", "", {}, {}}, BlocksCase{"a CR inside stays", "1\r2\n", {"1\r2"}, {}},
        BlocksCase{"NUL bytes kept",
                   "1\0"s
                   "2\n3\n",
                   {"1\0"s
                    "2",
                    "3"},
                   {}},
        BlocksCase{"the longest line", kLongest + "\n9\n", {kLongest, "9"}, {}},
        BlocksCase{"the longest line, CR LF", kLongest + "\r\n9\n", {kLongest, "9"}, {}},
        BlocksCase{"the longest line, the last, CR", kLongest + "\r", {kLongest}, {}},
        BlocksCase{
            "one byte too long, CR LF", kLongest + "6\r\n9\n", {kLongest, "9"}, {true, false}},
        BlocksCase{"one byte too long, the last", kLongest + "6", {kLongest}, {true}},
        BlocksCase{"a line too long is cut", kLongest + "666\n9\n", {kLongest, "9"}, {true, false}},
        BlocksCase{
            "a line longer than a block, cut at a CR",
            "1\n" + kLongest + "\r" + std::string(3 * InputBlocks::kBlockBytes, '7') + "\n2\n",
            {"1", kLongest, "2"},
            {false, true, false}},
        BlocksCase{"a 10 MB line, the last, without LF",
                   "1\n" + std::string(10'000'000, '7'),
                   {"1", std::string(InputBlocks::kMaxLine, '7')},
                   {false, true}},
        BlocksCase{"a 10 MB line in the middle",
                   "1\n" + std::string(10'000'000, '7') + "\r\n2\n",
                   {"1", std::string(InputBlocks::kMaxLine, '7'), "2"},
                   {false, true, false}},
        BlocksCase{"empty lines across blocks",
                   std::string(300'000, '\n') + "42\n",
                   [] {
                     std::vector<std::string> lines(300'000);
                     lines.push_back("42");
                     return lines;
                   }(),
                   {}},
        manyLines("numbers over many blocks", 400'000, "\n"),
        manyLines("numbers over many blocks, CR LF", 300'000, "\r\n")),
    testing_support::CaseName());

}  // namespace
}  // namespace digilex::words
