#include "batch/input_blocks.h"

#include <poll.h>

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

#include "words_file/file_descriptor.h"

namespace digilex::words {

namespace {

// A claim takes at least this much of a block (or what is left of it), and leaves no less.
constexpr std::size_t kLeastClaim = 512;

[[noreturn]] void throwReadError(int error) {
  throw std::system_error(error, std::generic_category(), "reading the numbers");
}

// The start of the first line that starts at `at` or after it in `data` (`size` bytes of whole
// lines), or `size`.
std::size_t lineStartFrom(const char* data, std::size_t size, std::size_t at) {
  if (at == 0 || at >= size) return std::min(at, size);
  const void* lf = std::memchr(data + at - 1, '\n', size - (at - 1));
  return lf == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
}

}  // namespace

InputBlocks::InputBlocks(int fd, Turn firstTurn) : fd_(fd), nextTurn_(firstTurn) {}

InputBlocks::~InputBlocks() {
  // the blocks give their room back to spare_, which goes after them
  open_.clear();
}

std::unique_ptr<char[]> InputBlocks::room(std::size_t size) {
  if (size == kBlockBytes) {
    std::lock_guard lock(spareMutex_);
    if (!spare_.empty()) {
      std::unique_ptr<char[]> data = std::move(spare_.back());
      spare_.pop_back();
      return data;
    }
  }
  return std::unique_ptr<char[]>(new char[size]);
}

void InputBlocks::giveBack(std::unique_ptr<char[]> data, std::size_t size) {
  if (!data || size != kBlockBytes) return;
  std::lock_guard lock(spareMutex_);
  if (spare_.size() < kSpareRooms) {
    try {
      spare_.push_back(std::move(data));
    } catch (const std::bad_alloc&) {
      // freed instead
    }
  }
}

bool InputBlocks::atHand() const {
  pollfd input{fd_, POLLIN, 0};
  return ::poll(&input, 1, 0) > 0;
}

void InputBlocks::skipRestOfLine() {
  char buffer[64 * 1024];
  for (;;) {
    const ReadResult read = readSome(fd_, buffer, sizeof buffer);
    if (read.error != 0) throwReadError(read.error);
    if (read.count == 0) {
      atEnd_ = true;
      return;
    }
    const void* lf = std::memchr(buffer, '\n', read.count);
    if (lf != nullptr) {
      const auto after = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer) + 1;
      carried_.assign(buffer + after, read.count - after);
      return;
    }
  }
}

void InputBlocks::readBlock() {
  std::shared_ptr<Block> block(new Block, [this](Block* gone) {
    giveBack(std::move(gone->data), gone->room);
    delete gone;
  });
  std::size_t capacity = 0;
  std::size_t size = 0;
  bool cut = false;  // a line too long for the block was cut
  for (;;) {
    capacity = std::max(kBlockBytes, 2 * carried_.size());
    block->data = room(capacity);
    block->room = capacity;
    char* data = block->data.get();
    std::size_t length = carried_.size();
    std::memcpy(data, carried_.data(), length);
    carried_.clear();
    while (length < capacity && !atEnd_) {
      const ReadResult read = readSome(fd_, data + length, capacity - length);
      if (read.error != 0) throwReadError(read.error);
      if (read.count == 0) {
        atEnd_ = true;
      } else {
        length += read.count;
        if (!atHand()) break;
      }
    }
    if (atEnd_) {
      size = length;
      break;
    }
    const void* lf = memrchr(data, '\n', length);
    if (lf != nullptr) {
      size = static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
      carried_.assign(data + size, length - size);
      break;
    }
    if (length == capacity) {
      // A line longer than a block: its start is kept, as a line of its own that is too long
      // (a CR at its cut is no CR before an LF).
      size = kMaxLine + 2;
      if (data[kMaxLine] == '\r') data[kMaxLine] = ' ';
      data[kMaxLine + 1] = '\n';
      cut = true;
      break;
    }
    // no whole line yet: what came is kept for the next read, which waits for more
    carried_.assign(data, length);
  }
  if (cut) skipRestOfLine();
  if (size < kBlockBytes / 4) {
    // a short block (a person typing) does not hold a whole block's room
    std::unique_ptr<char[]> fitted(new char[std::max<std::size_t>(size, 1)]);
    std::memcpy(fitted.get(), block->data.get(), size);
    giveBack(std::exchange(block->data, std::move(fitted)), block->room);
    block->room = size;
  }
  block->size = size;
  block->flushAfter = atEnd_ || !atHand();

  std::lock_guard lock(mutex_);
  reading_ = false;
  ended_ = atEnd_;
  if (size != 0) {
    block->turn = nextTurn_;
    block->number = blocksRead_.load();
    nextTurn_ += size;
    lastSize_ = size;
    open_.push_back(std::move(block));
    ++blocksRead_;
  }
  // a large block has work for every worker waiting; a short one for one, and the next read
  // for another
  if (ended_ || size >= 2 * kLeastClaim * workers_.load()) {
    changed_.notify_all();
  } else {
    changed_.notify_one();
  }
}

void InputBlocks::readWithTurn(std::unique_lock<std::mutex>& lock) {
  reading_ = true;
  lock.unlock();
  try {
    readBlock();
  } catch (...) {
    lock.lock();
    reading_ = false;
    ended_ = true;
    changed_.notify_all();
    throw;
  }
  lock.lock();
}

void InputBlocks::readAheadIfAtHand() {
  if (reading_.load(std::memory_order_relaxed)) return;
  std::unique_lock lock(mutex_);
  if (reading_ || ended_ || stopped_) return;
  reading_ = true;
  lock.unlock();
  const bool read = atHand();
  lock.lock();
  if (read) {
    readWithTurn(lock);
  } else {
    // one that found the turn taken may be waiting for it
    reading_ = false;
    changed_.notify_one();
  }
}

bool InputBlocks::claim(Cursor& cursor, std::size_t wanted, Stretch& stretch) {
  for (;;) {
    if (cursor.block) {
      Block& block = *cursor.block;
      const std::size_t size = block.size;
      std::size_t begin = block.claimed.load(std::memory_order_relaxed);
      const std::size_t share = std::max(kLeastClaim, size / workers_.load());
      const std::size_t most = std::clamp(wanted, kLeastClaim, share);
      while (begin < size) {
        std::size_t end = std::min(size, begin + most);
        if (size - end < kLeastClaim) end = size;
        if (block.claimed.compare_exchange_weak(begin, end, std::memory_order_relaxed)) {
          stretch.block = cursor.block;
          stretch.begin = begin;
          stretch.end = end;
          stretch.turn = block.turn + begin;
          stretch.next = block.turn + end;
          stretch.flush = end == size && block.flushAfter;
          if (2 * end > size && block.number + 1 == blocksRead_.load()) readAheadIfAtHand();
          return true;
        }
      }
    }
    // the cursor's block is claimed whole: on to the oldest that is not, reading it if need be
    std::unique_lock lock(mutex_);
    for (;;) {
      if (stopped_) return false;
      while (!open_.empty() && open_.front()->claimed.load() >= open_.front()->size) {
        open_.pop_front();
      }
      if (!open_.empty()) break;
      if (ended_) return false;
      if (reading_) {
        changed_.wait(lock);
      } else {
        readWithTurn(lock);
      }
    }
    cursor.block = open_.front();
  }
}

bool InputBlocks::ended() {
  std::lock_guard lock(mutex_);
  return ended_;
}

Turn InputBlocks::turnAfter() {
  std::lock_guard lock(mutex_);
  return nextTurn_;
}

std::size_t InputBlocks::lastBlockSize() {
  std::lock_guard lock(mutex_);
  return lastSize_;
}

void InputBlocks::stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

InputBlocks::Lines::Lines(const Stretch& stretch)
    : data_(stretch.block->data.get()),
      size_(stretch.block->size),
      at_(lineStartFrom(data_, size_, stretch.begin)),
      end_(lineStartFrom(data_, size_, stretch.end)) {}

bool InputBlocks::Lines::next(std::string_view& line, bool& tooLong) {
  if (at_ >= end_) return false;
  const void* lf = std::memchr(data_ + at_, '\n', size_ - at_);
  const std::size_t stop =
      lf == nullptr ? size_ : static_cast<std::size_t>(static_cast<const char*>(lf) - data_);
  std::size_t length = stop - at_;
  if (length > 0 && data_[stop - 1] == '\r') --length;
  tooLong = length > kMaxLine;
  line = std::string_view(data_ + at_, tooLong ? kMaxLine : length);
  at_ = stop + 1;
  return true;
}

}  // namespace digilex::words
