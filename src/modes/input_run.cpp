#include "modes/input_run.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "modes/mode_error.h"
#include "modes/worker_count.h"
#include "phrases/phrase_numbers.h"

namespace digilex::words {

namespace {

// A batch of numbers handed to a worker: about this many bytes of input or lines, and for the
// best phrases of each, about this many phrases (a buffer of about 80 KB a worker: 256 numbers
// of the best 10).
constexpr std::size_t kBatchBytes = 16 * 1024;
constexpr std::size_t kBatchLines = 512;
constexpr std::size_t kBatchPhrases = 2560;
constexpr std::size_t kLeastBatchLines = 16;
// Leaves out the first `skip` bytes of `text` (what was written of it before), as many as it has.
void leaveOut(std::string& text, std::size_t& skip) {
  const std::size_t count = std::min(skip, text.size());
  text.erase(0, count);
  skip -= count;
}

// Prints a batch, its turn `batch.index`, leaving out what was written of it before it was
// handed back; false when stopped. Running out of memory leaves `batch` saying how much of its
// output was written.
bool printBatch(Batch& batch, NumberPrinter& printer, InputRun::Buffers& buffers,
                OrderedOutput& output, Outcome& outcome) {
  std::string& text = buffers.text;
  std::string& messages = buffers.messages;
  text.clear();
  messages.clear();
  std::size_t textToSkip = batch.textWritten;
  std::size_t messagesToSkip = batch.messagesWritten;
  const auto drain = [&] {
    leaveOut(text, textToSkip);
    leaveOut(messages, messagesToSkip);
    const std::size_t textSize = text.size();
    const std::size_t messagesSize = messages.size();
    bool goOn = true;
    try {
      goOn = output.write(batch.index, text, messages);
    } catch (const std::bad_alloc&) {
      if (messages.empty()) batch.messagesWritten += messagesSize;
      throw;
    }
    if (messages.empty()) batch.messagesWritten += messagesSize;
    if (text.empty()) batch.textWritten += textSize;
    return goOn;
  };
  for (const Batch::Line& line : batch.lines) {
    const std::string_view number = std::string_view(batch.bytes).substr(line.offset, line.length);
    if (!printer.print(number, line.tooLong, Origin{line.number, batch.index}, text, messages,
                       outcome, drain)) {
      return false;
    }
  }
  leaveOut(text, textToSkip);
  leaveOut(messages, messagesToSkip);
  return output.finish(batch.index, text, messages, batch.flush);
}

// Fills `batch` with lines; false when the input has ended.
bool fillBatch(LineReader& lines, std::size_t& lineNumber, std::size_t batchLines, Batch& batch) {
  std::string_view line;
  bool tooLong = false;
  while (batch.lines.size() < batchLines && batch.bytes.size() < kBatchBytes) {
    if (!batch.lines.empty() && !lines.lineAtHand()) {
      batch.flush = true;
      return true;
    }
    if (!lines.next(line, tooLong)) return false;
    ++lineNumber;
    batch.lines.push_back({batch.bytes.size(), line.size(), lineNumber, tooLong});
    batch.bytes.append(line);
  }
  return true;
}

// The lines of a batch for `request`.
std::size_t batchLinesFor(const PhrasesRequest& request) {
  if (request.listing != PhraseListing::kBest || request.rank) return kBatchLines;
  return std::clamp(kBatchPhrases / std::max<std::size_t>(request.top, 1), kLeastBatchLines,
                    kBatchLines);
}

}  // namespace

Outcome InputRun::run(int input, std::ostream& errors, std::size_t& turn) {
  LineReader lines(input, kLongestNumberLine, "reading the numbers");
  std::size_t lineNumber = 0;
  std::size_t& batchIndex = turn;
  const std::size_t batchLines = batchLinesFor(request_);
  try {
    NumberPrinter printer(index_, request_, scores_, ranking_);
    Buffers buffers;
    const unsigned workers = workersToUse();
    bool workersFailed = false;
    for (;;) {
      Batch batch;
      batch.index = batchIndex++;
      const bool more = fillBatch(lines, lineNumber, batchLines, batch);
      if (workers != 0 && more && threads_.empty() && !workersFailed) {
        workersFailed = !start(workers);
      }
      const Handed handed = threads_.empty() ? Handed::kNoWorkers : hand(batch);
      if (handed == Handed::kNoWorkers) {
        if (!printQueued(printer, buffers) ||
            !printBatch(batch, printer, buffers, output_, outcome_) || !more) {
          break;
        }
      } else if (handed == Handed::kStopped || !more) {
        break;
      }
    }
    finish();
    printQueued(printer, buffers);
  } catch (...) {
    fail(std::current_exception());
  }
  finish();
  if (failure_) {
    reportFailure(failure_, errors);
    outcome_.error = true;
  }
  return outcome_;
}

bool InputRun::start(unsigned workers) {
  try {
    threads_.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) {
      {
        std::lock_guard lock(mutex_);
        ++running_;
      }
      try {
        threads_.emplace_back([this] { work(); });
      } catch (...) {
        std::lock_guard lock(mutex_);
        --running_;
        throw;
      }
    }
  } catch (const std::system_error&) {
    // the system has no room for another thread: those started do the work
  } catch (const std::bad_alloc&) {
    // the same, for want of memory
  }
  return !threads_.empty();
}

InputRun::Handed InputRun::hand(Batch& batch) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queue_.size() < 2 * running_ || running_ == 0 || stopped_; });
  if (stopped_) return Handed::kStopped;
  if (running_ == 0) return Handed::kNoWorkers;
  queue_.push_back(std::move(batch));
  changed_.notify_all();
  return Handed::kQueued;
}

void InputRun::work() {
  Outcome outcome;
  try {
    NumberPrinter printer(index_, request_, scores_, ranking_);
    Buffers buffers;
    while (std::optional<Batch> batch = take()) {
      try {
        if (!printBatch(*batch, printer, buffers, output_, outcome)) {
          stop();
          break;
        }
      } catch (const std::bad_alloc&) {
        // fewer workers may find the memory this one could not: they print the batch
        handBack(std::move(*batch));
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    // no memory for the printer: the others do the work
  } catch (...) {
    fail(std::current_exception());
  }
  std::lock_guard lock(mutex_);
  outcome_.add(outcome);
  --running_;
  changed_.notify_all();
}

void InputRun::handBack(Batch batch) {
  batch.handedBack = true;
  output_.handBack();
  try {
    std::lock_guard lock(mutex_);
    queue_.push_front(std::move(batch));
    changed_.notify_all();
  } catch (const std::bad_alloc&) {
    fail(std::current_exception());
  }
}

bool InputRun::printQueued(NumberPrinter& printer, Buffers& buffers) {
  for (;;) {
    std::optional<Batch> batch;
    {
      std::lock_guard lock(mutex_);
      if (stopped_ || queue_.empty()) return !stopped_;
      batch = std::move(queue_.front());
      queue_.pop_front();
    }
    if (batch->handedBack) output_.retaken();
    if (!printBatch(*batch, printer, buffers, output_, outcome_)) return false;
  }
}

std::optional<Batch> InputRun::take() {
  std::optional<Batch> batch;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !queue_.empty() || ended_ || stopped_; });
    if (stopped_ || queue_.empty()) return std::nullopt;
    batch = std::move(queue_.front());
    queue_.pop_front();
    changed_.notify_all();
  }
  if (batch->handedBack) output_.retaken();
  return batch;
}

void InputRun::stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

void InputRun::fail(std::exception_ptr failure) {
  {
    std::lock_guard lock(mutex_);
    if (!failure_) failure_ = std::move(failure);
    stopped_ = true;
    changed_.notify_all();
  }
  output_.abandon();
}

void InputRun::finish() {
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

}  // namespace digilex::words
