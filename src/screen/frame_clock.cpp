/*
 * Calls a callback from its own thread once per period until paused or destroyed. Two flags under
 * one mutex tell each side what the other is doing, and one condition variable signals both.
 */
#include "screen/frame_clock.h"

#include <utility>

namespace digilex::screen {

FrameClock::FrameClock(std::function<void()> frameDue, std::chrono::milliseconds period)
    : frameDue_(std::move(frameDue)),
      period_(period),
      thread_([this](std::stop_token stop) { run(stop); }) {}

FrameClock::~FrameClock() {
  thread_.request_stop();
  thread_.join();
}

void FrameClock::pause() {
  std::unique_lock lock(mutex_);
  paused_ = true;
  changed_.notify_all();
  // Waits out a running callback, so the callback itself must not call this.
  changed_.wait(lock, [this] { return !asking_; });
}

void FrameClock::resume() {
  const std::lock_guard lock(mutex_);
  paused_ = false;
  changed_.notify_all();
}

void FrameClock::run(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    if (paused_) {
      changed_.wait(lock, stop, [this] { return !paused_; });  // no timeout: no wake-ups
      continue;
    }
    // False means the period passed or a stop was requested, hence the next check.
    if (changed_.wait_for(lock, stop, period_, [this] { return paused_; })) continue;
    if (stop.stop_requested()) return;
    asking_ = true;
    lock.unlock();
    frameDue_();
    lock.lock();
    asking_ = false;
    changed_.notify_all();
  }
}

}  // namespace digilex::screen
