#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>

#include "modes/text_writer.h"

namespace digilex::words {

// The output of the numbers in their order, from one or more workers: a batch writes when its
// turn has come, the turns in batch order. A batch finished before its turn is kept for it, so
// that its worker goes on with another; the output kept is bounded (kKeptOutput).
class OrderedOutput {
 public:
  OrderedOutput(TextWriter& out, std::ostream& errors) : out_(out), errors_(errors) {}

  // Waits for batch `batch`'s turn, then writes `text` and `messages` (and empties them).
  // False once nobody reads any more.
  bool write(std::size_t batch, std::string& text, std::string& messages);

  // Ends batch `batch`'s turn (after its last write).
  void endTurn(std::size_t batch);

  // The turn that comes next: once every batch has ended, the one after them all.
  std::size_t turnAfterAll() {
    std::lock_guard lock(mutex_);
    return turn_;
  }

  // Stops the output for good: a worker failed, and the turns after its batch will never come.
  void abandon();

  bool stopped();
  bool failed();
  // Writes out what the writer holds (and the batches kept whose turn has come); false once
  // nobody reads any more.
  bool flush();

  // Ends batch `batch` with its last output (`text`, `messages`, emptied), flushed after it
  // when `flush`: written now when its turn has come, else kept for its turn, waiting while
  // the output kept is full. Nothing is taken when it throws. False once nobody reads any more.
  bool finish(std::size_t batch, std::string& text, std::string& messages, bool flush);

  // A batch was handed back unfinished by a worker that could not go on: until it is taken
  // again (retaken), nobody waits for a turn or for room, so that the workers left take it.
  void handBack();
  void retaken();

 private:
  // Runs a write or a flush of the writer (the lock held): nobody reading any more, or a
  // failure (said once), stops the output.
  template <typename Write>
  void guarded(const Write& write);
  // Writes a batch's text, then its messages, then flushes when `flush` (the lock held): a
  // write that throws has taken nothing.
  void writeBatch(const std::string& text, const std::string& messages, bool flush);
  // Writes the batches kept, as long as the next one's turn has come (the lock held).
  void writeKept();

  // The output of a batch finished before its turn.
  struct Kept {
    Kept(std::string&& keptText, std::string&& keptMessages, bool flushAfter)
        : text(std::move(keptText)),
          messages(std::move(keptMessages)),
          flush(flushAfter),
          held(text.capacity() + messages.capacity()) {}
    std::string text;
    std::string messages;
    bool flush;
    std::size_t held;  // the memory its texts hold, room to grow included
  };
  // Batches finished before their turn wait while the output kept holds this much memory or
  // more.
  static constexpr std::size_t kKeptOutput = 2 * 1024 * 1024;

  TextWriter& out_;
  std::ostream& errors_;
  std::mutex mutex_;
  std::condition_variable turnCame_;
  std::size_t turn_ = 0;
  bool stopped_ = false;
  bool failed_ = false;
  std::map<std::size_t, Kept> kept_;
  std::size_t keptBytes_ = 0;
  // Batches handed back and not yet taken again.
  std::size_t handedBack_ = 0;
};

}  // namespace digilex::words
