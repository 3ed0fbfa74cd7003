#include "modes/ordered_output.h"

#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "modes/mode_error.h"

namespace digilex::words {

template <typename Write>
void OrderedOutput::guarded(const Write& write) {
  try {
    if (!write()) stopped_ = true;
  } catch (const WriteError&) {
    reportError(modeErrorOf(std::current_exception()), errors_);
    failed_ = true;
    stopped_ = true;
  }
}

bool OrderedOutput::write(std::size_t batch, std::string& text, std::string& messages) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopped_) return false;
    writeKept();
    if (turn_ == batch) break;
    // the batch whose turn it is may be the one handed back: keep the text and go on
    if (handedBack_ != 0) return true;
    turnCame_.wait(lock);
  }
  if (!messages.empty()) {
    errors_ << messages;
    messages.clear();
  }
  if (!text.empty()) {
    guarded([&] { return out_.write(text); });
    text.clear();
  }
  if (stopped_) turnCame_.notify_all();
  return !stopped_;
}

void OrderedOutput::endTurn(std::size_t batch) {
  std::lock_guard lock(mutex_);
  if (turn_ == batch) ++turn_;
  writeKept();
  turnCame_.notify_all();
}

void OrderedOutput::abandon() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  turnCame_.notify_all();
}

bool OrderedOutput::stopped() {
  std::lock_guard lock(mutex_);
  return stopped_;
}

bool OrderedOutput::failed() {
  std::lock_guard lock(mutex_);
  return failed_;
}

bool OrderedOutput::flush() {
  std::lock_guard lock(mutex_);
  writeKept();
  if (stopped_) return false;
  guarded([&] { return out_.flush(); });
  if (stopped_) turnCame_.notify_all();
  return !stopped_;
}

bool OrderedOutput::finish(std::size_t batch, std::string& text, std::string& messages,
                           bool flush) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopped_) return false;
    writeKept();
    if (turn_ == batch || keptBytes_ < kKeptOutput || handedBack_ != 0) break;
    turnCame_.wait(lock);
  }
  if (turn_ == batch) {
    // Written from the worker's own buffers, which it keeps for its next batch.
    writeBatch(text, messages, flush);
    ++turn_;
  } else {
    // Kept in texts of their own size: the worker's buffers, with their room, stay its own.
    // They are copied without the lock, which the other workers wait for, but counted before,
    // so that those do not all find room at once.
    const std::size_t counted = text.size() + messages.size();
    keptBytes_ += counted;
    lock.unlock();
    std::optional<Kept> copy;
    try {
      copy.emplace(std::string(text), std::string(messages), flush);
    } catch (...) {
      lock.lock();
      keptBytes_ -= counted;
      throw;
    }
    lock.lock();
    keptBytes_ -= counted;
    if (stopped_) return false;
    const auto [kept, added] = kept_.try_emplace(batch, std::move(*copy));
    if (added) keptBytes_ += kept->second.held;
  }
  text.clear();
  messages.clear();
  try {
    writeKept();
  } catch (const std::bad_alloc&) {
    // the batch is kept: the next to finish, to wait for a turn or to flush writes it
  }
  turnCame_.notify_all();
  return !stopped_;
}

void OrderedOutput::writeBatch(const std::string& text, const std::string& messages, bool flush) {
  if (!text.empty()) guarded([&] { return out_.write(text); });
  if (!messages.empty()) errors_ << messages;
  if (flush && !stopped_) guarded([&] { return out_.flush(); });
}

void OrderedOutput::writeKept() {
  for (auto next = kept_.find(turn_); next != kept_.end() && !stopped_; next = kept_.find(turn_)) {
    Kept& kept = next->second;
    // a write that throws takes nothing: the batch stays kept for the next try
    writeBatch(kept.text, kept.messages, kept.flush);
    keptBytes_ -= kept.held;
    kept_.erase(next);
    ++turn_;
    turnCame_.notify_all();
  }
}

void OrderedOutput::handBack() {
  std::lock_guard lock(mutex_);
  ++handedBack_;
  turnCame_.notify_all();
}

void OrderedOutput::retaken() {
  std::lock_guard lock(mutex_);
  --handedBack_;
}

}  // namespace digilex::words
