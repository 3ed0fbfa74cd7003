#include "words_file/rule_byte_marks.h"

#include <bit>

#if defined(__x86_64__) || defined(_M_X64)
#define DIGILEX_X86_64 1
#include <immintrin.h>
#endif

#include "words_file/item_bytes.h"

namespace digilex::words {

namespace {

using namespace item_bytes;  // the bytes the item rules give a meaning to

using Marker = void (*)(const unsigned char*, std::size_t, const ByteMarks&);

// The classes of the bytes of one 64-byte word, a bit each.
struct WordClasses {
  std::uint64_t rule = 0;
  std::uint64_t lineEnds = 0;  // a CR with an LF after it, in this word or the next
  std::uint64_t blank = 0;
  std::uint64_t unpaired = 0;     // the byte after it cannot follow it, whatever the two are
  std::uint64_t ruleNext = 0;     // the byte after it is a rule byte, or there is none
  std::uint64_t lineEndNext = 0;  // a line end begins at the byte after it
};

constexpr std::uint64_t bitOf(bool value) {
  return static_cast<std::uint64_t>(value);
}

// Turns the classes of each word, in order, into its marks; the LF of a line end whose CR ends
// the word before is carried over (`lfCarry_`), as is a line that runs on (`breakCarry_`).
// Always inline, so that each marker builds it with its own instructions (the AVX2 marker's
// popcount is one instruction; a call would cost as much as the word's classification), and
// copied into each marker's loop, so that its state stays in registers.
class MarkWriter {
 public:
  explicit MarkWriter(const ByteMarks& marks) : words_(marks.words), stopWords_(marks.stopWords) {}

  [[gnu::always_inline]] void write(std::size_t word, const WordClasses& classes) {
    const std::uint64_t lineEnds = classes.lineEnds;
    const std::uint64_t lineFeeds = (lineEnds << 1) | lfCarry_;
    lfCarry_ = lineEnds >> 63;
    const std::uint64_t blanksBefore = classes.blank & classes.lineEndNext;
    const std::uint64_t irregular = classes.rule & ~(lineEnds | lineFeeds | blanksBefore);
    // Only two ordinary bytes make a pair.
    const std::uint64_t pairBreaks = classes.unpaired & ~(classes.rule | classes.ruleNext);
    // Adding the breaks to the complement of the line ends carries each break up to the next
    // line end above it, and out of the word when the line runs on: the line ends reached are
    // those of lines with a break.
    const std::uint64_t others = ~lineEnds;
    const std::uint64_t sum = others + pairBreaks;
    const std::uint64_t total = sum + breakCarry_;
    breakCarry_ = bitOf(sum < others) | bitOf(total < sum);
    const std::uint64_t whole = lineEnds & ~total;
    words_[word] = {classes.rule, lineEnds, irregular, pairBreaks, whole, lineCount_};
    lineCount_ += static_cast<std::uint32_t>(std::popcount(lineEnds));
    stopBits_ |= bitOf((irregular | whole) != 0) << (word % 64);
    if (word % 64 == 63) {
      stopWords_[word / 64] = stopBits_;
      stopBits_ = 0;
    }
  }

  // After the last word, `words` of them.
  void finish(std::size_t words) {
    words_[words] = {0, 0, 0, 0, 0, lineCount_};
    stopWords_[words / 64] = stopBits_;
  }

 private:
  WordMarks* words_;
  std::uint64_t* stopWords_;
  std::uint64_t lfCarry_ = 0;
  std::uint64_t breakCarry_ = 0;  // the line running on into the next word has a break
  std::uint32_t lineCount_ = 0;
  std::uint64_t stopBits_ = 0;
};

// The classes of the bytes from `from` to `to`, those of one word.
WordClasses classesOfBytes(const unsigned char* data, std::size_t from, std::size_t to,
                           std::size_t size, const LetterPairs* pairs) {
  WordClasses classes;
  for (std::size_t i = from; i < to; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << (i - from);
    const unsigned char b = data[i];
    const bool last = i + 1 == size;
    if (isRuleByte(b)) classes.rule |= bit;
    if (b == kCr && !last && data[i + 1] == kLf) classes.lineEnds |= bit;
    if (i + 2 < size && data[i + 1] == kCr && data[i + 2] == kLf) classes.lineEndNext |= bit;
    if (b == kBlank) classes.blank |= bit;
    if (last || isRuleByte(data[i + 1])) classes.ruleNext |= bit;
    if (pairs != nullptr && !last && !pairs->mayFollow(b, data[i + 1])) classes.unpaired |= bit;
  }
  return classes;
}

// Every word from `from` (a multiple of 64) to the end, a byte at a time.
void markTail(const unsigned char* data, std::size_t from, std::size_t size, const ByteMarks& marks,
              MarkWriter& writer) {
  for (std::size_t i = from; i < size; i += 64) {
    writer.write(i / 64, classesOfBytes(data, i, i + 64 < size ? i + 64 : size, size, marks.pairs));
  }
  writer.finish((size + 63) / 64);
}

// Whether a line end begins at byte `at` (inside the data).
inline std::uint64_t lineEndAt(const unsigned char* data, std::size_t at, std::size_t size) {
  return bitOf(data[at] == kCr && at + 1 < size && data[at + 1] == kLf);
}

#if DIGILEX_X86_64

// The classes of 16 bytes: the rule bytes are those not above 34 (the unsigned minimum with 34
// leaves them as they are) and the commas.
struct Sse2Classes {
  std::uint64_t rule = 0, cr = 0, lf = 0, blank = 0;
};

inline void classesOf16(const unsigned char* p, int shift, Sse2Classes& classes) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(34)), bytes);
  const __m128i comma = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(','));
  auto bits = [shift](__m128i mask) {
    return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(mask))} << shift;
  };
  classes.rule |= bits(_mm_or_si128(low, comma));
  classes.cr |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kCr)));
  classes.lf |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kLf)));
  classes.blank |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kBlank)));
}

void markBytesSse2(const unsigned char* data, std::size_t size, const ByteMarks& marks) {
  MarkWriter writer(marks);
  std::size_t i = 0;
  for (; i + 64 < size; i += 64) {  // the byte after the word is in the data
    Sse2Classes sse2;
    for (int part = 0; part < 4; ++part) classesOf16(data + i + 16 * part, 16 * part, sse2);
    const unsigned char after = data[i + 64];
    WordClasses classes;
    classes.rule = sse2.rule;
    classes.lineEnds = sse2.cr & ((sse2.lf >> 1) | (bitOf(after == kLf) << 63));
    classes.blank = sse2.blank;
    classes.ruleNext = (sse2.rule >> 1) | (bitOf(isRuleByte(after)) << 63);
    classes.lineEndNext = (classes.lineEnds >> 1) | (lineEndAt(data, i + 64, size) << 63);
    if (marks.pairs != nullptr) {  // no byte shuffle in SSE2: the pairs a byte at a time
      classes.unpaired = classesOfBytes(data, i, i + 64, size, marks.pairs).unpaired;
    }
    writer.write(i / 64, classes);
  }
  markTail(data, i, size, marks, writer);
}

#define DIGILEX_AVX2 __attribute__((target("avx2,popcnt,bmi")))

DIGILEX_AVX2 inline std::uint64_t bitsOf32(__m256i mask, int shift) {
  return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(mask))} << shift;
}

DIGILEX_AVX2 inline __m256i load32(const unsigned char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The classes of the 32 bytes `bytes`, with the 32 after each (`next`) for the LF of a line end.
DIGILEX_AVX2 inline void classesOf32(__m256i bytes, __m256i next, int shift, WordClasses& classes) {
  const __m256i low = _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, _mm256_set1_epi8(34)), bytes);
  const __m256i comma = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(','));
  const __m256i lineEnds = _mm256_and_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(kCr)),
                                            _mm256_cmpeq_epi8(next, _mm256_set1_epi8(kLf)));
  classes.rule |= bitsOf32(_mm256_or_si256(low, comma), shift);
  classes.lineEnds |= bitsOf32(lineEnds, shift);
  classes.blank |= bitsOf32(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(kBlank)), shift);
}

// The letter pairs as byte tables for the byte shuffle, each 16 bytes in both halves of a
// register: for the bytes 0x40-0x4F (Low) and 0x50-0x5F (High), the classes that may follow
// the byte's class (follows) and the bit of its own class (bit), for the classes 0-7 and, on
// numbers with more classes, 8-14 (the ...2 tables). Every other byte is on no key: no class
// follows it and it follows none.
struct PairTables {
  __m256i followsLow, followsHigh, bitLow, bitHigh;
  __m256i followsLow2, followsHigh2, bitLow2, bitHigh2;
  bool wide;
};

DIGILEX_AVX2 inline __m256i inBothHalves(const std::uint8_t* table) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table)));
}

DIGILEX_AVX2 PairTables pairTablesOf(const LetterPairs& pairs) {
  std::uint8_t tables[8][16] = {};
  bool wide = false;
  for (std::size_t b = 0; b < 32; ++b) {
    const std::uint8_t c = pairs.classOf[b];
    const std::uint16_t follows = pairs.follows[c];
    const unsigned bit = c < LetterPairs::kNoPosition ? 1u << c : 0u;
    const std::size_t half = b / 16;  // 0x40-0x4F or 0x50-0x5F
    tables[0 + half][b % 16] = static_cast<std::uint8_t>(follows & 0xff);
    tables[2 + half][b % 16] = static_cast<std::uint8_t>(bit & 0xff);
    tables[4 + half][b % 16] = static_cast<std::uint8_t>(follows >> 8);
    tables[6 + half][b % 16] = static_cast<std::uint8_t>(bit >> 8);
    wide |= (follows >> 8) != 0 || (bit >> 8) != 0;
  }
  return {inBothHalves(tables[0]), inBothHalves(tables[1]), inBothHalves(tables[2]),
          inBothHalves(tables[3]), inBothHalves(tables[4]), inBothHalves(tables[5]),
          inBothHalves(tables[6]), inBothHalves(tables[7]), wide};
}

// The indices of 32 bytes into the Low and the High tables: a byte of 0x40-0x4F becomes
// 0x70-0x7F, which the shuffle reads as its low half; every other byte, through the saturating
// add, 0x80 or more, for which the shuffle gives 0. The same for 0x50-0x5F.
struct PairIndices {
  __m256i low, high;
};

DIGILEX_AVX2 inline PairIndices pairIndicesOf(__m256i bytes) {
  const __m256i lift = _mm256_set1_epi8(0x70);
  return {_mm256_adds_epu8(_mm256_sub_epi8(bytes, _mm256_set1_epi8(0x40)), lift),
          _mm256_adds_epu8(_mm256_sub_epi8(bytes, _mm256_set1_epi8(0x50)), lift)};
}

DIGILEX_AVX2 inline __m256i lookUp(__m256i low, __m256i high, const PairIndices& at) {
  return _mm256_or_si256(_mm256_shuffle_epi8(low, at.low), _mm256_shuffle_epi8(high, at.high));
}

// Bit k: byte k + 1 cannot follow byte k, for the 32 bytes `bytes` and the 32 after each, `next`.
template <bool kWide>
DIGILEX_AVX2 inline std::uint64_t unpairedOf32(__m256i bytes, __m256i next,
                                               const PairTables& tables) {
  const PairIndices first = pairIndicesOf(bytes);
  const PairIndices second = pairIndicesOf(next);
  __m256i may = _mm256_and_si256(lookUp(tables.followsLow, tables.followsHigh, first),
                                 lookUp(tables.bitLow, tables.bitHigh, second));
  if constexpr (kWide) {
    may = _mm256_or_si256(may,
                          _mm256_and_si256(lookUp(tables.followsLow2, tables.followsHigh2, first),
                                           lookUp(tables.bitLow2, tables.bitHigh2, second)));
  }
  return static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(may, _mm256_setzero_si256())));
}

// Every word whose next byte is in the data, the letter pairs with them when kPairs; gives where
// the words left begin.
template <bool kPairs, bool kWide>
DIGILEX_AVX2 std::size_t markWordsAvx2(const unsigned char* data, std::size_t size,
                                       const PairTables& tables, MarkWriter& writerOfCaller) {
  MarkWriter writer = writerOfCaller;
  std::size_t i = 0;
  for (; i + 64 < size; i += 64) {
    const unsigned char* const p = data + i;
    const __m256i bytes[2] = {load32(p), load32(p + 32)};
    const __m256i next[2] = {load32(p + 1), load32(p + 33)};
    WordClasses classes;
    classesOf32(bytes[0], next[0], 0, classes);
    classesOf32(bytes[1], next[1], 32, classes);
    classes.ruleNext = (classes.rule >> 1) | (bitOf(isRuleByte(p[64])) << 63);
    classes.lineEndNext = (classes.lineEnds >> 1) | (lineEndAt(data, i + 64, size) << 63);
    if constexpr (kPairs) {
      classes.unpaired = unpairedOf32<kWide>(bytes[0], next[0], tables) |
                         unpairedOf32<kWide>(bytes[1], next[1], tables) << 32;
    }
    writer.write(i / 64, classes);
  }
  writerOfCaller = writer;
  return i;
}

DIGILEX_AVX2 void markBytesAvx2(const unsigned char* data, std::size_t size,
                                const ByteMarks& marks) {
  MarkWriter writer(marks);
  PairTables tables{};
  if (marks.pairs != nullptr) tables = pairTablesOf(*marks.pairs);
  const std::size_t i = marks.pairs == nullptr
                            ? markWordsAvx2<false, false>(data, size, tables, writer)
                        : tables.wide ? markWordsAvx2<true, true>(data, size, tables, writer)
                                      : markWordsAvx2<true, false>(data, size, tables, writer);
  markTail(data, i, size, marks, writer);
}

#endif

struct ChosenMarker {
  Marker mark;
  const char* name;
};

ChosenMarker chooseMarker() {
#if DIGILEX_X86_64
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
      __builtin_cpu_supports("bmi")) {
    return {markBytesAvx2, "avx2"};
  }
  return {markBytesSse2, "sse2"};
#else
  return {markBytesScalar, "scalar"};
#endif
}

const ChosenMarker& chosenMarker() {
  static const ChosenMarker chosen = chooseMarker();
  return chosen;
}

}  // namespace

void markBytesScalar(const unsigned char* data, std::size_t size, const ByteMarks& marks) {
  MarkWriter writer(marks);
  markTail(data, 0, size, marks, writer);
}

void markBytes(const unsigned char* data, std::size_t size, const ByteMarks& marks) {
  chosenMarker().mark(data, size, marks);
}

const char* byteMarker() {
  return chosenMarker().name;
}

}  // namespace digilex::words
