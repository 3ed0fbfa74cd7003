#include "screen/frame_clock.h"

namespace digilex::screen {

FrameClock::FrameClock(Console& console, std::chrono::milliseconds period)
    : thread_([this, &console, period](std::stop_token stop) {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, stop, period, [] { return false; })) {
          if (stop.stop_requested()) return;
          console.requestFrame();
        }
      }) {}

FrameClock::~FrameClock() {
  thread_.request_stop();
  thread_.join();
}

}  // namespace digilex::screen
