#pragma once

#include <cstddef>
#include <cstdint>

#include "words/letter_pairs.h"

namespace digilex::words {

// The bytes of the words file that the item rules must look at: every byte up to the double
// quote (code 34: blanks, tabs, CR, LF, codes 0 and 26 and the other control codes) and the comma.
// Letters, digits, the apostrophe and every byte above 127 are ordinary item characters.
constexpr bool isRuleByte(unsigned char b) {
  return b <= 34 || b == 44;
}

// Bit i % 64 of word i / 64 of each array says something of byte i of a block:
//   rule       it is a rule byte;
//   lineEnds   it is a CR with an LF right after it (a DOS line end);
//   irregular  it is a rule byte other than the CR and the LF of a line end and one blank right
//              before such a CR in the same 64 bytes: lines of ordinary bytes up to a CR LF,
//              the commonest items by far, hold none.
//   pairBreaks it and the byte after it are both ordinary, and `pairs` says that they cannot
//              stand side by side in a word that fits (only with `pairs`; the last byte never).
//   wholeEnds  it is a line end, and no pair break stands between it and the line end before it
//              (or the start of the data): the line, read as one item, may fit.
// Each array holds (size + 63) / 64 words; the bits past `size` are cleared. With `pairs`, two
// summaries of the words (word w holds bytes 64w to 64w + 63) come with them, so that a scan can
// pass a stretch of plain lines that cannot fit without looking at each word:
//   lineCount  entry w is the number of line ends in the words before word w, for w from 0 to
//              the number of words;
//   stopWords  bit w % 64 of entry w / 64 is set when word w has an irregular byte or a whole
//              line end; (words + 63) / 64 entries, the bits past the last word cleared.
struct ByteMarks {
  std::uint64_t* rule;
  std::uint64_t* lineEnds;
  std::uint64_t* irregular;
  // The rest only with `pairs`; data[size] must then be readable.
  std::uint64_t* pairBreaks = nullptr;
  const LetterPairs* pairs = nullptr;
  std::uint64_t* wholeEnds = nullptr;
  std::uint32_t* lineCount = nullptr;
  std::uint64_t* stopWords = nullptr;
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
