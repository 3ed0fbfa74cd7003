#include "batch/ordered_output.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "modes/mode_error.h"

namespace digilex::words {

OrderedOutput::OrderedOutput(TextWriter& out, std::ostream& errors, std::size_t room)
    : out_(out), errors_(errors), pieces_(std::max<std::size_t>(1, room / kPiece)) {}

OrderedOutput::~OrderedOutput() {
  if (room_ != nullptr) ::munmap(room_, pieces_ * kPiece);
}

OrderedOutput::Piece OrderedOutput::takePieces(std::size_t count) {
  if (count == 0) return kNoPiece;
  if (room_ == nullptr) {
    // Mapped rather than allocated: its pages take memory only once written to, and go back to
    // the system at the end, whatever the allocator keeps.
    void* mapped = ::mmap(nullptr, pieces_ * kPiece, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    try {
      next_.assign(pieces_, kNoPiece);
      free_.resize(pieces_);
    } catch (...) {
      ::munmap(mapped, pieces_ * kPiece);
      throw;
    }
    // the first pieces on top
    for (std::size_t i = 0; i < pieces_; ++i) free_[i] = static_cast<Piece>(pieces_ - 1 - i);
    room_ = static_cast<char*>(mapped);
  }
  Piece first = kNoPiece;
  Piece last = kNoPiece;
  for (std::size_t i = 0; i < count; ++i) {
    const Piece piece = free_.back();
    free_.pop_back();
    next_[piece] = kNoPiece;
    if (last == kNoPiece) {
      first = piece;
    } else {
      next_[last] = piece;
    }
    last = piece;
    touched_ = std::max<std::size_t>(touched_, std::size_t{piece} + 1);
  }
  taken_ += count;
  countKept();
  return first;
}

void OrderedOutput::giveBack(Kept& kept) {
  // (free_ holds every piece's place: pushing back never allocates.)
  for (Piece piece = kept.first; piece != kNoPiece; piece = next_[piece]) free_.push_back(piece);
  taken_ -= kept.pieces;
  keptOwn_ -= kept.own;
  kept.first = kNoPiece;
  kept.pieces = 0;
  kept.own = 0;
  std::string().swap(kept.text);
}

void OrderedOutput::countKept() {
  mostKept_ = std::max(mostKept_, taken_ * kPiece + keptOwn_);
}

void OrderedOutput::copyIn(Piece first, const std::string& text) {
  std::size_t at = 0;
  for (Piece piece = first; piece != kNoPiece; piece = next_[piece]) {
    const std::size_t count = std::min(kPiece, text.size() - at);
    std::memcpy(pieceAt(piece), text.data() + at, count);
    at += count;
  }
}

std::size_t OrderedOutput::mostKept() {
  std::lock_guard lock(mutex_);
  return mostKept_;
}

std::size_t OrderedOutput::piecesTouched() {
  std::lock_guard lock(mutex_);
  return touched_;
}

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

std::string OrderedOutput::messagesOf(const Notes& notes) const {
  std::string messages;
  for (const Note& note : notes) {
    messages +=
        errorLine(note.line == 0 ? ModeError(note.reason)
                                 : ModeError::atLine("-", linesBefore_ + note.line, note.reason));
  }
  return messages;
}

void OrderedOutput::writeOut(const std::string& text, const Notes& notes, bool flush) {
  const std::string messages = messagesOf(notes);
  if (!text.empty()) guarded([&] { return out_.write(text); });
  if (!messages.empty()) errors_ << messages;
  if (flush && !stopped()) guarded([&] { return out_.flush(); });
}

void OrderedOutput::writeOut(Kept& kept) {
  if (kept.first == kNoPiece) {
    writeOut(kept.text, kept.notes, kept.end.flush);
    return;
  }
  const std::string messages = messagesOf(kept.notes);
  // Every write ends at a line, as the writer is promised (a signal ends the output after the
  // line under way): the whole lines of each piece from it, and a line that runs on into the
  // next piece joined in `carry_` first. What was written always ends at a line, so that a
  // write that throws leaves the rest to begin at one.
  const auto put = [&](std::string_view lines) {
    guarded([&] { return out_.write(lines); });
    kept.written += lines.size();
  };
  carry_.clear();
  std::size_t at = 0;
  for (Piece piece = kept.first; piece != kNoPiece && !stopped(); piece = next_[piece]) {
    const std::size_t count = std::min(kPiece, kept.size - at);
    const char* bytes = pieceAt(piece);
    std::size_t from = kept.written + carry_.size() > at ? kept.written + carry_.size() - at : 0;
    at += count;
    if (from >= count) continue;
    if (!carry_.empty()) {
      const void* lf = std::memchr(bytes + from, '\n', count - from);
      const std::size_t end =
          lf == nullptr ? count
                        : static_cast<std::size_t>(static_cast<const char*>(lf) - bytes) + 1;
      carry_.append(bytes + from, end - from);
      if (lf == nullptr) continue;
      put(carry_);
      carry_.clear();
      from = end;
    }
    const void* last = memrchr(bytes + from, '\n', count - from);
    if (last != nullptr) {
      const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(last) - bytes) + 1;
      put(std::string_view(bytes + from, end - from));
      from = end;
    }
    carry_.append(bytes + from, count - from);
  }
  // (a batch's text ends at a line: nothing is left but when the output stopped)
  if (!carry_.empty() && !stopped()) put(carry_);
  carry_.clear();
  if (!messages.empty()) errors_ << messages;
  if (kept.end.flush && !stopped()) guarded([&] { return out_.flush(); });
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
  const std::size_t room = (pieces_ - taken_) * kPiece;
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

template <typename Write>
void OrderedOutput::writeAsWriter(std::unique_lock<std::mutex>& lock, const Write& write) {
  writing_ = true;
  lock.unlock();
  try {
    write();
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
    // The batches kept for this turn and those right after it, written in one go.
    std::array<std::map<Turn, Kept>::iterator, kMostWrittenAtOnce> run;
    std::size_t count = 0;
    for (auto at = kept_.find(turn_); at != kept_.end() && count < run.size(); ++at) {
      if (at->first != (count == 0 ? turn_ : run[count - 1]->second.end.next)) break;
      run[count++] = at;
    }
    if (count == 0) break;
    // Each ends its turn once written, the lines before the next counted then for its messages
    // (the writer's alone); those left when a write throws stay kept.
    std::size_t written = 0;
    const auto endWritten = [&] {
      for (std::size_t i = 0; i < written; ++i) {
        Kept& kept = run[i]->second;
        giveBack(kept);
        turn_ = kept.end.next;
        kept_.erase(run[i]);
      }
    };
    writing_ = true;
    lock.unlock();
    try {
      for (; written < count && !stopped(); ++written) {
        writeOut(run[written]->second);
        linesBefore_ += run[written]->second.end.lines;
      }
    } catch (...) {
      lock.lock();
      writing_ = false;
      endWritten();
      wakeWhoCanGoOn();
      throw;
    }
    lock.lock();
    writing_ = false;
    endWritten();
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
  writeAsWriter(lock, [&] { writeOut(text, notes, false); });
  text.clear();
  notes.clear();
  wakeWhoCanGoOn();
  return !stopped();
}

bool OrderedOutput::finish(const BatchEnd& end, std::string& text, Notes& notes) {
  std::unique_lock lock(mutex_);
  const std::size_t needed = piecesFor(text.size());
  for (;;) {
    if (stopped()) return false;
    writeKept(lock);
    if (turn_ == end.turn && !writing_) break;
    if (needed <= pieces_ - taken_ || handedBack_ != 0) break;
    // no room: for room, or for the turn when the whole room would not hold it
    waitAs(lock, end.turn, needed <= pieces_);
  }
  if (turn_ == end.turn && !writing_) {
    // Written from the worker's own buffers, which it keeps for its next batch.
    writeAsWriter(lock, [&] { writeOut(text, notes, end.flush); });
    endTurn(end);
  } else {
    // Kept in the room, or in memory of its own while a batch handed back waits and the room
    // has none. Its pieces are taken first and filled without the lock, unless they are few:
    // copying them takes less than taking the lock again, which the others wait for.
    Kept kept;
    kept.end = end;
    kept.size = text.size();
    const bool inRoom = needed <= pieces_ - taken_;
    if (inRoom) {
      kept.first = takePieces(needed);
      kept.pieces = needed;
    }
    const bool aside = !inRoom || needed > kPiecesCopiedHeld;
    if (aside) lock.unlock();
    try {
      if (inRoom) {
        copyIn(kept.first, text);
      } else {
        kept.text = text;
      }
      kept.notes = notes;
    } catch (...) {
      if (aside) lock.lock();
      giveBack(kept);
      wakeWhoCanGoOn();
      throw;
    }
    if (aside) lock.lock();
    if (!inRoom) {
      kept.own = kept.text.capacity();
      keptOwn_ += kept.own;
      countKept();
    }
    if (stopped()) {
      giveBack(kept);
      return false;
    }
    try {
      kept_.try_emplace(end.turn, std::move(kept));
    } catch (...) {
      giveBack(kept);
      wakeWhoCanGoOn();
      throw;
    }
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
