#include "batch/input_run.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "modes/mode_error.h"
#include "modes/worker_count.h"

namespace digilex::words {

namespace {

// A batch claims about as many bytes of input as gave kBatchOutput of output in its worker's last
// batches (a buffer of about 64 KB a worker: for the best 10 of numbers of 7 to 14 digits, some
// 220 numbers; for every phrase of the phonecode task's numbers, 128 KB of them, which the share
// of a block cuts to less). The first batch of a worker, knowing nothing yet, claims kFirstBatch.
constexpr std::size_t kBatchOutput = OrderedOutput::kBatchOutput;
constexpr std::size_t kFirstBatch = 4 * 1024;
// The other workers start once a block of the input holds this much.
constexpr std::size_t kLongInput = 16 * 1024;

// What a worker's batches gave, the last ones most: the bytes of input to claim next.
class Appetite {
 public:
  std::size_t wanted() const { return wanted_; }
  void learn(std::size_t input, std::size_t output) {
    input_ = input_ / 2 + static_cast<double>(input);
    output_ = output_ / 2 + static_cast<double>(output);
    const double wanted = output_ < 1 ? 1e18 : kBatchOutput * input_ / output_;
    wanted_ = wanted >= 1e18 ? SIZE_MAX : static_cast<std::size_t>(wanted);
  }

 private:
  double input_ = 0;
  double output_ = 0;
  std::size_t wanted_ = kFirstBatch;
};

// Leaves out the first `skip` bytes of `text` or notes of `notes` (what was written of them
// before), as many as there are.
void leaveOut(std::string& text, std::size_t& skip) {
  const std::size_t count = std::min(skip, text.size());
  text.erase(0, count);
  skip -= count;
}
void leaveOut(Notes& notes, std::size_t& skip) {
  const std::size_t count = std::min(skip, notes.size());
  notes.erase(notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(count));
  skip -= count;
}

// Prints a batch, leaving out what was written of it before it was handed back; false when
// stopped. `produced`: the bytes of text it gave. Running out of memory leaves `batch` saying
// how much of its output was written.
bool printBatch(InputRun::Batch& batch, NumberPrinter& printer, InputRun::Buffers& buffers,
                OrderedOutput& output, Outcome& outcome, std::size_t& produced) {
  const InputBlocks::Stretch& stretch = batch.stretch;
  std::string& text = buffers.text;
  Notes& notes = buffers.notes;
  text.clear();
  notes.clear();
  std::size_t textToSkip = batch.textWritten;
  std::size_t notesToSkip = batch.notesWritten;
  const auto drain = [&] {
    produced += text.size();
    leaveOut(text, textToSkip);
    leaveOut(notes, notesToSkip);
    const std::size_t textSize = text.size();
    const std::size_t notesSize = notes.size();
    // a write that throws has taken nothing; one that returns has taken all or nothing
    const bool goOn = output.write(stretch.turn, text, notes);
    if (text.empty() && notes.empty()) {
      batch.textWritten += textSize;
      batch.notesWritten += notesSize;
    }
    return goOn;
  };
  InputBlocks::Lines lines(stretch);
  std::string_view line;
  bool tooLong = false;
  std::size_t lineNumber = 0;
  while (lines.next(line, tooLong)) {
    ++lineNumber;
    if (!printer.print(line, tooLong, Origin{lineNumber, stretch.turn}, text, notes, outcome,
                       drain)) {
      return false;
    }
  }
  produced += text.size();
  leaveOut(text, textToSkip);
  leaveOut(notes, notesToSkip);
  return output.finish(BatchEnd{stretch.turn, stretch.next, lineNumber, stretch.flush}, text,
                       notes);
}

}  // namespace

Outcome InputRun::run(int input, std::ostream& errors, Turn& turn) {
  input_.emplace(input, turn);
  workers_ = workersToUse();
  bool callerLeft = false;
  try {
    callerLeft = !work(Role::kCaller);
  } catch (...) {
    fail(std::current_exception());
  }
  joinWorkers();
  if ((callerLeft || handedBackCount_ != 0) && !stopped_) {
    // the workers have left: the calling thread prints what is left alone
    try {
      work(Role::kAlone);
    } catch (...) {
      fail(std::current_exception());
    }
  }
  if (failure_) {
    reportFailure(failure_, errors);
    outcome_.error = true;
  }
  turn = input_->turnAfter();
  return outcome_;
}

bool InputRun::work(Role role) {
  Outcome outcome;
  bool done = true;
  try {
    NumberPrinter printer(index_, request_, scores_, ranking_);
    Buffers buffers;
    InputBlocks::Cursor cursor;
    Appetite appetite;
    for (;;) {
      if (stopped_ || output_.stopped()) break;
      std::optional<Batch> batch = takeHandedBack();
      if (!batch) {
        Batch claimed;
        if (!input_->claim(cursor, appetite.wanted(), claimed.stretch)) break;
        batch = std::move(claimed);
      }
      if (role == Role::kCaller) startWorkersIfLong();
      std::size_t produced = 0;
      try {
        if (!printBatch(*batch, printer, buffers, output_, outcome, produced)) {
          stop();
          break;
        }
      } catch (const std::bad_alloc&) {
        if (role == Role::kAlone) throw;
        // fewer workers may find the memory this one could not: they print the batch
        handBack(std::move(*batch));
        done = false;
        break;
      }
      appetite.learn(batch->stretch.end - batch->stretch.begin, produced);
    }
  } catch (const std::bad_alloc&) {
    // no memory for the printer or for a block of the input: the others do the work
    if (role == Role::kAlone) fail(std::current_exception());
    done = false;
  } catch (...) {
    fail(std::current_exception());
  }
  std::lock_guard lock(mutex_);
  outcome_.add(outcome);
  return done;
}

void InputRun::startWorkersIfLong() {
  if (startTried_ || workers_ < 2) return;
  if (input_->lastBlockSize() < kLongInput) return;
  startTried_ = true;
  try {
    threads_.resize(workers_);
  } catch (const std::bad_alloc&) {
    // no room even to hold the threads: the calling thread prints alone
    threads_.clear();
    return;
  }
  startChildrenOf(0);
}

void InputRun::startChildrenOf(unsigned worker) {
  for (unsigned child = 2 * worker + 1; child <= 2 * worker + 2 && child < workers_; ++child) {
    try {
      threads_[child] = std::thread([this, child] {
        startChildrenOf(child);
        work(Role::kStarted);
        joinChildrenOf(child);
      });
      input_->addWorker();
    } catch (const std::system_error&) {
      // the system has no room for another thread: those started do the work
    } catch (const std::bad_alloc&) {
      // the same, for want of memory
    }
  }
}

void InputRun::joinChildrenOf(unsigned worker) {
  for (unsigned child = 2 * worker + 1; child <= 2 * worker + 2 && child < workers_; ++child) {
    if (threads_[child].joinable()) threads_[child].join();
  }
}

std::optional<InputRun::Batch> InputRun::takeHandedBack() {
  if (handedBackCount_.load() == 0) return std::nullopt;
  std::optional<Batch> batch;
  {
    std::lock_guard lock(mutex_);
    if (handedBack_.empty()) return std::nullopt;
    batch = std::move(handedBack_.front());
    handedBack_.pop_front();
    --handedBackCount_;
  }
  output_.retaken();
  return batch;
}

void InputRun::handBack(Batch batch) {
  batch.handedBack = true;
  output_.handBack();
  try {
    std::lock_guard lock(mutex_);
    handedBack_.push_front(std::move(batch));
    ++handedBackCount_;
  } catch (const std::bad_alloc&) {
    fail(std::current_exception());
  }
}

void InputRun::stop() {
  stopped_ = true;
  input_->stop();
}

void InputRun::fail(std::exception_ptr failure) {
  {
    std::lock_guard lock(mutex_);
    if (!failure_) failure_ = std::move(failure);
  }
  stop();
  output_.abandon();
}

void InputRun::joinWorkers() {
  if (!threads_.empty()) joinChildrenOf(0);
  threads_.clear();
}

}  // namespace digilex::words
