#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "words_file/words_file_reader.h"

namespace digilex::words {

// The first bytes of a words file, as a search reads them: enough to tell from the file's shape
// a file that is not a words file of "A" as its maker meant, without slowing the search.
struct WordsFileSample {
  // How many bytes the sample keeps, at most: one block of the scan.
  static constexpr std::size_t kSampledBytes = WordsFileReader::kBlockSize;

  std::string bytes;   // up to kSampledBytes, those from a code 26 on left out
  bool ended = false;  // a code 26 was met, which ends the data: nothing after it is kept

  // Takes in the next bytes of the file.
  void add(std::string_view more);
};

// What a sample shows of its file's lines and letters.
struct WordsFileShape {
  std::size_t lines = 0;  // the last one without its LF counted too
  bool carriageReturn = false;
  std::size_t linesWithLetters = 0;     // lines that hold a letter, A to Z or a to z
  std::size_t linesWithSmall = 0;       // those of them that hold a small letter
  std::size_t multiByteCharacters = 0;  // characters of two to four bytes in UTF-8
  bool notUtf8 = false;                 // a byte above 127 that is no part of a UTF-8 character

  static WordsFileShape of(std::string_view sample);

  // The words are in small letters: more than half of the lines with letters hold one.
  bool smallLetters() const { return linesWithSmall * 2 > linesWithLetters; }
  // The file is UTF-8 (characters beyond ASCII and each of them UTF-8), not code page 437.
  bool utf8() const { return multiByteCharacters != 0 && !notUtf8; }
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

// Why the words file of "A" did not give what its maker meant, from its shape: its lines end in
// LF alone (so they were read joined, whatever its commas), its words are in small
// letters (which no key carries) or it is UTF-8 (whose letters beyond A to Z are read as code
// page 437); and that digilex-words makes one. `items` is how many items the search read,
// `found` whether it found anything: then only UTF-8 is told, which garbles what was found.
// Nothing when the file looks as meant.
std::optional<std::string> wordsFileHint(const WordsFileSample& sample, std::size_t items,
                                         bool found);

// Whether `failure` is the words file of "A" not being there (the file or its folder).
bool isMissingWordsFile(const std::exception_ptr& failure);

// What to do when the words file of "A" is missing, for the mode whose own way of naming the
// words is `otherWords` ("a WORDS-FILE", "--word-list=FILE").
std::string missingWordsFileHint(std::string_view otherWords);

}  // namespace digilex::words
