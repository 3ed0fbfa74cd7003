#include "batch/ordered_output.h"

#include <algorithm>
#include <array>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "modes/mode_error.h"

namespace digilex::words {

namespace {

std::size_t notesSize(const Notes& notes) {
  std::size_t size = 0;
  for (const Note& note : notes) size += sizeof(Note) + note.reason.text().capacity();
  return size;
}

}  // namespace

OrderedOutput::Kept::Kept(std::string&& keptText, Notes&& keptNotes, const BatchEnd& batchEnd)
    : text(std::move(keptText)),
      notes(std::move(keptNotes)),
      end(batchEnd),
      held(text.capacity() + notesSize(notes)) {}

template <typename Write>
void OrderedOutput::guarded(const Write& write) {
  try {
    if (!write()) stopped_ = true;
  } catch (const WriteError&) {
    reportError(modeErrorOf(std::current_exception()), errors_);
    std::lock_guard lock(mutex_);
    failed_ = true;
    stopped_ = true;
  }
}

void OrderedOutput::writeOut(const std::string& text, const Notes& notes, bool flush) {
  // The messages are made first, so that running out of memory for them takes nothing.
  std::string messages;
  for (const Note& note : notes) {
    messages +=
        errorLine(note.line == 0 ? ModeError(note.reason)
                                 : ModeError::atLine("-", linesBefore_ + note.line, note.reason));
  }
  if (!text.empty()) guarded([&] { return out_.write(text); });
  if (!messages.empty()) errors_ << messages;
  if (flush && !stopped()) guarded([&] { return out_.flush(); });
}

void OrderedOutput::waitAs(std::unique_lock<std::mutex>& lock, Turn turn, bool forRoom) {
  Waiter waiter{turn, forRoom, {}};
  waiters_.push_back(&waiter);
  waiter.woken.wait(lock);
  waiters_.erase(std::find(waiters_.begin(), waiters_.end(), &waiter));
}

void OrderedOutput::wakeWhoCanGoOn() {
  if (stopped() || handedBack_ != 0) {
    wakeAll();
    return;
  }
  std::array<Waiter*, kMostWokenForRoom> forRoom{};
  std::size_t count = 0;
  // as many as the room left holds batches of about kBatchOutput, the first turns first
  const std::size_t room = keptBytes_ < kKeptOutput ? kKeptOutput - keptBytes_ : 0;
  const std::size_t wanted = room == 0 ? 0 : std::min(kMostWokenForRoom, room / kBatchOutput + 1);
  for (Waiter* waiter : waiters_) {
    if (waiter->turn == turn_ && !writing_) {
      waiter->woken.notify_one();
    } else if (waiter->forRoom && wanted != 0) {
      // kept the first `wanted` by their turns
      const auto at =
          std::upper_bound(forRoom.begin(), forRoom.begin() + count, waiter,
                           [](const Waiter* a, const Waiter* b) { return a->turn < b->turn; });
      if (count < wanted) {
        std::move_backward(at, forRoom.begin() + count, forRoom.begin() + count + 1);
        *at = waiter;
        ++count;
      } else if (at != forRoom.begin() + count) {
        std::move_backward(at, forRoom.begin() + count - 1, forRoom.begin() + count);
        *at = waiter;
      }
    }
  }
  for (std::size_t i = 0; i < count; ++i) forRoom[i]->woken.notify_one();
}

void OrderedOutput::wakeAll() {
  for (Waiter* waiter : waiters_) waiter->woken.notify_one();
}

void OrderedOutput::endTurn(const BatchEnd& end) {
  turn_ = end.next;
  linesBefore_ += end.lines;
}

void OrderedOutput::writeAsWriter(std::unique_lock<std::mutex>& lock, const std::string& text,
                                  const Notes& notes, bool flush) {
  writing_ = true;
  lock.unlock();
  try {
    writeOut(text, notes, flush);
  } catch (...) {
    lock.lock();
    writing_ = false;
    wakeWhoCanGoOn();
    throw;
  }
  lock.lock();
  writing_ = false;
}

void OrderedOutput::writeKept(std::unique_lock<std::mutex>& lock) {
  while (!writing_ && !stopped()) {
    const auto next = kept_.find(turn_);
    if (next == kept_.end()) break;
    Kept& kept = next->second;
    writeAsWriter(lock, kept.text, kept.notes, kept.end.flush);
    keptBytes_ -= kept.held;
    const BatchEnd end = kept.end;
    kept_.erase(next);
    endTurn(end);
    // the turn came for another, or there is room: whoever waits for it goes on now, not when
    // the next batch ends
    wakeWhoCanGoOn();
  }
}

bool OrderedOutput::write(Turn turn, std::string& text, Notes& notes) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopped()) return false;
    writeKept(lock);
    if (turn_ == turn && !writing_) break;
    // the turn may wait for the batch handed back, which this worker may have to take: the
    // output stays with the batch and it goes on
    if (handedBack_ != 0) return true;
    waitAs(lock, turn, false);
  }
  writeAsWriter(lock, text, notes, false);
  text.clear();
  notes.clear();
  wakeWhoCanGoOn();
  return !stopped();
}

bool OrderedOutput::finish(const BatchEnd& end, std::string& text, Notes& notes) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopped()) return false;
    writeKept(lock);
    if (turn_ == end.turn && !writing_) break;
    if (keptBytes_ < kKeptOutput || handedBack_ != 0) break;
    waitAs(lock, end.turn, true);
  }
  if (turn_ == end.turn && !writing_) {
    // Written from the worker's own buffers, which it keeps for its next batch.
    writeAsWriter(lock, text, notes, end.flush);
    endTurn(end);
  } else {
    // Kept in texts of their own size: the worker's buffers, with their room, stay its own.
    // They are copied without the lock, but counted before, so that the other workers do not
    // all find room at once.
    const std::size_t counted = text.size() + notesSize(notes);
    keptBytes_ += counted;
    lock.unlock();
    std::optional<Kept> copy;
    try {
      copy.emplace(std::string(text), Notes(notes), end);
    } catch (...) {
      lock.lock();
      keptBytes_ -= counted;
      wakeWhoCanGoOn();
      throw;
    }
    lock.lock();
    keptBytes_ -= counted;
    if (stopped()) return false;
    const auto [kept, added] = kept_.try_emplace(end.turn, std::move(*copy));
    if (added) keptBytes_ += kept->second.held;
  }
  text.clear();
  notes.clear();
  try {
    writeKept(lock);
  } catch (const std::bad_alloc&) {
    // the batch stays kept: the next to finish or to flush writes it
  }
  wakeWhoCanGoOn();
  return !stopped();
}

Turn OrderedOutput::turnAfterAll() {
  std::lock_guard lock(mutex_);
  return turn_;
}

void OrderedOutput::abandon() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  wakeAll();
}

bool OrderedOutput::failed() {
  std::lock_guard lock(mutex_);
  return failed_;
}

bool OrderedOutput::flush() {
  std::unique_lock lock(mutex_);
  writeKept(lock);
  if (stopped()) return false;
  lock.unlock();
  guarded([&] { return out_.flush(); });
  return !stopped();
}

void OrderedOutput::handBack() {
  std::lock_guard lock(mutex_);
  ++handedBack_;
  wakeAll();
}

void OrderedOutput::retaken() {
  std::lock_guard lock(mutex_);
  --handedBack_;
}

}  // namespace digilex::words
