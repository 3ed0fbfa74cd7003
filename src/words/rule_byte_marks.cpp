#include "words/rule_byte_marks.h"

#include <bit>

#if defined(__x86_64__) || defined(_M_X64)
#define DIGILEX_X86_64 1
#include <immintrin.h>
#endif

namespace digilex::words {

namespace {

constexpr unsigned char kLf = 10;
constexpr unsigned char kCr = 13;
constexpr unsigned char kBlank = 32;

using Marker = void (*)(const unsigned char*, std::size_t, const ByteMarks&);

// The classes of the bytes of one 64-byte word, a bit each.
struct WordClasses {
  std::uint64_t rule = 0;
  std::uint64_t cr = 0;
  std::uint64_t lf = 0;
  std::uint64_t blank = 0;
  std::uint64_t unpaired = 0;  // the byte after it cannot follow it, whatever the two are
};

// Turns the classes of each word, in order, into its marks. A line end's LF may be the first
// byte of the next word, and a line end's CR may be the last of the word before (`lfCarry_`).
// Always inline, so that each marker builds it with its own instructions (the AVX2 marker's
// popcount is one instruction; a call would cost as much as the word's classification).
class MarkWriter {
 public:
  MarkWriter(const unsigned char* data, std::size_t size, const ByteMarks& marks)
      : data_(data), size_(size), marks_(marks) {
    if (marks_.pairs != nullptr) marks_.lineCount[0] = 0;
  }

  [[gnu::always_inline]] void write(std::size_t word, const WordClasses& classes) {
    const std::size_t after = word * 64 + 64;
    const bool more = after < size_;
    const unsigned char next = more ? data_[after] : 0;
    const auto lfAfter = static_cast<std::uint64_t>(more && next == kLf);
    const std::uint64_t lineEnds = classes.cr & ((classes.lf >> 1) | (lfAfter << 63));
    const std::uint64_t lineFeeds = (lineEnds << 1) | lfCarry_;
    lfCarry_ = lineEnds >> 63;
    const std::uint64_t blanksBefore = classes.blank & (lineEnds >> 1);
    const std::uint64_t irregular = classes.rule & ~(lineEnds | lineFeeds | blanksBefore);
    marks_.rule[word] = classes.rule;
    marks_.lineEnds[word] = lineEnds;
    marks_.irregular[word] = irregular;
    if (marks_.pairs == nullptr) return;
    // Only two ordinary bytes make a pair; past the data there is no byte.
    const auto ruleAfter = static_cast<std::uint64_t>(!more || isRuleByte(next));
    const std::uint64_t ruleNext = (classes.rule >> 1) | (ruleAfter << 63);
    const std::uint64_t pairBreaks = classes.unpaired & ~classes.rule & ~ruleNext;
    marks_.pairBreaks[word] = pairBreaks;
    // Adding the breaks to the complement of the line ends carries each break up to the next
    // line end above it, and out of the word when the line runs on: the line ends reached are
    // those of lines with a break.
    const std::uint64_t others = ~lineEnds;
    const std::uint64_t sum = others + pairBreaks;
    const std::uint64_t total = sum + breakCarry_;
    breakCarry_ =
        static_cast<std::uint64_t>(sum < others) | static_cast<std::uint64_t>(total < sum);
    const std::uint64_t whole = lineEnds & ~total;
    marks_.wholeEnds[word] = whole;
    lineCount_ += static_cast<std::uint32_t>(std::popcount(lineEnds));
    marks_.lineCount[word + 1] = lineCount_;
    stopBits_ |= static_cast<std::uint64_t>((irregular | whole) != 0) << (word % 64);
    if (word % 64 == 63) {
      marks_.stopWords[word / 64] = stopBits_;
      stopBits_ = 0;
    }
  }

  // After the last word, `words` of them.
  void finish(std::size_t words) {
    if (marks_.pairs != nullptr && words % 64 != 0) marks_.stopWords[words / 64] = stopBits_;
  }

 private:
  const unsigned char* data_;
  std::size_t size_;
  const ByteMarks& marks_;
  std::uint64_t lfCarry_ = 0;
  std::uint64_t breakCarry_ = 0;  // the line running on into the next word has a break
  std::uint32_t lineCount_ = 0;
  std::uint64_t stopBits_ = 0;
};

// The classes of the bytes from `from` to `to`, those of one word. The last byte of the data
// has no byte after it: it is never unpaired.
WordClasses classesOfBytes(const unsigned char* data, std::size_t from, std::size_t to,
                           std::size_t size, const LetterPairs* pairs) {
  WordClasses classes;
  for (std::size_t i = from; i < to; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << (i - from);
    const unsigned char b = data[i];
    if (isRuleByte(b)) classes.rule |= bit;
    if (b == kCr) classes.cr |= bit;
    if (b == kLf) classes.lf |= bit;
    if (b == kBlank) classes.blank |= bit;
    if (pairs != nullptr && i + 1 < size && !pairs->mayFollow(b, data[i + 1])) {
      classes.unpaired |= bit;
    }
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

#if DIGILEX_X86_64

// The classes of 16 bytes: the rule bytes are those not above 34 (the unsigned minimum with 34
// leaves them as they are) and the commas.
inline void classesOf16(const unsigned char* p, int shift, WordClasses& classes) {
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
  MarkWriter writer(data, size, marks);
  std::size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    WordClasses classes;
    for (int part = 0; part < 4; ++part) classesOf16(data + i + 16 * part, 16 * part, classes);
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

DIGILEX_AVX2 inline void classesOf32(__m256i bytes, int shift, WordClasses& classes) {
  const __m256i low = _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, _mm256_set1_epi8(34)), bytes);
  const __m256i comma = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(','));
  classes.rule |= bitsOf32(_mm256_or_si256(low, comma), shift);
  classes.cr |= bitsOf32(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(kCr)), shift);
  classes.lf |= bitsOf32(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(kLf)), shift);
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

// Bit k: byte k + 1 from `p` cannot follow byte k.
template <bool kWide>
DIGILEX_AVX2 inline std::uint64_t unpairedOf32(const unsigned char* p, const PairTables& tables) {
  const PairIndices first = pairIndicesOf(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
  const PairIndices second =
      pairIndicesOf(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1)));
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

DIGILEX_AVX2 inline WordClasses classesOf64(const unsigned char* p) {
  WordClasses classes;
  classesOf32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), 0, classes);
  classesOf32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), 32, classes);
  return classes;
}

template <bool kWide>
DIGILEX_AVX2 std::size_t markPairedWordsAvx2(const unsigned char* data, std::size_t size,
                                             const PairTables& tables, MarkWriter& writer) {
  std::size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    WordClasses classes = classesOf64(data + i);
    classes.unpaired =
        unpairedOf32<kWide>(data + i, tables) | unpairedOf32<kWide>(data + i + 32, tables) << 32;
    writer.write(i / 64, classes);
  }
  return i;
}

DIGILEX_AVX2 void markBytesAvx2(const unsigned char* data, std::size_t size,
                                const ByteMarks& marks) {
  MarkWriter writer(data, size, marks);
  std::size_t i = 0;
  if (marks.pairs != nullptr) {
    const PairTables tables = pairTablesOf(*marks.pairs);
    i = tables.wide ? markPairedWordsAvx2<true>(data, size, tables, writer)
                    : markPairedWordsAvx2<false>(data, size, tables, writer);
  } else {
    for (; i + 64 <= size; i += 64) writer.write(i / 64, classesOf64(data + i));
  }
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
  MarkWriter writer(data, size, marks);
  markTail(data, 0, size, marks, writer);
}

void markBytes(const unsigned char* data, std::size_t size, const ByteMarks& marks) {
  chosenMarker().mark(data, size, marks);
}

const char* byteMarker() {
  return chosenMarker().name;
}

}  // namespace digilex::words
