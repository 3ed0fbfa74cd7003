#include "modes/list_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "modes/worker_count.h"
#include "words_file/file_descriptor.h"

namespace digilex::words {

ScanEnd scanFits(WordsFileReader& reader, const WordMatcher& matcher, std::size_t stopAt,
                 const std::function<bool(int start, std::string_view word)>& found) {
  ScanEnd scan;
  std::string item;
  for (;;) {
    if (const std::size_t passed = reader.passUnfittingItems(matcher, SIZE_MAX); passed != 0) {
      scan.items += passed;
    } else {
      if (!reader.readItem(item)) {  // only blanks were left
        scan.dataEnded = true;
        return scan;
      }
      ++scan.items;
      const int start = matcher.firstFit(item);
      if (start != 0 && !item.empty() && !found(start, item)) {
        scan.stopped = true;
        return scan;
      }
    }
    // The bound before the end test, which may read on past it; but an item that ended the data
    // ends the scan wherever the bound is.
    if (reader.ended()) {
      scan.dataEnded = true;
      return scan;
    }
    if (reader.offset() >= stopAt) return scan;
    if (reader.atEnd()) {
      scan.dataEnded = true;
      return scan;
    }
  }
}

namespace {

// The words file from `start` on, read at positions; no block runs over `clip`, so that a scan
// bounded there stops on it when an item ends there.
class PositionedSource final : public ByteSource {
 public:
  PositionedSource(const WordsFile& file, std::uint64_t start, std::uint64_t clip)
      : file_(file), at_(start), clip_(clip) {}

  void moveTo(std::uint64_t start, std::uint64_t clip) {
    at_ = start;
    clip_ = clip;
  }

  std::size_t read(char* buffer, std::size_t size) override {
    if (at_ < clip_) size = static_cast<std::size_t>(std::min<std::uint64_t>(size, clip_ - at_));
    const ReadResult got = readSomeAt(file_.descriptor(), buffer, size, at_);
    if (got.error != 0) {
      throw WordsFileError::fromErrno(got.error, WordsFileError::Step::Reading, file_.hostPath());
    }
    at_ += got.count;
    return got.count;
  }

 private:
  const WordsFile& file_;
  std::uint64_t at_;
  std::uint64_t clip_;
};

// One chunk: the bytes from `from` up to `bound` (SIZE_MAX for the last one, which reads on to
// the end whatever the file has grown to), and what its scan found.
struct Chunk {
  std::size_t from = 0;
  std::size_t bound = 0;
  std::optional<std::size_t> start;  // where its scan began: none when no item begins in it
  std::size_t end = 0;               // where the scan's last item ended
  ScanEnd scan;
  ChunkFits fits;
  std::exception_ptr failure;
  bool done = false;
  std::size_t index = 0;
  std::size_t counted = 0;  // the bytes of its fits counted against the bound of held fits
};

// The memory the fits of a chunk take.
std::size_t heldBy(const ChunkFits& fits) {
  return fits.size();
}

// Where the first item that begins in [from, to) begins, by a guess: right after a CR LF or a
// comma. The scan before the chunk tells whether an item really begins there.
std::optional<std::size_t> guessedStart(const WordsFile& file, std::size_t from, std::size_t to) {
  // A short look first: most items are short.
  std::size_t look = 512;
  std::string bytes;
  std::size_t at = from - 2;  // from is 2 at least: the chunks are that large
  while (at + 2 < to) {
    const std::size_t want = std::min(look + 2, to - at);
    bytes.resize(want);
    std::size_t got = 0;
    while (got < want) {
      const ReadResult read =
          readSomeAt(file.descriptor(), bytes.data() + got, want - got, at + got);
      if (read.error != 0) {
        throw WordsFileError::fromErrno(read.error, WordsFileError::Step::Reading, file.hostPath());
      }
      if (read.count == 0) break;
      got += read.count;
    }
    for (std::size_t i = 2; i <= got && at + i < to; ++i) {
      if (bytes[i - 1] == ',' || (bytes[i - 2] == '\r' && bytes[i - 1] == '\n')) return at + i;
    }
    if (got < want) return std::nullopt;  // the file ends here
    at += got - 2;
    look = 64 * 1024;
  }
  return std::nullopt;
}

// Scans from `start` (an item's start) on, up to the first item that ends at `bound` or
// beyond; the fits into `chunk`. Every kCountStep bytes of fits, `goOn` counts them and may wait
// for room; it gives false to stop.
constexpr std::size_t kCountStep = 32 * 1024;

// A reader of the words file from any place, its buffers kept from one scan to the next.
class PlacedReader {
 public:
  explicit PlacedReader(const WordsFile& file) : source_(file, 0, 0), reader_(source_) {}

  WordsFileReader& at(std::uint64_t start, std::uint64_t clip) {
    source_.moveTo(start, clip);
    reader_.restart();
    return reader_;
  }

 private:
  PositionedSource source_;
  WordsFileReader reader_;
};

void scanFrom(PlacedReader& placed, const WordMatcher& matcher, std::size_t start, Chunk& chunk,
              const std::function<bool(Chunk&)>& goOn) {
  WordsFileReader& reader = placed.at(start, chunk.bound);
  const std::size_t stopAt = chunk.bound == SIZE_MAX ? SIZE_MAX : chunk.bound - start;
  chunk.fits = {};
  chunk.scan = scanFits(reader, matcher, stopAt, [&](int fitStart, std::string_view word) {
    chunk.fits.add(fitStart, word);
    return heldBy(chunk.fits) - chunk.counted < kCountStep || goOn(chunk);
  });
  chunk.start = start;
  chunk.end = start + reader.offset();
}

// The threads that scan the chunks ahead of the one being taken, at most `window` ahead; a
// chunk ahead waits while the fits held ahead pass kHeldFits, so that memory stays bounded
// however many items fit.
class ChunkScanners {
 public:
  ChunkScanners(const WordsFile& file, const WordMatcher& matcher, std::vector<Chunk>& chunks,
                unsigned threads)
      : file_(file), matcher_(matcher), chunks_(chunks), window_(2 * threads + 2) {
    threads_.reserve(threads);
    try {
      for (unsigned t = 0; t < threads; ++t) threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      // No more threads to be had: those started do the work; with none, the caller reads the
      // file as one stream.
    }
  }

  bool started() const { return !threads_.empty(); }

  ~ChunkScanners() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    slotFree_.notify_all();
    fitsRoom_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  ChunkScanners(const ChunkScanners&) = delete;
  ChunkScanners& operator=(const ChunkScanners&) = delete;

  // Waits for chunk `k` to be scanned; the chunks before it have been taken.
  Chunk& await(std::size_t k) {
    std::unique_lock lock(mutex_);
    taken_ = k;
    // One more chunk may be scanned ahead, and a chunk waiting for room may be this one.
    if (slotWaiters_ != 0) slotFree_.notify_one();
    if (fitsWaiters_ != 0) fitsRoom_.notify_all();
    chunkDone_.wait(lock, [&] { return chunks_[k].done; });
    return chunks_[k];
  }

  // Scans the chunk being taken again, from `start`.
  void rescan(Chunk& chunk, std::size_t start) {
    release(chunk);
    chunk.failure = nullptr;
    PlacedReader reader(file_);
    scanFrom(reader, matcher_, start, chunk, [this](Chunk& c) { return goOn(c); });
  }

  // The chunk's fits are no longer held.
  void release(Chunk& chunk) {
    const std::lock_guard lock(mutex_);
    held_ -= chunk.counted;
    chunk.counted = 0;
    if (fitsWaiters_ != 0 && held_ <= kHeldFits) fitsRoom_.notify_all();
  }

 private:
  void work() {
    std::optional<PlacedReader> reader;
    for (;;) {
      std::size_t k = 0;
      {
        std::unique_lock lock(mutex_);
        ++slotWaiters_;
        slotFree_.wait(lock, [&] { return stop_ || next_ < taken_ + window_; });
        --slotWaiters_;
        if (stop_ || next_ >= chunks_.size()) return;
        k = next_++;
        // Another slot may still be free: pass the wake on.
        if (slotWaiters_ != 0 && next_ < taken_ + window_) slotFree_.notify_one();
      }
      Chunk& chunk = chunks_[k];
      try {
        const std::optional<std::size_t> start =
            k == 0 ? std::optional<std::size_t>(0)
                   : guessedStart(file_, chunk.from,
                                  k + 1 == chunks_.size() ? SIZE_MAX : chunks_[k + 1].from);
        if (start) {
          if (!reader) reader.emplace(file_);
          scanFrom(*reader, matcher_, *start, chunk, [this](Chunk& c) { return goOn(c); });
        }
      } catch (...) {
        chunk.failure = std::current_exception();
      }
      const std::lock_guard lock(mutex_);
      held_ += heldBy(chunk.fits) - chunk.counted;
      chunk.counted = heldBy(chunk.fits);
      chunk.done = true;
      if (k == taken_) chunkDone_.notify_one();
    }
  }

  // Counts the chunk's fits; waits, unless it is the chunk being taken, while the fits held
  // pass the bound. False once the scan is to stop.
  bool goOn(Chunk& chunk) {
    std::unique_lock lock(mutex_);
    held_ += heldBy(chunk.fits) - chunk.counted;
    chunk.counted = heldBy(chunk.fits);
    ++fitsWaiters_;
    fitsRoom_.wait(lock, [&] { return stop_ || chunk.index == taken_ || held_ <= kHeldFits; });
    --fitsWaiters_;
    return !stop_;
  }

  // What the chunks ahead may hold of fits before they wait.
  static constexpr std::size_t kHeldFits = 512 * 1024;

  const WordsFile& file_;
  const WordMatcher& matcher_;
  std::vector<Chunk>& chunks_;
  const std::size_t window_;
  std::mutex mutex_;
  std::condition_variable slotFree_;   // a chunk more may be scanned ahead
  std::condition_variable fitsRoom_;   // the fits held ahead went down, or the chunk taken moved
  std::condition_variable chunkDone_;  // the chunk being taken is scanned
  std::size_t next_ = 0;               // the next chunk to scan
  std::size_t taken_ = 0;
  std::size_t held_ = 0;
  std::size_t slotWaiters_ = 0;
  std::size_t fitsWaiters_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

std::optional<std::size_t> scanChunksSideBySide(
    const WordsFile& file, const WordMatcher& matcher, const ListScan& scan,
    const std::function<bool(const ChunkFits& fits)>& take) {
  struct stat info {};
  if (::fstat(file.descriptor(), &info) != 0) {
    throw WordsFileError::fromErrno(errno, WordsFileError::Step::Reading, file.hostPath());
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  // At most kMostChunks chunks, so that the chunks' bookkeeping stays small whatever the size.
  constexpr std::size_t kMostChunks = 65536;
  const std::size_t chunkBytes =
      std::max({scan.chunkBytes, std::size_t{2}, size / kMostChunks + 1});
  if (!S_ISREG(info.st_mode) || size / chunkBytes < 2) return std::nullopt;
  unsigned threads = scan.workers != 0 ? scan.workers : workersToUse();
  if (threads < 2) return std::nullopt;

  std::vector<Chunk> chunks(size / chunkBytes);
  for (std::size_t k = 0; k < chunks.size(); ++k) {
    chunks[k].from = k * chunkBytes;
    chunks[k].bound = k + 1 == chunks.size() ? SIZE_MAX : (k + 1) * chunkBytes;
    chunks[k].index = k;
  }
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, chunks.size()));
  if (scan.beforeReading) scan.beforeReading();
  ChunkScanners scanners(file, matcher, chunks, threads);
  if (!scanners.started()) return std::nullopt;
  std::size_t items = 0;
  std::size_t itemStart = 0;  // where the next item begins, as one scan from the start reads it
  for (std::size_t k = 0; k < chunks.size(); ++k) {
    Chunk& chunk = scanners.await(k);
    if (chunk.start != itemStart) {
      // The chunk's scan began inside an item: again from where that item ended, when it ended
      // inside the chunk.
      if (chunk.bound != SIZE_MAX && itemStart >= chunk.bound) {
        chunk.fits = ChunkFits{};
        scanners.release(chunk);
        continue;
      }
      scanners.rescan(chunk, itemStart);
    }
    if (chunk.failure) std::rethrow_exception(chunk.failure);
    items += chunk.scan.items;
    if (!take(chunk.fits)) return items;
    if (chunk.scan.dataEnded) return items;
    itemStart = chunk.end;
    chunk.fits = ChunkFits{};  // the memory back
    scanners.release(chunk);
  }
  return items;
}

}  // namespace digilex::words
