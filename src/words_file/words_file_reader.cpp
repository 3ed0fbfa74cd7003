#include "words_file/words_file_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "words_file/item_bytes.h"

namespace digilex::words {

namespace {

using namespace item_bytes;  // the bytes the item rules give a meaning to

// What a byte means to the loops that collect runs of item characters.
enum ByteKind : std::uint8_t {
  kStopsUnquoted = 1,  // ends a run of an unquoted item: code 0, code 26, LF, CR, comma
  kStopsQuoted = 2,    // ends a run of a quoted item: code 0, code 26, double quote
  kIsQuote = 4,
};

constexpr std::array<std::uint8_t, 256> kByteKinds = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (const unsigned char b : {kNul, kEndMark}) kinds[b] |= kStopsUnquoted | kStopsQuoted;
  for (const unsigned char b : {kLf, kCr, kComma}) kinds[b] |= kStopsUnquoted;
  kinds[kQuote] |= kStopsQuoted | kIsQuote;
  return kinds;
}();

// The end of the run from `p` of bytes whose kind shares no bit with `stops`.
const unsigned char* scanRun(const unsigned char* p, const unsigned char* end, std::uint8_t stops) {
  while (p != end && (kByteKinds[*p] & stops) == 0) ++p;
  return p;
}

// Appends as much of [first, last) as fits in an item's kept characters. Tells whether a
// character other than a blank was left out: then the blanks kept at the end are inside the item,
// not at its end, and must not be trimmed.
bool keep(std::string& item, const unsigned char* first, const unsigned char* last) {
  const std::size_t room = WordsFileReader::kKeptLength - item.size();
  const auto count = static_cast<std::size_t>(last - first);
  const char* text = reinterpret_cast<const char*>(first);
  if (count <= room) {
    item.append(text, count);
    return false;
  }
  item.append(text, room);
  return std::any_of(first + room, last, [](unsigned char b) { return b != kBlank; });
}

void trimTrailingBlanks(std::string& item) {
  const std::size_t last = item.find_last_not_of(static_cast<char>(kBlank));
  item.erase(last == std::string::npos ? 0 : last + 1);
}

}  // namespace

WordsFileReader::WordsFileReader(ByteSource& source, std::function<void()> betweenBlocks)
    : source_(source),
      betweenBlocks_(std::move(betweenBlocks)),
      buffer_(std::make_unique<unsigned char[]>(kBlockMargin + kBlockSize + kBlockMargin)),
      marks_(std::make_unique<BlockMarks>()) {}

int WordsFileReader::peekSlow() {
  for (;;) {
    if (pos_ == end_ && !refill()) return kNoByte;
    const unsigned char b = *pos_;
    if (b == kEndMark) {
      endData();
      return kNoByte;
    }
    if (b != kNul) return b;
    ++pos_;
  }
}

bool WordsFileReader::refill() {
  if (ended_) return false;
  if (betweenBlocks_) betweenBlocks_();
  const std::size_t count = source_.read(reinterpret_cast<char*>(blockStart()), kBlockSize);
  if (count == 0) {
    endData();
    return false;
  }
  pos_ = blockStart();
  end_ = pos_ + count;
  bytesRead_ += count;
  bytesMarked_ = false;
  return true;
}

// Nothing after the physical end or a code 26 is ever read.
void WordsFileReader::endData() {
  ended_ = true;
  pos_ = end_;
}

void WordsFileReader::skipBlanks() {
  while (peek() == kBlank) {
    do ++pos_;
    while (pos_ != end_ && *pos_ == kBlank);
  }
}

// At a CR that ends an item: uses it up, and an LF right after it.
void WordsFileReader::useUpLineEnd() {
  ++pos_;
  if (peek() == kLf) ++pos_;
}

// At an LF inside an unquoted item: it does not end the item; it goes, with the LFs right after
// it and one CR after those.
void WordsFileReader::dropLineFeeds() {
  ++pos_;
  while (peek() == kLf) ++pos_;
  if (peek() == kCr) ++pos_;
}

// Any item, by the rules in full.
bool WordsFileReader::readAnyItem(std::string& item) {
  item.clear();
  skipBlanks();
  const int first = peek();
  if (first == kNoByte) return false;
  if (first == kQuote) {
    ++pos_;
    readQuoted(item);
  } else {
    readUnquoted(item);
  }
  return true;
}

// After the opening quote: the text up to the closing quote, unchanged. Then blanks are skipped
// and a comma or a line end is used up; anything else begins the next item.
void WordsFileReader::readQuoted(std::string& item) {
  for (;;) {
    const unsigned char* runEnd = scanRun(pos_, end_, kStopsQuoted);
    keep(item, pos_, runEnd);
    pos_ = runEnd;
    const int next = peek();
    if (next == kNoByte) return;  // no closing quote: the text so far is the item
    if (next == kQuote) {
      ++pos_;
      break;
    }
  }
  skipBlanks();
  const int next = peek();
  if (next == kComma) {
    ++pos_;
  } else if (next == kCr) {
    useUpLineEnd();
  }
}

void WordsFileReader::readUnquoted(std::string& item) {
  // Leading: only blanks and tabs so far, which the start trim removes. InnerQuote: the text
  // began with a double quote after them, so the item ends at the next one; after that
  // (AfterInnerQuote) the rest is dropped.
  enum class Stage { Leading, Plain, InnerQuote, AfterInnerQuote };
  Stage stage = Stage::Leading;
  bool droppedNonBlank = false;
  for (;;) {
    switch (stage) {
      case Stage::Leading:
        while (pos_ != end_ && (*pos_ == kBlank || *pos_ == kTab)) ++pos_;
        break;
      case Stage::Plain: {
        const unsigned char* runEnd = scanRun(pos_, end_, kStopsUnquoted);
        droppedNonBlank |= keep(item, pos_, runEnd);
        pos_ = runEnd;
        break;
      }
      case Stage::InnerQuote: {
        const unsigned char* runEnd = scanRun(pos_, end_, kStopsUnquoted | kIsQuote);
        droppedNonBlank |= keep(item, pos_, runEnd);
        pos_ = runEnd;
        break;
      }
      case Stage::AfterInnerQuote:
        pos_ = scanRun(pos_, end_, kStopsUnquoted);
        break;
    }
    const int next = peek();
    if (next == kNoByte) break;
    if (next == kComma) {
      ++pos_;
      break;
    }
    if (next == kCr) {
      useUpLineEnd();
      break;
    }
    if (next == kLf) {
      dropLineFeeds();
    } else if (stage == Stage::Leading) {
      if (next == kQuote) {
        ++pos_;
        stage = Stage::InnerQuote;
      } else if (next != kBlank && next != kTab) {
        stage = Stage::Plain;
      }
    } else if (stage == Stage::InnerQuote && next == kQuote) {
      ++pos_;
      stage = Stage::AfterInnerQuote;
    }
  }
  if ((stage == Stage::Plain || stage == Stage::InnerQuote) && !droppedNonBlank) {
    trimTrailingBlanks(item);
  }
}

std::size_t MemoryByteSource::read(char* buffer, std::size_t size) {
  std::size_t count = std::min(size, data_.size());
  if (maxBlock_ != 0) count = std::min(count, maxBlock_);
  if (count == 0) return 0;
  std::memcpy(buffer, data_.data(), count);
  data_.remove_prefix(count);
  return count;
}

}  // namespace digilex::words
