/*
 * Checks that a frame clock keeps calling its callback, stops while paused and starts again on
 * resume; the count is atomic, so calls may come from another thread.
 */
#include "screen/frame_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace digilex::screen {
namespace {

using std::chrono::milliseconds;

// Waits up to `limit` for `condition`.
template <typename Condition>
bool eventually(Condition condition, milliseconds limit = milliseconds(5000)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(1));
  }
  return true;
}

TEST(FrameClockTest, AsksForFramesUntilPausedAndAgainOnceResumed) {
  std::atomic<int> frames{0};
  FrameClock clock([&] { ++frames; }, milliseconds(1));
  EXPECT_TRUE(eventually([&] { return frames.load() >= 3; }));
  clock.pause();
  // Read after pause() returns, so a call still under way then would fail the test; 50 ms is ample
  // for a 1 ms clock.
  const int paused = frames.load();
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(frames.load(), paused);
  clock.resume();
  EXPECT_TRUE(eventually([&] { return frames.load() > paused; }));
}

}  // namespace
}  // namespace digilex::screen
