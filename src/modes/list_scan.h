#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "words_file/word_match.h"
#include "words_file/words_file.h"
#include "words_file/words_file_reader.h"

namespace digilex::words {

// How far an item scan went.
struct ScanEnd {
  std::size_t items = 0;   // the items read, the empty ones too
  bool dataEnded = false;  // the data ended (the physical end, or a code 26)
  bool stopped = false;    // the caller's `found` asked to stop
};

// Reads the items of `reader` and gives each one that fits `matcher`'s number (the empty item
// left out) to `found` with its first start position, until the data ends, `found` gives false,
// or an item ends at or beyond `stopAt` bytes of the reader's source (SIZE_MAX: no such bound).
ScanEnd scanFits(WordsFileReader& reader, const WordMatcher& matcher, std::size_t stopAt,
                 const std::function<bool(int start, std::string_view word)>& found);

// How --list reads a words file that is a plain file: in chunks, scanned side by side.
struct ListScan {
  // The size of a chunk; a file of fewer than two chunks is read as one stream.
  std::size_t chunkBytes = 4 * 1024 * 1024;
  // The threads that scan chunks: 0 for one for each processor the process may use; fewer than
  // two, the file is read as one stream.
  unsigned workers = 0;
  // Runs once the chunks are planned, before any of the file is read (a test changes the file
  // there).
  std::function<void()> beforeReading;
};

// The fits of one stretch of the words file, in file order, kept small while they wait: each its
// start position and its word (a fit has at most 15 letters).
class ChunkFits {
 public:
  void add(int start, std::string_view word) {
    bytes_ += static_cast<char>(start);
    bytes_ += static_cast<char>(word.size());
    bytes_ += word;
  }
  bool empty() const { return bytes_.empty(); }
  // The memory they take.
  std::size_t size() const { return bytes_.capacity(); }

  // `f(start, word)` for each fit in order.
  template <typename F>
  void forEach(F&& f) const {
    for (std::size_t at = 0; at < bytes_.size();) {
      const auto length = static_cast<unsigned char>(bytes_[at + 1]);
      f(static_cast<int>(static_cast<unsigned char>(bytes_[at])),
        std::string_view(bytes_).substr(at + 2, length));
      at += 2 + length;
    }
  }

 private:
  std::string bytes_;
};

// Scans the plain file `file` for the fits of `matcher` in chunks side by side, giving the fits
// to `take` a chunk at a time in file order; `take` gives false to stop. The result is the same as
// one scan of the file from its start: each chunk but the first is scanned from the first line end
// or comma in it, and its fits are taken only when the scan before it ended its last item right
// there; otherwise the chunk is scanned again from where that item ended. Gives the number of items
// read, or nothing when the file is better read as one stream (too small for two chunks, or one
// thread). Throws WordsFileError when the file cannot be read.
std::optional<std::size_t> scanChunksSideBySide(
    const WordsFile& file, const WordMatcher& matcher, const ListScan& scan,
    const std::function<bool(const ChunkFits& fits)>& take);

}  // namespace digilex::words
