#include "modes/ordered_output.h"

#include <exception>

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
  turnCame_.wait(lock, [&] { return turn_ == batch || stopped_; });
  if (stopped_) return false;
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
  if (stopped_) return false;
  guarded([&] { return out_.flush(); });
  if (stopped_) turnCame_.notify_all();
  return !stopped_;
}

}  // namespace digilex::words
