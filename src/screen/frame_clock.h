#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace digilex::screen {

// Asks for a frame at a fixed rate while the program is busy, so that the display follows busy
// work (the counter of the automatic search) without the work waiting on the terminal. While the
// program waits for a key the clock is paused and does not wake at all: the wait shows the
// screen itself.
class FrameClock {
 public:
  FrameClock(std::function<void()> frameDue, std::chrono::milliseconds period);
  ~FrameClock();
  FrameClock(const FrameClock&) = delete;
  FrameClock& operator=(const FrameClock&) = delete;

  // No frames from its return until `resume` (one being asked for is waited out); the next one
  // comes a whole period after `resume`.
  void pause();
  void resume();

 private:
  void run(std::stop_token stop);

  std::function<void()> frameDue_;
  std::chrono::milliseconds period_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  bool paused_ = false;
  bool asking_ = false;  // a frame is being asked for, outside the lock
  std::jthread thread_;  // last: it starts once everything it uses is there
};

}  // namespace digilex::screen
