/*
 * Cuts the input into lines and strips a line down to its digits. The reader's unread bytes lie
 * between begin_ and end_ in one block; next() looks for an LF there and, finding none, has fill()
 * slide them to the front and read more behind them. The view it gives points into that block, so
 * a later call may overwrite it. readNumber() keeps no state and takes its byte kinds from a table
 * built at compile time.
 */
#include "phrases/phrase_numbers.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "phrases/digit_index.h"
#include "words_file/file_descriptor.h"

namespace digilex::words {

namespace {

// What each byte is in a number: 1 a digit, 2 a separator, 0 anything else.
constexpr std::array<std::uint8_t, 256> kNumberBytes = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (char c = '0'; c <= '9'; ++c) kinds[static_cast<unsigned char>(c)] = 1;
  for (const char c : kNumberSeparators) kinds[static_cast<unsigned char>(c)] = 2;
  return kinds;
}();

}  // namespace

NumberKind readNumber(std::string_view text, std::string& digits) {
  // Every byte written, a digit's kept: no branch on a digit or a separator, which come in no
  // order a processor could guess.
  digits.resize(text.size());
  std::size_t count = 0;
  for (const char c : text) {
    const std::uint8_t kind = kNumberBytes[static_cast<unsigned char>(c)];
    if (kind == 0) {
      digits.clear();
      return NumberKind::kNotANumber;
    }
    // A separator is written too but count stays, so the next byte goes over it: "12-3" writes 1,
    // 2, -, then 3 in place of the dash, and count ends at 3.
    digits[count] = c;
    count += kind & 1;
  }
  digits.resize(count);
  if (count > kMaxPhraseDigits) return NumberKind::kTooManyDigits;
  return count == 0 ? NumberKind::kNoDigit : NumberKind::kNumber;
}

LineReader::LineReader(int fd) : fd_(fd), buffer_(new char[kBlock]) {}

// Needs free room behind the unread bytes, or a read of 0 bytes would pass for the end of the
// input; next() calls it with at most kMaxLine + 1 bytes unread.
bool LineReader::fill() {
  if (atEnd_) return false;
  if (begin_ != 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  const ReadResult read = readSome(fd_, buffer_.get() + end_, kBlock - end_);
  if (read.error != 0) {
    throw std::system_error(read.error, std::generic_category(), "reading the numbers");
  }
  if (read.count == 0) {
    atEnd_ = true;
    return false;
  }
  end_ += read.count;
  return true;
}

bool LineReader::lineAtHand() const {
  return std::memchr(buffer_.get() + begin_, '\n', end_ - begin_) != nullptr;
}

std::string_view LineReader::lineOf(const char* start, std::size_t length, bool& tooLong) {
  tooLong = length > kMaxLine;
  return std::string_view(start, tooLong ? kMaxLine : length);
}

bool LineReader::next(std::string_view& line, bool& tooLong) {
  tooLong = false;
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
    // 4097 bytes without an LF may still be a line of 4096 and its CR; from 4098 on it is surely
    // too long.
    if (end_ - begin_ > kMaxLine + 1) {
      // Too long, even without a CR before its LF: its start is kept at the front, the rest is
      // passed up to its LF.
      if (begin_ != 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, kMaxLine + 1);
        begin_ = 0;
      }
      end_ = kMaxLine + 1;
      for (;;) {
        if (!fill()) {
          line = std::string_view(buffer_.get(), kMaxLine);
          tooLong = true;
          begin_ = end_;
          return true;
        }
        const void* found = std::memchr(buffer_.get() + kMaxLine + 1, '\n', end_ - kMaxLine - 1);
        if (found != nullptr) {
          const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.get());
          line = std::string_view(buffer_.get(), kMaxLine);
          tooLong = true;
          begin_ = at + 1;
          return true;
        }
        // Drops the part just searched, so that a line of any length fits this one block.
        end_ = kMaxLine + 1;
      }
    }
    // The bytes up to here hold no LF and are not searched again: with begin_ at 100 and end_ at
    // 130, the search goes on at 30 after the move.
    searched = end_;
    const std::size_t kept = begin_;
    if (!fill()) {
      if (begin_ == end_) return false;
      std::size_t length = end_ - begin_;
      if (buffer_[end_ - 1] == '\r') --length;
      line = lineOf(buffer_.get() + begin_, length, tooLong);
      begin_ = end_;
      return true;
    }
    searched -= kept;  // fill() moved the line to the front
  }
}

}  // namespace digilex::words
