#include "batch/ordered_output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace digilex::words {
namespace {

constexpr std::size_t kPiece = OrderedOutput::kPiece;

// The text of batch `turn`: `size` bytes of whole lines that name it, short ones (which run on
// from one piece into the next), or for every third batch longer than two pieces one line.
std::string batchText(std::size_t turn, std::size_t size) {
  std::string text;
  if (size == 0) return text;
  if (size > 2 * kPiece && turn % 3 == 0)
    return std::string(size - 1, static_cast<char>('a' + turn % 26)) + "\n";
  const std::string line = "batch " + std::to_string(turn) + "\n";
  while (text.size() + line.size() <= size) text += line;
  if (text.size() < size) text += std::string(size - text.size() - 1, '.') + "\n";
  return text;
}

// Keeps what is written, and whether every write ended at a line, as the writer is promised.
class LinesWriter final : public TextWriter {
 public:
  bool write(std::string_view text) override {
    if (!text.empty() && text.back() != '\n') cut_ = true;
    text_ += text;
    return true;
  }
  bool flush() override { return true; }
  const std::string& text() const { return text_; }
  bool cut() const { return cut_; }

 private:
  std::string text_;
  bool cut_ = false;
};

// Workers claim turns in order, as they claim the input, and finish them in an order of their
// own: each batch is written once, in the order of the turns, with its messages numbered by the
// lines before it, every write ending at a line, and the output kept for later turns never
// takes more than its room, however large the batches are against it (larger than the whole
// room: written in its turn).
TEST(OrderedOutput, WritesInTurnsWithinItsRoom) {
  const struct {
    const char* name;
    std::size_t room;
    std::vector<std::size_t> sizes;  // the batches' sizes, in turns, round and round
  } cases[] = {
      {"a room of one piece", kPiece, {0, 10, kPiece, kPiece + 1, 3 * kPiece}},
      {"a room of three pieces", 3 * kPiece, {100, 2 * kPiece + 5, kPiece - 1, 4 * kPiece, 0}},
      {"the default room", OrderedOutput::kKeptOutput, {70000, 500, 3 * kPiece, 200000}},
  };
  constexpr std::size_t kBatches = 600;
  constexpr unsigned kThreads = 6;
  for (const auto& run : cases) {
    LinesWriter out;
    std::ostringstream errors;
    OrderedOutput output(out, errors, run.room);
    std::string expectedOut;
    std::string expectedErrors;
    std::vector<BatchEnd> ends(kBatches);
    std::vector<std::string> texts(kBatches);
    std::size_t lines = 0;
    for (std::size_t i = 0; i < kBatches; ++i) {
      texts[i] = batchText(i, run.sizes[i % run.sizes.size()]);
      ends[i] = BatchEnd{10 * i, 10 * (i + 1), 3, false};
      expectedOut += texts[i];
      // the second line of every seventh batch has a message
      if (i % 7 == 0) expectedErrors += "digilex: -: line " + std::to_string(lines + 2) + ": bad\n";
      lines += 3;
    }
    std::atomic<std::size_t> next = 0;
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        std::mt19937 random(t);
        std::string text;
        Notes notes;
        for (std::size_t i = next++; i < kBatches; i = next++) {
          text = texts[i];
          if (i % 7 == 0) notes.push_back(Note{2, text::Message("bad")});
          // finished after a while of its own
          for (auto spin = random() % 2000; spin != 0; --spin) std::this_thread::yield();
          ASSERT_TRUE(output.finish(ends[i], text, notes));
          ASSERT_TRUE(text.empty() && notes.empty());
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_TRUE(output.flush());
    EXPECT_TRUE(out.text() == expectedOut) << run.name << ": the output is not in turns";
    EXPECT_FALSE(out.cut()) << run.name << ": a write ended in the middle of a line";
    EXPECT_EQ(errors.str(), expectedErrors) << run.name;
    EXPECT_EQ(output.turnAfterAll(), 10 * kBatches) << run.name;
    EXPECT_LE(output.mostKept(), run.room) << run.name;
    EXPECT_LE(output.piecesTouched() * kPiece, output.mostKept())
        << run.name << ": pieces written to beyond the most taken at once";
  }
}

// Fails for want of memory at its `failing`-th write (from 1), once.
class FailingOnceWriter final : public TextWriter {
 public:
  explicit FailingOnceWriter(std::size_t failing) : failing_(failing) {}
  bool write(std::string_view text) override {
    if (++writes_ == failing_) throw std::bad_alloc();
    text_ += text;
    return true;
  }
  bool flush() override { return true; }
  const std::string& text() const { return text_; }

 private:
  std::size_t failing_;
  std::size_t writes_ = 0;
  std::string text_;
};

// Batches kept for their turns are written piece by piece, those that follow each other in one
// go: a write that fails for want of memory in the middle of them leaves the one it failed in
// kept with what it wrote, and those after it, and the next flush writes the rest, each byte
// once, the messages numbered by the lines before them.
TEST(OrderedOutput, KeptBatchesWhoseWriteFailsAreWrittenOnceAfter) {
  // the first write is batch 0's own, then the whole lines of batch 1's pieces and batch 2's
  for (std::size_t failing = 2; failing <= 12; ++failing) {
    FailingOnceWriter out(failing);
    std::ostringstream errors;
    OrderedOutput output(out, errors);
    const std::string texts[] = {batchText(0, 50), batchText(1, 3 * kPiece + 10),
                                 batchText(2, kPiece + 1)};
    std::string text = texts[2];
    Notes notes{Note{1, text::Message("bad")}};
    ASSERT_TRUE(output.finish(BatchEnd{2, 3, 4, false}, text, notes));
    text = texts[1];
    ASSERT_TRUE(output.finish(BatchEnd{1, 2, 2, false}, text, notes));
    text = texts[0];
    ASSERT_TRUE(output.finish(BatchEnd{0, 1, 5, false}, text, notes));
    EXPECT_TRUE(output.flush());
    EXPECT_TRUE(out.text() == texts[0] + texts[1] + texts[2]) << "failing at write " << failing;
    EXPECT_EQ(errors.str(), "digilex: -: line 8: bad\n") << "failing at write " << failing;
    EXPECT_EQ(output.turnAfterAll(), 3u);
  }
}

}  // namespace
}  // namespace digilex::words
