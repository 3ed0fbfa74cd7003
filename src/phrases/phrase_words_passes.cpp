/*
 * Spreads the numbered pieces of a pass over the calling thread and a set of waiting workers.
 * run() sets the pass's fields under mutex_ and raises pass_; the workers wake in serve(), and
 * they and the caller draw piece numbers from next_ in takePieces() until none are left. The
 * caller waits for the last piece to return before it leaves. Passes share one set of fields, so
 * one run() must be over before the next begins.
 */
#include "phrases/phrase_words_passes.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <utility>

namespace digilex::words {

std::thread threadStartedAtOnce(std::function<void()> work) {
  cpu_set_t all;
  CPU_ZERO(&all);
  const bool known = ::sched_getaffinity(0, sizeof all, &all) == 0;
  // The thread waits until it is moved (or left where it is): run beside its creator on the
  // creator's processor, it would keep the creator from moving it.
  const auto moved = std::make_shared<std::atomic<bool>>(false);
  // Both threads own `moved`: the new one may see true and end before its creator reaches
  // notify_one, which still needs the atomic.
  std::thread thread([work = std::move(work), moved, all, known] {
    moved->wait(false);
    if (known) ::pthread_setaffinity_np(::pthread_self(), sizeof all, &all);
    work();
  });
  const int here = ::sched_getcpu();
  if (known && here >= 0 && CPU_ISSET(here, &all) && CPU_COUNT(&all) > 1) {
    // With processors 0 and 1 allowed and the caller on 0, the new thread is first held to 1, then
    // gives itself both back.
    cpu_set_t away = all;
    CPU_CLR(here, &away);
    ::pthread_setaffinity_np(thread.native_handle(), sizeof away, &away);
  }
  moved->store(true);
  moved->notify_one();
  return thread;
}

SideBySide::~SideBySide() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  work_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void SideBySide::takePieces(std::unique_lock<std::mutex>& lock) {
  while (next_ < pieces_) {
    const std::size_t piece = next_++;
    ++running_;
    // Read under the lock; the function stays alive unlocked because run() does not return while
    // running_ counts this piece.
    const std::function<void(std::size_t)>& each = *each_;
    lock.unlock();
    std::exception_ptr failure;
    try {
      each(piece);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    --running_;
    if (failure) {
      if (!failure_) failure_ = failure;
      next_ = pieces_;
    }
  }
  if (running_ == 0) done_.notify_all();
}

void SideBySide::serve() {
  std::unique_lock lock(mutex_);
  std::size_t served = 0;
  for (;;) {
    work_.wait(lock, [&] { return ending_ || pass_ != served; });
    if (ending_) return;
    // A worker that slept through a pass joins just the latest; one that wakes after it ended
    // finds next_ equal to pieces_ and takes nothing.
    served = pass_;
    takePieces(lock);
  }
}

void SideBySide::run(std::size_t pieces, const std::function<void(std::size_t piece)>& each) {
  if (!started_ && pieces > 1) {
    started_ = true;
    for (unsigned i = 1; i < wanted_; ++i) {
      try {
        threads_.push_back(threadStartedAtOnce([this] { serve(); }));
      } catch (const std::system_error&) {
        break;  // the passes run on the threads started
      }
    }
  }
  if (threads_.empty() || pieces <= 1) {
    for (std::size_t piece = 0; piece < pieces; ++piece) each(piece);
    return;
  }
  std::unique_lock lock(mutex_);
  each_ = &each;
  pieces_ = pieces;
  next_ = 0;
  failure_ = nullptr;
  ++pass_;
  work_.notify_all();
  takePieces(lock);
  done_.wait(lock, [&] { return next_ == pieces_ && running_ == 0; });
  each_ = nullptr;
  pieces_ = 0;
  next_ = 0;
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void SideBySide::inStretches(std::size_t count, std::size_t least,
                             const std::function<void(std::size_t begin, std::size_t end)>& each) {
  const std::size_t stretches = stretchesFor(count, least);
  run(stretches,
      [&](std::size_t piece) { each(count * piece / stretches, count * (piece + 1) / stretches); });
}

std::size_t SideBySide::stretchesFor(std::size_t count, std::size_t least) const {
  // For 1000 items, `least` 100 and 4 threads this gives min(10, 16) = 10 stretches; for 50 items,
  // 0 raised to 1.
  constexpr std::size_t kPerThread = 4;
  return std::max<std::size_t>(
      1, std::min(count / std::max<std::size_t>(least, 1), std::size_t{threads()} * kPerThread));
}

}  // namespace digilex::words
