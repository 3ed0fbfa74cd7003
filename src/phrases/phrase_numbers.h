#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace digilex::words {

// What a line given as a number is.
enum class NumberKind {
  kNumber,         // digits and separators, at most kMaxPhraseDigits digits
  kNoDigit,        // separators only (or nothing): there is nothing to spell
  kNotANumber,     // a character that is neither a digit nor a separator
  kTooManyDigits,  // more than kMaxPhraseDigits digits
};

// The separators a number may hold; they are not spelled.
inline constexpr std::string_view kNumberSeparators = "-/.()+ \t";

// Reads `text` as a number: its digits into `digits` (replaced), and what it is.
NumberKind readNumber(std::string_view text, std::string& digits);

// The lines of a file descriptor, read in large blocks: LF ends a line, a CR before it is
// dropped, the last line may have no LF. A line longer than kMaxLine bytes (not counting the CR)
// is given as its first kMaxLine bytes with `tooLong` set, the rest of it skipped unread into
// memory.
class LineReader {
 public:
  static constexpr std::size_t kMaxLine = 4096;
  explicit LineReader(int fd);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, valid until the next call; false at the end. Throws std::system_error when
  // the read fails.
  bool next(std::string_view& line, bool& tooLong);

  // Whether next() can give a line without reading: false when it would wait for the input
  // (a person typing, a slow pipe), or find its end.
  bool lineAtHand() const;

 private:
  bool fill();
  // The line of `length` bytes (its CR dropped) at `start`, cut to kMaxLine bytes when longer.
  static std::string_view lineOf(const char* start, std::size_t length, bool& tooLong);

  static constexpr std::size_t kBlock = 256 * 1024;
  int fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
};

}  // namespace digilex::words
