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

// A batch of numbers handed to a worker: about this many bytes of input or lines.
constexpr std::size_t kBatchBytes = 64 * 1024;
constexpr std::size_t kBatchLines = 2048;
// Prints a batch, its turn `batch.index`; false when stopped.
bool printBatch(const Batch& batch, NumberPrinter& printer, OrderedOutput& output,
                Outcome& outcome) {
  std::string text;
  std::string messages;
  const auto drain = [&] { return output.write(batch.index, text, messages); };
  bool goOn = true;
  for (const Batch::Line& line : batch.lines) {
    const std::string_view number = std::string_view(batch.bytes).substr(line.offset, line.length);
    if (!printer.print(number, line.tooLong, Origin{line.number, batch.index}, text, messages,
                       outcome, drain)) {
      goOn = false;
      break;
    }
  }
  if (goOn) goOn = output.write(batch.index, text, messages);
  if (goOn && batch.flush) goOn = output.flush();
  output.endTurn(batch.index);
  return goOn;
}

// Fills `batch` with lines; false when the input has ended.
bool fillBatch(LineReader& lines, std::size_t& lineNumber, Batch& batch) {
  std::string_view line;
  bool tooLong = false;
  while (batch.lines.size() < kBatchLines && batch.bytes.size() < kBatchBytes) {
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

}  // namespace

Outcome InputRun::run(int input, std::ostream& errors, std::size_t& turn) {
  LineReader lines(input);
  std::size_t lineNumber = 0;
  std::size_t& batchIndex = turn;
  try {
    NumberPrinter printer(index_, request_, scores_, ranking_);
    const unsigned workers = workersToUse();
    bool workersFailed = false;
    for (;;) {
      Batch batch;
      batch.index = batchIndex++;
      const bool more = fillBatch(lines, lineNumber, batch);
      if (workers != 0 && more && threads_.empty() && !workersFailed) {
        workersFailed = !start(workers);
      }
      if (threads_.empty()) {
        if (!printBatch(batch, printer, output_, outcome_) || !more) break;
      } else {
        if (!hand(std::move(batch)) || !more) break;
      }
    }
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
    for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // the system has no room for another thread: those started do the work
  } catch (const std::bad_alloc&) {
    // the same, for want of memory
  }
  return !threads_.empty();
}

bool InputRun::hand(Batch batch) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queue_.size() < 2 * threads_.size() || stopped_; });
  if (stopped_) return false;
  queue_.push_back(std::move(batch));
  changed_.notify_all();
  return true;
}

void InputRun::work() {
  Outcome outcome;
  try {
    NumberPrinter printer(index_, request_, scores_, ranking_);
    while (std::optional<Batch> batch = take()) {
      if (!printBatch(*batch, printer, output_, outcome)) {
        stop();
        break;
      }
    }
  } catch (...) {
    fail(std::current_exception());
  }
  std::lock_guard lock(mutex_);
  outcome_.add(outcome);
}

std::optional<Batch> InputRun::take() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !queue_.empty() || ended_ || stopped_; });
  if (stopped_ || queue_.empty()) return std::nullopt;
  Batch batch = std::move(queue_.front());
  queue_.pop_front();
  changed_.notify_all();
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
