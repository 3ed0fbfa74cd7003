#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "screen/console.h"

namespace digilex::screen {

// Asks the console for a frame at a fixed rate, so that the display follows busy work (the
// counter of the automatic search) without the work waiting on the terminal.
class FrameClock {
 public:
  FrameClock(Console& console, std::chrono::milliseconds period);
  ~FrameClock();
  FrameClock(const FrameClock&) = delete;
  FrameClock& operator=(const FrameClock&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::jthread thread_;
};

}  // namespace digilex::screen
