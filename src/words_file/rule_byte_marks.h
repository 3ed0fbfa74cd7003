#pragma once

#include <cstddef>
#include <cstdint>

#include "words_file/letter_pairs.h"

namespace digilex::words {

// The bytes of the words file that the item rules must look at: every byte up to the double
// quote (code 34: blanks, tabs, CR, LF, codes 0 and 26 and the other control codes) and the comma.
// Letters, digits, the apostrophe and every byte above 127 are ordinary item characters.
constexpr bool isRuleByte(unsigned char b) {
  return b <= 34 || b == 44;
}

// The marks of one 64-byte word of a block (word w holds bytes 64w to 64w + 63): bit i of each
// mask says something of byte 64w + i.
struct WordMarks {
  // It is a rule byte.
  std::uint64_t rule = 0;
  // It is a CR with an LF right after it (a DOS line end).
  std::uint64_t lineEnds = 0;
  // It is a rule byte other than the CR and the LF of a line end and one blank right before such
  // a CR: lines of ordinary bytes up to a CR LF, the commonest items by far, hold none.
  std::uint64_t irregular = 0;
  // It and the byte after it are both ordinary, and the letter pairs say that they cannot stand
  // side by side in a word that fits (none without letter pairs; the last byte never).
  std::uint64_t pairBreaks = 0;
  // It is a line end, and no pair break stands between it and the line end before it (or the
  // start of the data): the line, read as one item, may fit.
  std::uint64_t wholeEnds = 0;
  // The number of line ends in the words before this one.
  std::uint32_t linesBefore = 0;
  bool operator==(const WordMarks&) const = default;
};

// Where markBytes writes, for `size` bytes:
//   words      (size + 63) / 64 + 1 entries: one for each word, the bits past `size` cleared, and
//              one past the data with no bits and the number of all the line ends;
//   stopWords  (size + 63) / 64 / 64 + 1 entries: bit w % 64 of entry w / 64 is set when word w
//              has an irregular byte or a whole line end, so that a scan can pass a stretch of
//              plain lines that cannot fit without looking at each word; the bits past the last
//              word cleared;
//   pairs      the letter pairs of the number, or nullptr for none.
struct ByteMarks {
  WordMarks* words;
  std::uint64_t* stopWords;
  const LetterPairs* pairs = nullptr;
};

// Marks the `size` bytes from `data`. The classification runs 64 bytes a step with AVX2 where
// the processor has it, 16 with SSE2 on any other x86-64, and a byte at a time elsewhere; the
// choice is made once, at the first call.
void markBytes(const unsigned char* data, std::size_t size, const ByteMarks& marks);

// The classification markBytes uses on this processor: "avx2", "sse2" or "scalar".
const char* byteMarker();

// The byte-at-a-time classification, for any processor.
void markBytesScalar(const unsigned char* data, std::size_t size, const ByteMarks& marks);

}  // namespace digilex::words
