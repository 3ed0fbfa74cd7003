/*
 * A question passes through a one-place slot to the worker thread, and its answer comes back
 * through another. The mutex guards both slots but is free during a search, so ask() and take()
 * need not wait for it to end. Raising the generation number marks the running search as outdated.
 */
#include "live/live_search.h"

#include <utility>

namespace digilex::live {

LiveSearch::LiveSearch(const LivePhrases& phrases, std::function<void()> answered)
    : phrases_(phrases), answered_(std::move(answered)), thread_([this] { run(); }) {}

LiveSearch::~LiveSearch() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    generation_.fetch_add(1);  // the search under way stops at its next phrase
  }
  asked_.notify_one();
  thread_.join();
}

void LiveSearch::ask(const Question& question) {
  {
    const std::lock_guard lock(mutex_);
    question_ = question;
    answer_.reset();
    ready_.store(false);
    generation_.fetch_add(1);
  }
  asked_.notify_one();
}

std::optional<Answer> LiveSearch::take() {
  const std::lock_guard lock(mutex_);
  ready_.store(false);
  std::optional<Answer> taken = std::move(answer_);
  answer_.reset();
  return taken;
}

void LiveSearch::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    asked_.wait(lock, [this] { return stopping_ || question_; });
    if (stopping_) return;
    const Question question = std::move(*question_);
    question_.reset();
    const std::uint64_t generation = generation_.load();
    lock.unlock();
    Answer answer = phrases_.answer(
        question, [&] { return generation_.load(std::memory_order_relaxed) != generation; });
    lock.lock();
    // Checked again under the mutex: a question asked after the search last looked at the
    // generation would otherwise be given the older answer.
    if (answer.cancelled || generation_.load() != generation) continue;
    answer_ = std::move(answer);
    ready_.store(true);
    // Unlocked, so that the callback could itself call take() without a deadlock.
    lock.unlock();
    answered_();
    lock.lock();
  }
}

}  // namespace digilex::live
