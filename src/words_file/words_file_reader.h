#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "words_file/rule_byte_marks.h"

namespace digilex::words {

class WordMatcher;

// Where the bytes of the words file come from, read in large blocks.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Up to `size` bytes into `buffer`; 0 at the end. Throws WordsFileError on a read failure.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// Splits the bytes of the words file into items, one word each. Holds one block of the file at a
// time and at most kKeptLength characters of an item, so memory stays bounded whatever the file
// holds.
//
// The data ends at the physical end or at the first code 26; code 0 is dropped wherever it
// stands. An item is quoted when its first character other than a blank is a double quote: then
// it is the text up to the next double quote, unchanged. Otherwise it is collected up to a comma,
// a CR (with an LF right after it) or the end of the data; an LF does not end it but is dropped,
// with the LFs right after it and one CR after them. The collected text loses blanks and tabs at
// its start and blanks at its end, and when it then begins with a double quote only the text up
// to the next double quote is kept.
class WordsFileReader {
 public:
  // An item longer than this is kept as its first kKeptLength characters: no word longer than
  // 15 letters can ever fit a number, so that is all anyone needs to know of it.
  static constexpr std::size_t kKeptLength = 16;
  // Small enough for the allocator to take it from the heap: a block of its own mapping made the
  // first search of a run a third slower (measured with bench/auto_search_e2e.sh).
  static constexpr std::size_t kBlockSize = 64 * 1024;

  // `betweenBlocks`, when given, runs before every block read (the program uses it to let the
  // console take its step: break key, frames).
  explicit WordsFileReader(ByteSource& source, std::function<void()> betweenBlocks = {});

  WordsFileReader(const WordsFileReader&) = delete;
  WordsFileReader& operator=(const WordsFileReader&) = delete;

  // The end test between items: true when no further data follows (the physical end, or a code
  // 26 next).
  bool atEnd() {
    // Any byte above 26 is neither a dropped code 0 nor the end mark.
    if (pos_ != end_ && *pos_ > 26) return false;
    return peekSlow() == kNoByte;
  }

  // Reads the next item into `item` (replacing its content). Returns false when the data ends
  // before any character other than blanks: then there is no item.
  bool readItem(std::string& item) { return readItemOnFastPath(item) || readAnyItem(item); }

  // Passes over the items ahead in the buffer that cannot fit `matcher`'s number, at most
  // `limit` of them, and gives how many: each one read and checked, as readItem and the
  // matcher would, with no copy. It stops in front of the first item that fits, that holds a
  // byte only the full rules take (a double quote, a tab, an LF, code 0 or 26, a CR at the very
  // end of the buffer or before a code 0), or that runs past the buffer's end; readItem reads
  // that one. Between two items it passes the end test always finds further data. The items are
  // kept to kKeptLength characters: a matcher of a number of as many positions or more, which a
  // longer word could fit, is refused with std::invalid_argument.
  std::size_t passUnfittingItems(const WordMatcher& matcher, std::size_t limit);

  // How many bytes of the source the items read so far have used up (with the code 0 bytes
  // dropped after them, when the end test has looked past them).
  std::size_t offset() const { return bytesRead_ - static_cast<std::size_t>(end_ - pos_); }
  // Starts over on the bytes the source gives from now on (a source moved to another place),
  // keeping its buffers.
  void restart() {
    pos_ = end_ = nullptr;
    ended_ = false;
    bytesRead_ = 0;
    bytesMarked_ = false;
    markedPairs_ = nullptr;
  }
  // Whether the data has been seen to end (the physical end or a code 26): nothing more is read.
  bool ended() const { return ended_; }

 private:
  static constexpr int kNoByte = -1;

  // The next byte of the data without using it up (code 0 dropped, a new block read when the
  // buffer is used up), or kNoByte at the end of the data.
  int peek() {
    if (pos_ != end_ && *pos_ != 0 && *pos_ != 26) return *pos_;
    return peekSlow();
  }
  int peekSlow();
  static std::uint64_t marksBelowComma(std::uint64_t chunk);
  bool readItemOnFastPath(std::string& item);
  const unsigned char* passIrregularItem(const unsigned char* item, const WordMatcher& matcher);
  void markBlock(const LetterPairs* pairs);
  std::size_t passPlainWords(std::size_t word, bool openBroken, std::size_t room,
                             const unsigned char*& item);
  std::size_t passPlainStretch(std::size_t word, const unsigned char*& item);
  // The block scan reads up to 8 bytes before and after the block: the byte before a CR, and the
  // first letters of a short item.
  static constexpr std::size_t kBlockMargin = 8;
  unsigned char* blockStart() { return buffer_.get() + kBlockMargin; }
  bool readAnyItem(std::string& item);
  bool refill();
  void endData();
  void skipBlanks();
  void useUpLineEnd();
  void dropLineFeeds();
  void readQuoted(std::string& item);
  void readUnquoted(std::string& item);

  ByteSource& source_;
  std::function<void()> betweenBlocks_;
  // The block read, from kBlockMargin bytes on (see blockStart()).
  std::unique_ptr<unsigned char[]> buffer_;
  // The marks of the bytes of the block in the buffer (see rule_byte_marks.h), once the block
  // scan has looked at it (bytesMarked_) for the letter pairs markedPairs_; the end of the block
  // is marked as a rule byte, an irregular one and a stop word.
  struct BlockMarks {
    static constexpr std::size_t kWords = kBlockSize / 64 + 1;  // one more for the end mark
    std::array<WordMarks, kWords> words;
    std::array<std::uint64_t, kWords / 64 + 1> stopWords;
  };
  std::unique_ptr<BlockMarks> marks_;
  bool bytesMarked_ = false;
  const LetterPairs* markedPairs_ = nullptr;
  const unsigned char* pos_ = nullptr;
  const unsigned char* end_ = nullptr;
  bool ended_ = false;         // the physical end or a code 26 has been met: nothing more is read
  std::size_t bytesRead_ = 0;  // from the source, up to end_
};

// Bit 7 of a byte of the result is set at the first byte of `chunk` below 45 (a comma, and every
// blank, control code and double quote), when there is one; those above it may be set too.
inline std::uint64_t WordsFileReader::marksBelowComma(std::uint64_t chunk) {
  constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
  return (chunk - kEveryByte * (',' + 1)) & ~chunk & (kEveryByte * 0x80u);
}

// The fast path of readItem. Most items are letters up to a CR LF. When the item at hand holds
// no byte below 45 (so no blank, tab, quote, code 0 or 26, and nothing to trim) and ends in a
// CR, CR LF or comma inside the buffer, it is taken here sixteen bytes a step; anything else is
// left to the general path, which starts over from the same place. It is inline, as a call per
// item costs as much as the work.
inline bool WordsFileReader::readItemOnFastPath(std::string& item) {
  if constexpr (std::endian::native != std::endian::little) return false;
  const unsigned char* p = pos_;
  for (;;) {
    if (end_ - p < 16) return false;
    std::uint64_t chunks[2];
    std::memcpy(chunks, p, sizeof chunks);
    const std::uint64_t first = marksBelowComma(chunks[0]);
    const std::uint64_t second = marksBelowComma(chunks[1]);
    if ((first | second) != 0) {
      p += first != 0 ? std::countr_zero(first) / 8 : 8 + std::countr_zero(second) / 8;
      break;
    }
    p += 16;
  }
  const auto length = static_cast<std::size_t>(p - pos_);
  if (length == 0) return false;
  if (*p == '\r') {
    if (p + 1 == end_) return false;  // the LF that may follow is not in the buffer
    if (p[1] == 0) return false;  // a code 0 between the CR and an LF: the general path drops it
    p += p[1] == '\n' ? 2 : 1;
  } else if (*p == ',') {
    ++p;
  } else {
    return false;
  }
  // Copying a fixed kKeptLength bytes (the buffer holds that many from here: the scan saw them)
  // and cutting back keeps the copy the same for every item, whatever its length.
  item.assign(reinterpret_cast<const char*>(pos_), kKeptLength);
  item.resize(std::min(length, kKeptLength));
  pos_ = p;
  return true;
}

// The bytes of a string, handed out in blocks of at most `maxBlock` bytes (0: as large as asked),
// so that a test can split the data anywhere.
class MemoryByteSource : public ByteSource {
 public:
  explicit MemoryByteSource(std::string_view data, std::size_t maxBlock = 0)
      : data_(data), maxBlock_(maxBlock) {}

  std::size_t read(char* buffer, std::size_t size) override;

 private:
  std::string_view data_;
  std::size_t maxBlock_;
};

}  // namespace digilex::words
