#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "words_file/words_file_reader.h"

namespace digilex::words {

// What the start of a words file shows of its line ends and its letters: enough to tell, once a
// search has found nothing, a file that is not a words file of "A" as its maker meant.
struct WordsFileSample {
  // How many bytes the sample looks at, at most: one block of the scan.
  static constexpr std::size_t kSampledBytes = WordsFileReader::kBlockSize;

  std::size_t bytes = 0;      // looked at, up to kSampledBytes
  std::size_t lineFeeds = 0;  // LFs (each ends a line, whatever comes before it)
  bool carriageReturn = false;
  bool capitalLetter = false;  // A to Z
  bool smallLetter = false;    // a to z
  bool endsInLineFeed = false;
  bool ended = false;  // a code 26 was met, which ends the data: nothing after it is looked at

  // Takes in the next bytes of the file, those beyond kSampledBytes or a code 26 left out.
  void add(std::string_view bytes);
  // The lines of the sample, the last one without its LF counted too.
  std::size_t lines() const { return lineFeeds + (bytes != 0 && !endsInLineFeed ? 1 : 0); }
};

// A words file read through, its first bytes sampled on the way.
class SampledSource final : public ByteSource {
 public:
  explicit SampledSource(ByteSource& source) : source_(source) {}

  std::size_t read(char* buffer, std::size_t size) override;
  const WordsFileSample& sample() const { return sample_; }

 private:
  ByteSource& source_;
  WordsFileSample sample_;
};

// Why no word of the words file fitted, when it is the file rather than the number: its lines
// end in LF alone (so they were read joined, as fewer items than it has lines) or its words are
// in small letters (which no key carries). `items` is how many items the search read. Nothing
// when the file looks as meant.
std::optional<std::string> noFitHint(const WordsFileSample& sample, std::size_t items);

// Whether `failure` is the words file of "A" not being there (the file or its folder).
bool isMissingWordsFile(const std::exception_ptr& failure);

// What to do when the words file of "A" is missing, for the mode whose own way of naming the
// words is `otherWords` ("a WORDS-FILE", "--word-list=FILE").
std::string missingWordsFileHint(std::string_view otherWords);

}  // namespace digilex::words
