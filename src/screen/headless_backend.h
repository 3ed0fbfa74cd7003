#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "screen/console_backend.h"

namespace digilex::screen {

// Thrown when the program waits for a key that the script does not hold: the end of a scripted
// run.
struct ScriptExhausted {};

// The console of the tests: keys come from a script, time from a clock that moves only when the
// program waits, and the picture is the screen model itself.
//
// A key without a time arrives as soon as the program waits for one; a key with a time arrives
// when the clock reaches it (keys typed "earlier" are waiting already when the program looks).
//
// A test may run the program on a thread of its own and let it wait when the script runs out
// (`keepWaitingWhenScriptEnds`): `waitUntilIdle` then returns once the program has used every
// key and waits for more, and keys added afterwards wake it up again.
class HeadlessBackend : public ConsoleBackend {
 public:
  void keepWaitingWhenScriptEnds();
  // Returns once the program waits for a key the script does not hold, or has `finished`.
  void waitUntilIdle(const std::atomic<bool>& finished);
  // Wakes a waiting program with ScriptExhausted, and every later wait too.
  void close();

  HeadlessBackend& key(std::string code);
  // Each character of `text` as a key of its own.
  HeadlessBackend& type(std::string_view text);
  HeadlessBackend& keyAt(Millis at, std::string code);
  HeadlessBackend& breakKey(std::optional<Millis> at = std::nullopt);
  HeadlessBackend& haltKey(std::optional<Millis> at = std::nullopt);

  // Like the terminal, a read returns at once while `wake` is set. A console that keeps asking
  // for a wait that cannot wait would spin for ever on a terminal: here it throws
  // std::logic_error instead.
  void readInput(std::optional<Millis> timeout, const std::atomic<bool>& wake,
                 std::vector<InputEvent>& events) override;
  // The script is the only input: nothing from outside needs to end a wait.
  void wakeUp() override {}
  Millis now() override { return now_; }
  void sleepFor(Millis duration) override { now_ += duration; }
  void present(const TextScreen& screen) override;

  // Called with the screen at every present (a test may ask for the next frame from here, to
  // see every step of busy work).
  std::function<void(const TextScreen&)> onPresent;

  bool scriptDone() const { return script_.empty(); }
  int presentCount() const { return presentCount_; }

 private:
  struct Item {
    InputEvent event;
    std::optional<Millis> at;
  };
  void add(Item item);
  void throwOrWaitForMoreKeys(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable changed_;
  bool live_ = false;
  bool idle_ = false;
  bool closed_ = false;
  std::deque<Item> script_;
  Millis now_{0};
  int presentCount_ = 0;
  int readsThatCouldNotWait_ = 0;  // in a row
};

}  // namespace digilex::screen
