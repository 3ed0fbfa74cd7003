/*
 * Plays a scripted run of the console: the builder calls queue items, and reads take them from the
 * front while moving a simulated clock. One mutex guards the queue and the flags through which the
 * program's thread and the test's thread wait for each other.
 */
#include "screen/headless_backend.h"

#include <stdexcept>

namespace digilex::screen {

void HeadlessBackend::add(Item item) {
  const std::lock_guard lock(mutex_);
  script_.push_back(std::move(item));
  changed_.notify_all();
}

void HeadlessBackend::keepWaitingWhenScriptEnds() {
  const std::lock_guard lock(mutex_);
  live_ = true;
}

void HeadlessBackend::waitUntilIdle(const std::atomic<bool>& finished) {
  std::unique_lock lock(mutex_);
  // Idle alone is not enough: after a key is added, the flag stays set until the reading thread
  // wakes, but the script is no longer empty.
  changed_.wait(lock, [&] { return finished.load() || (idle_ && script_.empty()); });
}

void HeadlessBackend::close() {
  const std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

void HeadlessBackend::throwOrWaitForMoreKeys(std::unique_lock<std::mutex>& lock) {
  if (!live_ || closed_) throw ScriptExhausted{};
  idle_ = true;
  changed_.notify_all();
  changed_.wait(lock, [&] { return !script_.empty() || closed_; });
  idle_ = false;
  if (closed_) throw ScriptExhausted{};
}

HeadlessBackend& HeadlessBackend::key(std::string code) {
  add({InputEvent::keyEvent(std::move(code)), std::nullopt});
  return *this;
}

HeadlessBackend& HeadlessBackend::type(std::string_view text) {
  for (char c : text) key(std::string(1, c));
  return *this;
}

HeadlessBackend& HeadlessBackend::keyAt(Millis at, std::string code) {
  add({InputEvent::keyEvent(std::move(code)), at});
  return *this;
}

HeadlessBackend& HeadlessBackend::breakKey(std::optional<Millis> at) {
  add({InputEvent::breakEvent(), at});
  return *this;
}

HeadlessBackend& HeadlessBackend::haltKey(std::optional<Millis> at) {
  add({InputEvent::haltEvent(), at});
  return *this;
}

void HeadlessBackend::readInput(std::optional<Millis> timeout, const std::atomic<bool>& wake,
                                std::vector<InputEvent>& events) {
  std::unique_lock lock(mutex_);
  if (wake.load()) {
    constexpr int kSpinning = 1000;
    // Only untimed reads count here; any read that finds `wake` clear starts the count again.
    if (!timeout && ++readsThatCouldNotWait_ >= kSpinning)
      throw std::logic_error("the console keeps waiting for input on a read that cannot wait");
    return;
  }
  readsThatCouldNotWait_ = 0;
  // Past this line an empty script implies a timeout, which is why it can be dereferenced below.
  if (script_.empty() && !timeout) throwOrWaitForMoreKeys(lock);
  // Keys whose time has come are waiting already.
  while (!script_.empty() && script_.front().at && *script_.front().at <= now_) {
    events.push_back(script_.front().event);
    script_.pop_front();
  }
  if (!events.empty()) return;
  if (script_.empty()) {
    now_ += *timeout;  // a timed wait with nothing to come: the time passes
    return;
  }
  const Item& next = script_.front();
  if (!next.at) {
    if (timeout && *timeout == Millis(0)) return;  // typed only once the program waits
    events.push_back(next.event);
    script_.pop_front();
    return;
  }
  // With the clock at 100 and the next key at 500, a timeout of 300 moves the clock to 400 and
  // gives nothing; a timeout of 400 reaches the key.
  if (timeout && *next.at > now_ + *timeout) {
    now_ += *timeout;
    return;
  }
  now_ = *next.at;
  // Items due at the same moment arrive in one read. An untimed item ends the run, as script order
  // is kept.
  while (!script_.empty() && script_.front().at && *script_.front().at <= now_) {
    events.push_back(script_.front().event);
    script_.pop_front();
  }
}

void HeadlessBackend::present(const TextScreen& screen) {
  ++presentCount_;
  if (onPresent) onPresent(screen);
}

}  // namespace digilex::screen
