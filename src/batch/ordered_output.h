#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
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
// the turns after it. A batch finished before its turn is kept for it, copied into the room for
// the output kept, so that its worker goes on with another; a batch that finds no room waits
// for it (or, larger than the whole room, for its turn). The room is one block of pieces, made
// when first needed and given back only at the end: the output kept takes the same memory
// whichever workers kept it and however long they waited, where copies of their own took it from
// each worker's own pool of the allocator, which keeps what is freed there for that thread. Only
// a worker that cannot go on waits, and only it is woken: the one whose turn has come, or, once
// there is room, the first of those waiting for it, as many as it holds.
class OrderedOutput {
 public:
  // The output a batch of standard input is claimed for (InputRun).
  static constexpr std::size_t kBatchOutput = 64 * 1024;
  // The room for the output of batches finished before their turn, by default, and the pieces
  // it is taken in.
  static constexpr std::size_t kKeptOutput = 2 * 1024 * 1024;
  static constexpr std::size_t kPiece = 4 * 1024;

  // `room`: the bytes of output kept for later turns at most (whole pieces, at least one).
  OrderedOutput(TextWriter& out, std::ostream& errors, std::size_t room = kKeptOutput);
  ~OrderedOutput();
  OrderedOutput(const OrderedOutput&) = delete;
  OrderedOutput& operator=(const OrderedOutput&) = delete;

  // Part of the output of batch `turn` before its end (its text grew long): written now, and
  // `text` and `notes` emptied, once the turn of the batch has come; until then it waits. While
  // a batch handed back waits to be taken again (handBack) it does not wait: it returns at once,
  // leaving `text` and `notes` as they are, to be written with the rest. False once nobody reads
  // any more. A write that throws has taken nothing.
  bool write(Turn turn, std::string& text, Notes& notes);

  // Ends batch `end.turn` with its last output (`text`, `notes`, emptied): written now when its
  // turn has come, else kept for its turn, waiting while the room has no place for it (but not
  // while a batch handed back waits to be taken again: then it is kept in memory of its own).
  // Nothing is taken when it throws. False once nobody reads any more.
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

  // The most memory the output kept for later turns held at once (the room's pieces taken, and
  // texts of their own), and the pieces of the room ever written to: for the tests.
  std::size_t mostKept();
  std::size_t piecesTouched();

 private:
  using Piece = std::uint32_t;
  static constexpr Piece kNoPiece = UINT32_MAX;
  // The output of a batch finished before its turn: in pieces of the room, chained, or (while
  // a batch handed back waits) in a text of its own.
  struct Kept {
    Piece first = kNoPiece;
    std::size_t pieces = 0;
    std::size_t size = 0;
    std::size_t written = 0;  // the bytes of it written before a write threw
    std::string text;
    std::size_t own = 0;  // the memory of `text`, as counted
    Notes notes;
    BatchEnd end;
  };
  // A worker waiting for its turn (`forRoom`: or for room to keep its output).
  struct Waiter {
    Turn turn;
    bool forRoom;
    std::condition_variable woken;
  };
  // Once there is room, as many of those waiting for it are woken as it holds batches of
  // kBatchOutput, at most this many.
  static constexpr std::size_t kMostWokenForRoom = 16;
  // A batch kept in this many pieces or fewer is copied into them with the lock held.
  static constexpr std::size_t kPiecesCopiedHeld = 2;
  // The batches kept written in one go at most, between two takings of the lock.
  static constexpr std::size_t kMostWrittenAtOnce = 32;

  // The pieces that hold `bytes`.
  static std::size_t piecesFor(std::size_t bytes) { return (bytes + kPiece - 1) / kPiece; }
  // Takes `count` pieces of the room (the lock held; there are as many free), chained: the
  // first of them. Makes the room when it is first taken (std::bad_alloc when it cannot).
  Piece takePieces(std::size_t count);
  // Gives the pieces of `kept` back, and counts its text of its own as gone (the lock held).
  void giveBack(Kept& kept);
  // Counts the memory kept now towards the most (the lock held).
  void countKept();
  char* pieceAt(Piece piece) const { return room_ + std::size_t{piece} * kPiece; }
  // Copies `text` into the pieces from `first` on (without the lock: they are the caller's).
  void copyIn(Piece first, const std::string& text);

  // Waits, as a waiter of `turn`, until woken (the lock held).
  void waitAs(std::unique_lock<std::mutex>& lock, Turn turn, bool forRoom);
  // Wakes the waiter whose turn has come, and the first waiting for room when there is room.
  void wakeWhoCanGoOn();
  void wakeAll();
  // The messages of `notes`, numbered in their turn: made before anything is written, so that
  // running out of memory for them takes nothing.
  std::string messagesOf(const Notes& notes) const;
  // Writes `text`, then `notes`, then flushes when `flush`: by the writer of the turn, without
  // the lock. A write that throws has taken nothing of the text.
  void writeOut(const std::string& text, const Notes& notes, bool flush);
  // The same for a batch kept: its pieces from what was written of them, each piece written
  // counted in `kept.written`, so that a write that throws leaves the rest to be written.
  void writeOut(Kept& kept);
  // writeOut as the writer of the turn: writing_ set and the lock let go while it writes, both
  // as they were when it returns or throws (the others woken then, so that one goes on).
  template <typename Write>
  void writeAsWriter(std::unique_lock<std::mutex>& lock, const Write& write);
  // Runs a write or a flush of the writer: nobody reading any more, or a failure (said once),
  // stops the output.
  template <typename Write>
  void guarded(const Write& write);
  // Ends the turn of `end` (the lock held): the turns and lines after it.
  void endTurn(const BatchEnd& end);
  // Writes the batches kept, as long as the next one's turn has come and nobody else writes
  // (the lock held, let go while writing a run of them that follow each other). A kept batch
  // whose write throws stays kept, with what of it was written: the next to finish or to flush
  // writes the rest.
  void writeKept(std::unique_lock<std::mutex>& lock);

  // Only the writer of the turn (writing_ set, or the lock held while nobody writes) uses these.
  TextWriter& out_;
  std::ostream& errors_;
  std::size_t linesBefore_ = 0;  // the lines of standard input of the turns before `turn_`
  std::string carry_;            // a line of a kept batch that runs on into its next piece

  std::mutex mutex_;
  Turn turn_ = 0;
  bool writing_ = false;  // a worker writes the output of `turn_` without the lock
  std::atomic<bool> stopped_ = false;
  bool failed_ = false;
  std::map<Turn, Kept> kept_;
  std::vector<Waiter*> waiters_;
  // Batches handed back and not yet taken again.
  std::size_t handedBack_ = 0;

  // The room: `pieces_` pieces of kPiece bytes, mapped when first taken. The free ones are a
  // stack, the last given back taken first, so that the pieces written to are as few as the
  // most taken at once; `next_` chains the pieces of a batch.
  const std::size_t pieces_;
  char* room_ = nullptr;
  std::vector<Piece> free_;
  std::vector<Piece> next_;
  std::size_t taken_ = 0;    // the pieces taken
  std::size_t keptOwn_ = 0;  // the room of the texts of their own kept
  std::size_t mostKept_ = 0;
  std::size_t touched_ = 0;  // the pieces ever taken (written to)
};

}  // namespace digilex::words
