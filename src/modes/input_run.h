#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "modes/number_printer.h"
#include "modes/ordered_output.h"
#include "modes/phrases_command.h"
#include "phrases/digit_index.h"

namespace digilex::words {

// A batch of lines of standard input.
struct Batch {
  std::size_t index = 0;
  std::string bytes;
  struct Line {
    std::size_t offset, length, number;
    bool tooLong;
  };
  std::vector<Line> lines;
  // The input had no more lines at hand: the output is flushed once the batch is written, so
  // that a person typing numbers sees each one's phrases.
  bool flush = false;
  // A worker that could not finish the batch handed it back, having written this much of its
  // text and messages: left out when it is printed again.
  bool handedBack = false;
  std::size_t textWritten = 0;
  std::size_t messagesWritten = 0;
};

// The numbers of standard input, in batches printed by workers side by side when the input is
// long and there is more than one processor. A worker that runs out of memory hands its batch
// back and leaves: the others go on, down to the reading thread alone.
class InputRun {
 public:
  InputRun(const DigitIndex& index, const PhrasesRequest& request, const PhraseScores* scores,
           NumberRanking* ranking, OrderedOutput& output)
      : index_(index), request_(request), scores_(scores), ranking_(ranking), output_(output) {}

  // `turn`: the output's turn of the first batch; afterwards the one after the last. A failure
  // of the input or of a worker ends the run, said to `errors` as the modes say their errors.
  Outcome run(int input, std::ostream& errors, std::size_t& turn);

  // What a thread prints its batches' output into, kept from batch to batch so that their room
  // is not made again for each.
  struct Buffers {
    std::string text;
    std::string messages;
  };

 private:
  // Starts up to `workers` workers, as many as the system lets start; false when none.
  bool start(unsigned workers);
  enum class Handed { kQueued, kStopped, kNoWorkers };
  // Queues a batch for the workers (taking it), waiting while enough are queued; kNoWorkers
  // (leaving it) once every worker has left.
  Handed hand(Batch& batch);
  // A worker: prints the batches queued until the input ends or the run stops, or until it
  // runs out of memory.
  void work();
  // Queues a batch again at the front, for the workers left or the reading thread.
  void handBack(Batch batch);
  // Prints the batches left queued by the workers that left; false when stopped.
  bool printQueued(NumberPrinter& printer, Buffers& buffers);
  // The next batch queued, waiting for one; none when the input has ended or the run stopped.
  std::optional<Batch> take();
  // Stops the run: nobody reads any more.
  void stop();
  // Keeps the first failure of a worker and stops the run.
  void fail(std::exception_ptr failure);
  void finish();

  const DigitIndex& index_;
  const PhrasesRequest& request_;
  const PhraseScores* scores_;
  NumberRanking* ranking_;
  OrderedOutput& output_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> queue_;
  bool ended_ = false;
  bool stopped_ = false;
  // The workers started that have not left.
  std::size_t running_ = 0;
  std::exception_ptr failure_;
  Outcome outcome_;
};

}  // namespace digilex::words
