#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace digilex::words {

// A thread of its own for `work`, started so that it runs at once: kept off the caller's
// processor until it runs, then free to run on any the process may use. (A new thread is queued
// on its creator's processor: on a shared machine it waited there for its creator to sleep, or
// ran there while its creator waited, 1 to 3 ms of a set-up of 5, before the system moved one
// of them to an idle processor.) Throws std::system_error as std::thread does.
std::thread threadStartedAtOnce(std::function<void()> work);

// Threads that make a pass over numbered pieces of work side by side with the calling thread,
// kept for pass after pass so that a short pass costs no thread's start: the set-up of a word
// list (its index's levels, the words that join it) is many such passes.
class SideBySide {
 public:
  // `threads` in all, the caller's among them: `threads` - 1 are started when a pass first has
  // more than one piece, fewer when the system starts no more (then the passes run on those
  // there are, down to the caller alone).
  explicit SideBySide(unsigned threads) : wanted_(std::max(threads, 1u)) {}
  SideBySide(const SideBySide&) = delete;
  SideBySide& operator=(const SideBySide&) = delete;
  ~SideBySide();

  // The threads a pass runs on, the caller's among them.
  unsigned threads() const {
    return started_ ? static_cast<unsigned>(threads_.size()) + 1 : wanted_;
  }

  // Calls each(piece) once for every piece from 0 to `pieces` - 1, each on one of the threads
  // in no order, and returns once all have returned. The first exception one of them throws is
  // thrown here, once the pass is over (the pieces not yet begun are skipped).
  void run(std::size_t pieces, const std::function<void(std::size_t piece)>& each);

  // Calls each(begin, end) for stretches that together cover 0 to `count` once, side by side:
  // a few a thread so that they end about together, none shorter than `least` (then fewer, down
  // to one on the calling thread).
  void inStretches(std::size_t count, std::size_t least,
                   const std::function<void(std::size_t begin, std::size_t end)>& each);
  // How many stretches inStretches(count, least, ...) makes: stretch `piece` of them covers
  // count * piece / stretches to count * (piece + 1) / stretches.
  std::size_t stretchesFor(std::size_t count, std::size_t least) const;

 private:
  // Takes pieces of the pass under way until there are none; with the lock held on entry and
  // exit, not while a piece runs.
  void takePieces(std::unique_lock<std::mutex>& lock);
  void serve();

  std::mutex mutex_;
  std::condition_variable work_;  // a pass began, or the threads are to end
  std::condition_variable done_;  // the last piece of a pass returned
  const std::function<void(std::size_t)>* each_ = nullptr;
  std::size_t pieces_ = 0;
  std::size_t next_ = 0;     // the next piece to take
  std::size_t running_ = 0;  // pieces taken and not yet returned
  std::size_t pass_ = 0;     // counts the passes, so that a thread takes part in each once
  bool ending_ = false;
  std::exception_ptr failure_;
  unsigned wanted_;
  bool started_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace digilex::words
