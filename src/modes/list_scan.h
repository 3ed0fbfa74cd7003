#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  std::size_t chunkBytes = 1024 * 1024;
  // The threads that scan chunks: 0 for one for each processor the process may use; fewer than
  // two, the file is read as one stream.
  unsigned workers = 0;
  // Runs once the chunks are planned, before any of the file is read (a test changes the file
  // there).
  std::function<void()> beforeReading;
};

// The fits of one stretch of the words file, in file order: each its line of the list and the
// length of its word.
struct FitLines {
  struct Line {
    std::size_t wordLength;
    std::size_t end;  // where the line ends in `text`
  };
  std::string text;
  std::vector<Line> lines;

  void add(std::size_t wordLength, std::string_view line) {
    text += line;
    lines.push_back({wordLength, text.size()});
  }
};

// Scans the plain file `file` for the fits of `number` (a valid NUMBER of --list) in chunks side
// by side, giving the fits to `take` a chunk at a time in file order, each word's line made by
// `lineOf`; `take` gives false to stop. The result is the same as one scan of the file from its
// start: each chunk but the first is scanned from the first line end or comma in it, and its
// fits are taken only when the scan before it ended its last item right there; otherwise the
// chunk is scanned again from where that item ended. Gives the number of items read, or nothing
// when the file is better read as one stream (too small for two chunks, or one thread). Throws
// WordsFileError when the file cannot be read.
std::optional<std::size_t> scanChunksSideBySide(
    const WordsFile& file, const WordMatcher& matcher, const ListScan& scan,
    const std::function<std::string(int start, std::string_view word)>& lineOf,
    const std::function<bool(const FitLines& fits)>& take);

}  // namespace digilex::words
