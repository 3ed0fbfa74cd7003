#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "modes/text_writer.h"
#include "text/message.h"

namespace digilex::words {

// The place of a batch in the output: batches are written in the order of their turns. A batch
// spans the turns [turn, next): the numbers of the command line one each, the batches of standard
// input as many as their bytes, so that a worker that claims a stretch of the input knows its
// turn without asking anyone.
using Turn = std::size_t;

// A message about a number, written to standard error in its batch's turn. `line` counts from
// the batch's first line (from 1), since a batch does not know how many lines came before it
// when it is printed; 0: a number of the command line.
struct Note {
  std::size_t line = 0;
  text::Message reason;
};
using Notes = std::vector<Note>;

// How a batch ends: its turns, the lines of standard input it held and whether the output is
// flushed after it (the input had no more at hand: a person typing sees each answer).
struct BatchEnd {
  Turn turn = 0;
  Turn next = 0;
  std::size_t lines = 0;
  bool flush = false;
};

// The output of the batches in the order of their turns, from one or more workers. This is the
// one place that owns the turn: the worker whose batch's turn has come writes its output itself
// (without the lock, which the other workers take to finish theirs), then the batches kept for
// the turns after it. A batch finished before its turn is kept for it, copied to its own size,
// so that its worker goes on with another; the output kept is bounded (kKeptOutput). Only a
// worker that cannot go on waits, and only it is woken: the one whose turn has come, or, once
// there is room, the first of those waiting for it, as many as it holds.
class OrderedOutput {
 public:
  // The output a batch of standard input is claimed for (InputRun).
  static constexpr std::size_t kBatchOutput = 64 * 1024;

  OrderedOutput(TextWriter& out, std::ostream& errors) : out_(out), errors_(errors) {}

  // Part of the output of batch `turn` before its end (its text grew long): written now, and
  // `text` and `notes` emptied, once the turn of the batch has come; until then it waits. While
  // a batch handed back waits to be taken again (handBack) it does not wait: it returns at once,
  // leaving `text` and `notes` as they are, to be written with the rest. False once nobody reads
  // any more. A write that throws has taken nothing.
  bool write(Turn turn, std::string& text, Notes& notes);

  // Ends batch `end.turn` with its last output (`text`, `notes`, emptied): written now when its
  // turn has come, else kept for its turn, waiting while the output kept is full (but not while
  // a batch handed back waits to be taken again). Nothing is taken when it throws. False once
  // nobody reads any more.
  bool finish(const BatchEnd& end, std::string& text, Notes& notes);

  // The turn that comes next: once every batch has ended, the one after them all.
  Turn turnAfterAll();

  // Stops the output for good: a worker failed, and the turns after its batch will never come.
  void abandon();

  bool stopped() const { return stopped_.load(std::memory_order_relaxed); }
  bool failed();
  // Writes the batches kept whose turn has come, then out what the writer holds; false once
  // nobody reads any more.
  bool flush();

  // A batch was handed back unfinished by a worker that could not go on: until it is taken
  // again (retaken), nobody waits for a turn or for room, so that the workers left take it.
  void handBack();
  void retaken();

 private:
  // The output of a batch finished before its turn.
  struct Kept {
    Kept(std::string&& keptText, Notes&& keptNotes, const BatchEnd& batchEnd);
    std::string text;
    Notes notes;
    BatchEnd end;
    std::size_t held;  // the memory it holds, room to grow included
  };
  // A worker waiting for its turn (`forRoom`: or for room to keep its output).
  struct Waiter {
    Turn turn;
    bool forRoom;
    std::condition_variable woken;
  };
  // Batches finished before their turn wait while the output kept holds this much or more.
  static constexpr std::size_t kKeptOutput = 2 * 1024 * 1024;
  // Once there is room, as many of those waiting for it are woken as it holds batches of
  // kBatchOutput, at most this many.
  static constexpr std::size_t kMostWokenForRoom = 16;

  // Waits, as a waiter of `turn`, until woken (the lock held).
  void waitAs(std::unique_lock<std::mutex>& lock, Turn turn, bool forRoom);
  // Wakes the waiter whose turn has come, and the first waiting for room when there is room.
  void wakeWhoCanGoOn();
  void wakeAll();
  // Writes `text`, then `notes`, then flushes when `flush`: by the writer of the turn, without
  // the lock. A write that throws has taken nothing of the text.
  void writeOut(const std::string& text, const Notes& notes, bool flush);
  // writeOut as the writer of the turn: writing_ set and the lock let go while it writes, both
  // as they were when it returns or throws (the others woken then, so that one goes on).
  void writeAsWriter(std::unique_lock<std::mutex>& lock, const std::string& text,
                     const Notes& notes, bool flush);
  // Runs a write or a flush of the writer: nobody reading any more, or a failure (said once),
  // stops the output.
  template <typename Write>
  void guarded(const Write& write);
  // Ends the turn of `end` (the lock held): the turns and lines after it.
  void endTurn(const BatchEnd& end);
  // Writes the batches kept, as long as the next one's turn has come and nobody else writes
  // (the lock held, let go while writing). A kept batch whose write throws stays kept: the next
  // to finish or to flush writes it.
  void writeKept(std::unique_lock<std::mutex>& lock);

  // Only the writer of the turn (writing_ set, or the lock held while nobody writes) uses these.
  TextWriter& out_;
  std::ostream& errors_;
  std::size_t linesBefore_ = 0;  // the lines of standard input of the turns before `turn_`

  std::mutex mutex_;
  Turn turn_ = 0;
  bool writing_ = false;  // a worker writes the output of `turn_` without the lock
  std::atomic<bool> stopped_ = false;
  bool failed_ = false;
  std::map<Turn, Kept> kept_;
  std::size_t keptBytes_ = 0;
  std::vector<Waiter*> waiters_;
  // Batches handed back and not yet taken again.
  std::size_t handedBack_ = 0;
};

}  // namespace digilex::words
