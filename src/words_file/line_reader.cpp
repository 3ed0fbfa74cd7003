/*
 * Cuts a descriptor's bytes, or a text in memory, into lines inside one fixed block. The bytes
 * from begin_ to end_ are read and not yet given; next() searches them for an LF and, finding
 * none, has fill() move them to the front and append more. The lines given are views into that
 * block, so a later fill() can overwrite them. A line too long leaves passing_ set, and the
 * following next() first drops its rest through passLongLine().
 */
#include "words_file/line_reader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "words_file/file_descriptor.h"

namespace digilex::words {

LineReader::LineReader(int fd, std::size_t longestLine, std::string name)
    : fd_(fd), longest_(longestLine), name_(std::move(name)), buffer_(new char[kBlock]) {
  // next() keeps at most longest_ + 1 bytes when it calls fill(), so about half the block or more
  // is free. With no room left, a read of 0 bytes would be taken for the end.
  if (longest_ + 2 > kBlock / 2) throw std::invalid_argument("a line reader's lines fit its block");
}

LineReader::LineReader(std::string_view text, std::size_t longestLine)
    : LineReader(-1, longestLine, "the text") {
  memory_ = text;
}

bool LineReader::fill() {
  // The end is remembered, so that a terminal is not read again after it has reported its end.
  if (atEnd_) return false;
  if (begin_ != 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  ReadResult read;
  if (fd_ < 0) {
    read.count = std::min(memory_.size(), kBlock - end_);
    std::memcpy(buffer_.get() + end_, memory_.data(), read.count);
    memory_.remove_prefix(read.count);
  } else {
    read = readSome(fd_, buffer_.get() + end_, kBlock - end_);
  }
  if (read.error != 0) {
    throw std::system_error(read.error, std::generic_category(), name_);
  }
  if (read.count == 0) {
    atEnd_ = true;
    return false;
  }
  end_ += read.count;
  return true;
}

bool LineReader::lineAtHand() const {
  const char* from = buffer_.get() + begin_;
  const char* end = buffer_.get() + end_;
  if (passing_) {
    const void* lf = std::memchr(from, '\n', static_cast<std::size_t>(end - from));
    if (lf == nullptr) return false;
    from = static_cast<const char*>(lf) + 1;
  }
  return std::memchr(from, '\n', static_cast<std::size_t>(end - from)) != nullptr;
}

bool LineReader::nextAtHand(std::string_view& line, bool& tooLong) {
  // The bytes at begin_ are still the rest of a line already given, not a new one.
  if (passing_) return false;
  const char* data = buffer_.get();
  const void* lf = std::memchr(data + begin_, '\n', end_ - begin_);
  if (lf == nullptr) return false;
  const auto at = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
  std::size_t length = at - begin_;
  if (length > 0 && data[at - 1] == '\r') --length;
  line = lineOf(data + begin_, length, tooLong);
  begin_ = at + 1;
  return true;
}

std::string_view LineReader::ahead() {
  if (begin_ == end_) fill();
  return std::string_view(buffer_.get() + begin_, end_ - begin_);
}

bool LineReader::passLongLine() {
  for (;;) {
    if (const void* lf = std::memchr(buffer_.get() + begin_, '\n', end_ - begin_)) {
      begin_ = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_.get()) + 1;
      passing_ = false;
      return true;
    }
    begin_ = end_ = 0;  // none of it is kept
    if (!fill()) {
      passing_ = false;
      return false;
    }
  }
}

std::string_view LineReader::lineOf(const char* start, std::size_t length, bool& tooLong) const {
  tooLong = length > longest_;
  return std::string_view(start, tooLong ? longest_ : length);
}

bool LineReader::next(std::string_view& line, bool& tooLong) {
  tooLong = false;
  if (passing_ && !passLongLine()) return false;
  std::size_t searched = begin_;
  for (;;) {
    const char* data = buffer_.get();
    const void* lf = std::memchr(data + searched, '\n', end_ - searched);
    if (lf != nullptr) {
      const auto at = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
      std::size_t length = at - begin_;
      if (length > 0 && data[at - 1] == '\r') --length;
      line = lineOf(data + begin_, length, tooLong);
      begin_ = at + 1;
      return true;
    }
    // With longest_ 10, 11 bytes may still be 10 and a CR whose LF is to come, so reading goes on;
    // 12 bytes without an LF cannot fit.
    if (end_ - begin_ > longest_ + 1) {
      // Too long, even without a CR before its LF: its start is given at once, and its rest is
      // passed up to its LF when the next line is asked for, so that a format that refuses it
      // reads no more (a device that never ends a line).
      if (begin_ != 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
      }
      line = std::string_view(buffer_.get(), longest_);
      tooLong = true;
      begin_ = longest_;
      passing_ = true;
      return true;
    }
    searched = end_;
    const std::size_t kept = begin_;
    if (!fill()) {
      if (begin_ == end_) return false;
      std::size_t length = end_ - begin_;
      // At the end a CR is dropped even with no LF after it, so a last line of a lone CR is given
      // as empty.
      if (buffer_[end_ - 1] == '\r') --length;
      line = lineOf(buffer_.get() + begin_, length, tooLong);
      begin_ = end_;
      return true;
    }
    // A line at 100 searched up to 150 now starts at 0, and the search goes on from 50, not over
    // bytes already seen.
    searched -= kept;  // fill() moved the line to the front
  }
}

}  // namespace digilex::words
