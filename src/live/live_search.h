#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "live/live_phrases.h"

namespace digilex::live {

// Runs the view's searches on a thread of its own, beside the input: a new question cancels the
// search of the one before, whose answer is then never given. Idle, the thread waits without
// waking.
class LiveSearch {
 public:
  // `answered` is called on the search's thread when an answer is ready to be taken.
  LiveSearch(const LivePhrases& phrases, std::function<void()> answered);
  ~LiveSearch();
  LiveSearch(const LiveSearch&) = delete;
  LiveSearch& operator=(const LiveSearch&) = delete;

  // Asks `question`, in place of any question not yet answered.
  void ask(const Question& question);
  // The answer to the last question asked, once, when it is ready.
  std::optional<Answer> take();
  // True from when an answer is ready until it is taken: a read of the keys ends at it.
  const std::atomic<bool>& ready() const { return ready_; }

 private:
  void run();

  const LivePhrases& phrases_;
  std::function<void()> answered_;
  std::mutex mutex_;
  std::condition_variable asked_;
  std::optional<Question> question_;          // asked, not yet begun
  std::optional<Answer> answer_;              // ready, not yet taken
  std::atomic<std::uint64_t> generation_{0};  // of the last question asked
  std::atomic<bool> ready_{false};
  bool stopping_ = false;
  std::thread thread_;  // last: started once the rest is there
};

}  // namespace digilex::live
