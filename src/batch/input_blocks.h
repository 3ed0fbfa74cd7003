#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "batch/ordered_output.h"
#include "phrases/phrase_numbers.h"

namespace digilex::words {

// The lines of a file descriptor (standard input), read in blocks of whole lines that workers
// claim stretch by stretch: a claim moves the block's claimed offset on with one atomic
// exchange, so that no worker waits for another to take its input. Whoever finds every block
// claimed reads the next one (one at a time: the read turn); a worker that claims the second
// half of a block reads the next one ahead when the input has it at hand, so that the others
// find it there. A block is read while more is at hand without waiting, up to kBlockBytes;
// when the input has nothing more at hand (a person typing), the block ends there and the
// output is flushed after it, so that each answer is seen before the next number is typed.
//
// A claimed stretch holds the lines that start in it: its worker finds their starts and ends
// itself. Its turns in the output are the offsets of its bytes in the input (after `firstTurn`),
// so the stretches of all workers tile the turns without a gap.
//
// The lines are LineReader's (the numbers' limit, kLongestNumberLine): LF ends a line, a CR before
// it is dropped, the last line may have no LF. A line longer than kMaxLine bytes (not counting the
// CR) is given as its first kMaxLine bytes with `tooLong` set; a line longer than a block is kept
// only that far, the rest of it skipped unread into memory.
class InputBlocks {
 public:
  static constexpr std::size_t kMaxLine = kLongestNumberLine;
  static constexpr std::size_t kBlockBytes = 256 * 1024;

  struct Block;
  // A claimed stretch of a block.
  struct Stretch {
    std::shared_ptr<const Block> block;
    std::size_t begin = 0;  // the claimed bytes of the block: its lines are those that start here
    std::size_t end = 0;
    Turn turn = 0;  // the output's turns of the stretch: [turn, next)
    Turn next = 0;
    bool flush = false;  // the input had nothing more at hand after it
  };
  // Where a worker is in the input: the block it claims from.
  class Cursor {
   private:
    friend class InputBlocks;
    std::shared_ptr<Block> block;
  };
  ~InputBlocks();

  InputBlocks(int fd, Turn firstTurn);
  InputBlocks(const InputBlocks&) = delete;
  InputBlocks& operator=(const InputBlocks&) = delete;

  // One more worker claims side by side with those before (one at first): a block is claimed in
  // pieces of at most its share for each, so that all of them find work in it (the next block
  // is read ahead meanwhile). Half that share made twice the batches, and the output's lock
  // taken twice as often, for a twentieth more processor time in all.
  void addWorker() { ++workers_; }

  // Claims the next stretch from `cursor`, about `wanted` bytes (less when the block holds less
  // or has to be shared): reads the next block or waits for it when every one is claimed. False
  // once the input has ended (or stop was called). Throws std::system_error when the read fails
  // (then every worker's claim gives false) and std::bad_alloc when a block cannot be made.
  bool claim(Cursor& cursor, std::size_t wanted, Stretch& stretch);

  // Whether the input has been read to its end (every block is there, claimed or not).
  bool ended();
  // The turn after the whole input: valid once claim has given false.
  Turn turnAfter();
  // The bytes of the last block read, for the choice of starting workers.
  std::size_t lastBlockSize();
  // Ends the claims: the run stops.
  void stop();

  // Gives the lines of a stretch, one after another.
  class Lines {
   public:
    explicit Lines(const Stretch& stretch);
    // The next line (valid while the stretch is); false after the last.
    bool next(std::string_view& line, bool& tooLong);

   private:
    const char* data_;
    std::size_t size_;
    std::size_t at_;
    std::size_t end_;
  };

 private:
  // Reads the next block and puts it after the last; the read turn is this thread's.
  void readBlock();
  // Takes the read turn and reads when nobody does, the input is not at its end and has bytes
  // at hand.
  void readAheadIfAtHand();
  // Reads with the read turn taken (`lock` held, let go while reading).
  void readWithTurn(std::unique_lock<std::mutex>& lock);
  // Whether the input has bytes at hand: a read would not wait.
  bool atHand() const;
  // Skips the rest of a line too long for a block, up to its LF (what follows it is carried to
  // the next block) or the end of the input.
  void skipRestOfLine();
  // A block's room: one kept from a block that has gone, or a new one.
  std::unique_ptr<char[]> room(std::size_t size);
  // Keeps the room of a block that has gone for the next (at most kSpareRooms), so that the
  // threads that read do not each leave a block's room in their allocator's pool.
  void giveBack(std::unique_ptr<char[]> data, std::size_t size);
  static constexpr std::size_t kSpareRooms = 2;

  int fd_;
  std::atomic<unsigned> workers_ = 1;

  std::mutex spareMutex_;
  std::vector<std::unique_ptr<char[]>> spare_;

  std::mutex mutex_;
  std::condition_variable changed_;
  // The blocks read and not yet claimed whole, oldest first: where a cursor goes on. A block
  // claimed whole is held only by the stretches of it still printed (and by cursors).
  std::deque<std::shared_ptr<Block>> open_;
  std::atomic<std::size_t> blocksRead_ = 0;
  Turn nextTurn_;             // the turn of the byte after the last block read
  std::size_t lastSize_ = 0;  // the bytes of the last block read
  // A thread has the read turn (set and cleared with the lock held; read without it by those
  // that would read ahead).
  std::atomic<bool> reading_ = false;
  bool ended_ = false;  // every block has been read, or the reading failed
  bool stopped_ = false;
  // Only the thread with the read turn uses these: the start of a line read after the last
  // block, and whether the input's end was met.
  std::string carried_;
  bool atEnd_ = false;
};

// A block of whole lines of the input.
struct InputBlocks::Block {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::size_t room = 0;     // the bytes `data` holds
  std::size_t number = 0;   // the blocks read before it
  Turn turn = 0;            // the turn of its first byte
  bool flushAfter = false;  // the input had nothing more at hand after it
  std::atomic<std::size_t> claimed = 0;
};

}  // namespace digilex::words
