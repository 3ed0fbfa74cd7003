#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "batch/input_blocks.h"
#include "batch/number_printer.h"
#include "batch/ordered_output.h"
#include "batch/phrases_command.h"
#include "phrases/digit_index.h"

namespace digilex::words {

// The numbers of standard input, in batches printed side by side by workers when the input is
// long and there is more than one processor: the calling thread is one of them, and starts the
// others once a block of the input is long. Each worker claims its batches from the input
// itself (InputBlocks), about as many bytes as give kBatchOutput of output by what its last
// batches gave, and the output writes them in input order (OrderedOutput). A worker that runs
// out of memory hands its batch back and leaves: the others go on, down to the calling thread
// alone, which then reports running out of memory.
class InputRun {
 public:
  InputRun(const DigitIndex& index, const PhrasesRequest& request, const PhraseScores* scores,
           NumberRanking* ranking, OrderedOutput& output)
      : index_(index), request_(request), scores_(scores), ranking_(ranking), output_(output) {}

  // `turn`: the output's turn of the input's first byte; afterwards the one after its last. A
  // failure of the input or of a worker ends the run, said to `errors` as the modes say their
  // errors.
  Outcome run(int input, std::ostream& errors, Turn& turn);

  // What a thread prints its batches' output into, kept from batch to batch so that their room
  // is not made again for each.
  struct Buffers {
    std::string text;
    Notes notes;
  };
  // A claimed stretch of the input, and what was written of it before it was handed back.
  struct Batch {
    InputBlocks::Stretch stretch;
    bool handedBack = false;
    std::size_t textWritten = 0;
    std::size_t notesWritten = 0;
  };

 private:
  // Who runs a worker's loop: a thread started for it, the calling thread beside them, or the
  // calling thread once no other is left (whose running out of memory ends the run).
  enum class Role { kStarted, kCaller, kAlone };
  // Prints batches until the input ends or the run stops, or until it runs out of memory (then
  // false: it left, its batch handed back).
  bool work(Role role);
  // Starts the other workers when the input is long, once. They are started as a tree, each
  // starting two more before it works (startChildrenOf), so that starting them all takes about
  // as long as a few starts: one thread starting every other took as long as all of them, which
  // on a busy machine, each start waiting for a processor, was a fifth of a batch. Each joins
  // those it started (joinChildrenOf), the calling thread its own two.
  void startWorkersIfLong();
  void startChildrenOf(unsigned worker);
  void joinChildrenOf(unsigned worker);
  // The batch handed back first, when there is one.
  std::optional<Batch> takeHandedBack();
  // Queues a batch again, for the workers left or the calling thread.
  void handBack(Batch batch);
  // Stops the run: nobody reads any more.
  void stop();
  // Keeps the first failure of a worker and stops the run.
  void fail(std::exception_ptr failure);
  void joinWorkers();

  const DigitIndex& index_;
  const PhrasesRequest& request_;
  const PhraseScores* scores_;
  NumberRanking* ranking_;
  OrderedOutput& output_;
  std::optional<InputBlocks> input_;
  unsigned workers_ = 0;  // the workers to start (the calling thread one of them)
  bool startTried_ = false;
  // The started workers' threads, by their place in the tree (0, the calling thread's, empty);
  // each written and joined only by the worker that started it.
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  std::deque<Batch> handedBack_;
  std::atomic<std::size_t> handedBackCount_ = 0;
  std::atomic<bool> stopped_ = false;
  std::exception_ptr failure_;
  Outcome outcome_;
};

}  // namespace digilex::words
