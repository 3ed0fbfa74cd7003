#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace digilex::words {

// The lines of a file descriptor, read in large blocks: LF ends a line, a CR before it is
// dropped, the last line may have no LF. The one rule for a line that is too long, whatever the
// format: a line longer than `longestLine` bytes (not counting its CR LF or LF), the limit its
// format names, is given as its first `longestLine` bytes with `tooLong` set as soon as it is
// known to be too long; its rest is passed, unread into memory, when the next line is asked for.
// What a line too long means is the format's to say.
class LineReader {
 public:
  // `name` names the input in the message of a read that fails ("standard input", a path).
  // `longestLine` is at most 128 KiB.
  LineReader(int fd, std::size_t longestLine, std::string name);
  // The lines of `text`, which must outlive the reader, by the same rule.
  LineReader(std::string_view text, std::size_t longestLine);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, valid until the next call; false at the end. Throws std::system_error,
  // what() "NAME: <the system's wording>", when the read fails.
  bool next(std::string_view& line, bool& tooLong);

  // The next line as next() gives it when it is at hand without reading, so that the lines
  // given before stay valid; false, and nothing taken, when it is not (next() then reads).
  bool nextAtHand(std::string_view& line, bool& tooLong);

  // What is read and not yet given, at least a block of it unless the input is shorter (its
  // first block, for a guess of its size in lines); reads when nothing is.
  std::string_view ahead();

  // Whether next() can give a line without reading: false when it would wait for the input
  // (a person typing, a slow pipe), or find its end.
  bool lineAtHand() const;

  std::size_t longestLine() const { return longest_; }

 private:
  bool fill();
  // Passes the rest of a line that was too long, up to its LF; false at the end.
  bool passLongLine();
  // The line of `length` bytes (its CR dropped) at `start`, cut to the longest when longer.
  std::string_view lineOf(const char* start, std::size_t length, bool& tooLong) const;

  static constexpr std::size_t kBlock = 256 * 1024;
  int fd_ = -1;
  std::string_view memory_;  // what is left of a text read from memory
  std::size_t longest_;
  std::string name_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool passing_ = false;  // the rest of a line too long is still to be passed
};

}  // namespace digilex::words
