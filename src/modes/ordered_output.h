#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>

#include "modes/text_writer.h"

namespace digilex::words {

// The output of the numbers in their order, from one or more workers: a batch writes when its
// turn has come, the turns in batch order.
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
  // Writes out what the writer holds; false once nobody reads any more.
  bool flush();

 private:
  // Runs a write or a flush of the writer (the lock held): nobody reading any more, or a
  // failure (said once), stops the output.
  template <typename Write>
  void guarded(const Write& write);

  TextWriter& out_;
  std::ostream& errors_;
  std::mutex mutex_;
  std::condition_variable turnCame_;
  std::size_t turn_ = 0;
  bool stopped_ = false;
  bool failed_ = false;
};

}  // namespace digilex::words
