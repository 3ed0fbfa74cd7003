// The sample of a words file's start, taken in the pieces a source gives, against the bytes
// themselves; its shape; and the hint that follows from it, on any bytes.
//
// The input: one byte for the size of the source's pieces (0: as large as asked), one for the
// number of items the search read (its lowest bit: whether it found anything), then the words
// file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "modes/words_file_hints.h"
#include "words_file/words_file_reader.h"

using digilex::words::MemoryByteSource;
using digilex::words::SampledSource;
using digilex::words::wordsFileHint;
using digilex::words::WordsFileSample;
using digilex::words::WordsFileShape;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  auto next = [&]() -> unsigned { return at < size ? data[at++] : 0u; };
  const std::size_t piece = next();
  const unsigned itemsAndFound = next();
  const std::size_t items = itemsAndFound >> 1;
  const bool found = (itemsAndFound & 1) != 0;
  const std::string file(reinterpret_cast<const char*>(data) + at, size - at);

  MemoryByteSource source(file, piece);
  SampledSource sampled(source);
  std::string buffer(4096, '\0');
  std::string passed;
  while (const std::size_t count = sampled.read(buffer.data(), buffer.size())) {
    passed.append(buffer, 0, count);
  }
  if (passed != file) std::abort();  // every byte passed on
  // The sample by its definition: the bytes before the first code 26, at most kSampledBytes.
  const WordsFileSample& sample = sampled.sample();
  if (sample.bytes != file.substr(0, std::min(file.find('\x1a'), WordsFileSample::kSampledBytes))) {
    std::abort();
  }

  const WordsFileShape shape = WordsFileShape::of(sample.bytes);
  if (shape.linesWithSmall > shape.linesWithLetters || shape.linesWithLetters > shape.lines) {
    std::abort();
  }
  // A hint is one line of the program's own words, never the file's bytes, and only where the
  // lines were joined or the letters are small (when nothing was found) or the file is UTF-8.
  const std::optional<std::string> hint = wordsFileHint(sample, items, found);
  const bool joined = !shape.carriageReturn && shape.lines > 1;
  if (hint.has_value() != ((!found && (joined || shape.smallLetters())) || shape.utf8())) {
    std::abort();
  }
  if (hint &&
      !std::all_of(hint->begin(), hint->end(), [](char c) { return c >= ' ' && c < 127; })) {
    std::abort();
  }
  return 0;
}
