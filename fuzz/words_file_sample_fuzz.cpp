// The sample of a words file's start, taken in the pieces a source gives, against a plain count
// of the same bytes; and the hint that follows from it, on any bytes.
//
// The input: one byte for the size of the source's pieces (0: as large as asked), one for the
// number of items the search read, then the words file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "modes/words_file_hints.h"
#include "words_file/words_file_reader.h"

namespace {

using digilex::words::MemoryByteSource;
using digilex::words::noFitHint;
using digilex::words::SampledSource;
using digilex::words::WordsFileSample;

// The sample by its definition: the bytes before the first code 26, at most kSampledBytes.
WordsFileSample plainSample(std::string_view file) {
  WordsFileSample sample;
  const std::string_view data =
      file.substr(0, std::min(file.find('\x1a'), WordsFileSample::kSampledBytes));
  for (const char c : data) {
    sample.lineFeeds += c == '\n' ? 1 : 0;
    sample.carriageReturn = sample.carriageReturn || c == '\r';
    sample.capitalLetter = sample.capitalLetter || (c >= 'A' && c <= 'Z');
    sample.smallLetter = sample.smallLetter || (c >= 'a' && c <= 'z');
  }
  sample.bytes = data.size();
  sample.endsInLineFeed = !data.empty() && data.back() == '\n';
  return sample;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  auto next = [&]() -> unsigned { return at < size ? data[at++] : 0u; };
  const std::size_t piece = next();
  const std::size_t items = next();
  const std::string file(reinterpret_cast<const char*>(data) + at, size - at);

  MemoryByteSource source(file, piece);
  SampledSource sampled(source);
  std::string buffer(4096, '\0');
  std::string passed;
  while (const std::size_t count = sampled.read(buffer.data(), buffer.size())) {
    passed.append(buffer, 0, count);
  }
  if (passed != file) std::abort();  // every byte passed on

  const WordsFileSample& sample = sampled.sample();
  const WordsFileSample plain = plainSample(file);
  if (sample.bytes != plain.bytes || sample.lineFeeds != plain.lineFeeds ||
      sample.carriageReturn != plain.carriageReturn ||
      sample.capitalLetter != plain.capitalLetter || sample.smallLetter != plain.smallLetter ||
      sample.endsInLineFeed != plain.endsInLineFeed) {
    std::abort();
  }
  // A hint is one line, and only where the lines were joined or the letters are small.
  const std::optional<std::string> hint = noFitHint(sample, items);
  const bool joined = !sample.carriageReturn && sample.lines() > 1 && items < sample.lines();
  const bool small = sample.smallLetter && !sample.capitalLetter;
  if (hint.has_value() != (joined || small)) std::abort();
  if (hint && hint->find('\n') != std::string::npos) std::abort();
  return 0;
}
