#include "words/rule_byte_marks.h"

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

// Turns the classes of word `word` into its marks. A line end's LF may be the first byte of the
// next word (`lfAfter`), and a line end's CR may be the last of the word before (`lfCarry`).
class MarkWriter {
 public:
  MarkWriter(const unsigned char* data, std::size_t size, const ByteMarks& marks)
      : data_(data), size_(size), marks_(marks) {}

  void write(std::size_t word, const WordClasses& classes) {
    const std::size_t after = word * 64 + 64;
    const auto lfAfter = static_cast<std::uint64_t>(after < size_ && data_[after] == kLf);
    const std::uint64_t lineEnds = classes.cr & ((classes.lf >> 1) | (lfAfter << 63));
    const std::uint64_t lineFeeds = (lineEnds << 1) | lfCarry_;
    lfCarry_ = lineEnds >> 63;
    const std::uint64_t blanksBefore = classes.blank & (lineEnds >> 1);
    marks_.rule[word] = classes.rule;
    marks_.lineEnds[word] = lineEnds;
    marks_.irregular[word] = classes.rule & ~(lineEnds | lineFeeds | blanksBefore);
    if (marks_.pairBreaks != nullptr) {
      // Only two ordinary bytes make a pair; past the data there is no byte.
      const auto ruleAfter = static_cast<std::uint64_t>(after >= size_ || isRuleByte(data_[after]));
      const std::uint64_t ruleNext = (classes.rule >> 1) | (ruleAfter << 63);
      std::uint64_t pairBreaks = classes.unpaired & ~classes.rule & ~ruleNext;
      // The last byte of the data has no byte after it.
      if (const std::size_t begin = word * 64; begin + 64 >= size_) {
        pairBreaks &= (std::uint64_t{1} << (size_ - 1 - begin)) - 1;
      }
      marks_.pairBreaks[word] = pairBreaks;
    }
  }

 private:
  const unsigned char* data_;
  std::size_t size_;
  const ByteMarks& marks_;
  std::uint64_t lfCarry_ = 0;
};

WordClasses classesOfBytes(const unsigned char* data, std::size_t from, std::size_t to,
                           const LetterPairs* pairs) {
  WordClasses classes;
  for (std::size_t i = from; i < to; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << (i - from);
    const unsigned char b = data[i];
    if (isRuleByte(b)) classes.rule |= bit;
    if (b == kCr) classes.cr |= bit;
    if (b == kLf) classes.lf |= bit;
    if (b == kBlank) classes.blank |= bit;
    if (pairs != nullptr && !pairs->mayFollow(b, data[i + 1])) classes.unpaired |= bit;
  }
  return classes;
}

// Every word from `from` (a multiple of 64) to the end, a byte at a time.
void markTail(const unsigned char* data, std::size_t from, std::size_t size, const ByteMarks& marks,
              MarkWriter& writer) {
  for (std::size_t i = from; i < size; i += 64) {
    writer.write(i / 64, classesOfBytes(data, i, i + 64 < size ? i + 64 : size, marks.pairs));
  }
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
      classes.unpaired = classesOfBytes(data, i, i + 64, marks.pairs).unpaired;
    }
    writer.write(i / 64, classes);
  }
  markTail(data, i, size, marks, writer);
}

__attribute__((target("avx2"))) inline std::uint64_t bitsOf32(__m256i mask, int shift) {
  return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(mask))} << shift;
}

__attribute__((target("avx2"))) inline void classesOf32(const unsigned char* p, int shift,
                                                        WordClasses& classes) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i low = _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, _mm256_set1_epi8(34)), bytes);
  const __m256i comma = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(','));
  classes.rule |= bitsOf32(_mm256_or_si256(low, comma), shift);
  classes.cr |= bitsOf32(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(kCr)), shift);
  classes.lf |= bitsOf32(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(kLf)), shift);
  classes.blank |= bitsOf32(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(kBlank)), shift);
}

// The letter pairs' tables for the byte shuffle, each 16 bytes in both halves of a register.
struct PairTables {
  __m256i classOfLow, classOfHigh;    // the classes of 0x40-0x4F and of 0x50-0x5F
  __m256i followsLow, followsHigh;    // bits 0-7 and 8-15 of follows[class]
  __m256i classBitLow, classBitHigh;  // the bit of a class in those
};

__attribute__((target("avx2"))) inline __m256i inBothHalves(const std::uint8_t* table) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table)));
}

__attribute__((target("avx2"))) PairTables pairTablesOf(const LetterPairs& pairs) {
  std::uint8_t tables[6][16] = {};
  for (std::size_t k = 0; k < 16; ++k) {
    tables[0][k] = pairs.classOf[k];
    tables[1][k] = pairs.classOf[16 + k];
    tables[2][k] = static_cast<std::uint8_t>(pairs.follows[k] & 0xff);
    tables[3][k] = static_cast<std::uint8_t>(pairs.follows[k] >> 8);
    if (k < 8) tables[4][k] = static_cast<std::uint8_t>(1u << k);
    if (k >= 8 && k < LetterPairs::kNoPosition) {
      tables[5][k] = static_cast<std::uint8_t>(1u << (k - 8));
    }
  }
  return {inBothHalves(tables[0]), inBothHalves(tables[1]), inBothHalves(tables[2]),
          inBothHalves(tables[3]), inBothHalves(tables[4]), inBothHalves(tables[5])};
}

// The letter classes of 32 bytes: the shuffle looks up the low half of each byte in the table
// of its high half (4 or 5); every other byte is on no key.
__attribute__((target("avx2"))) inline __m256i letterClassesOf32(const unsigned char* p,
                                                                 const PairTables& tables) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i low = _mm256_and_si256(bytes, _mm256_set1_epi8(0x0f));
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0f));
  __m256i classes = _mm256_set1_epi8(static_cast<char>(LetterPairs::kNoPosition));
  classes = _mm256_blendv_epi8(classes, _mm256_shuffle_epi8(tables.classOfLow, low),
                               _mm256_cmpeq_epi8(high, _mm256_set1_epi8(4)));
  return _mm256_blendv_epi8(classes, _mm256_shuffle_epi8(tables.classOfHigh, low),
                            _mm256_cmpeq_epi8(high, _mm256_set1_epi8(5)));
}

// Bit k: byte k + 1 from `p` cannot follow byte k.
__attribute__((target("avx2"))) inline std::uint64_t unpairedOf32(const unsigned char* p,
                                                                  const PairTables& tables) {
  const __m256i first = letterClassesOf32(p, tables);
  const __m256i second = letterClassesOf32(p + 1, tables);
  const __m256i low = _mm256_and_si256(_mm256_shuffle_epi8(tables.followsLow, first),
                                       _mm256_shuffle_epi8(tables.classBitLow, second));
  const __m256i high = _mm256_and_si256(_mm256_shuffle_epi8(tables.followsHigh, first),
                                        _mm256_shuffle_epi8(tables.classBitHigh, second));
  const __m256i none = _mm256_cmpeq_epi8(_mm256_or_si256(low, high), _mm256_setzero_si256());
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(none));
}

__attribute__((target("avx2"))) void markBytesAvx2(const unsigned char* data, std::size_t size,
                                                   const ByteMarks& marks) {
  MarkWriter writer(data, size, marks);
  std::size_t i = 0;
  if (marks.pairs != nullptr) {
    const PairTables tables = pairTablesOf(*marks.pairs);
    for (; i + 64 <= size; i += 64) {
      WordClasses classes;
      classesOf32(data + i, 0, classes);
      classesOf32(data + i + 32, 32, classes);
      classes.unpaired = unpairedOf32(data + i, tables) | unpairedOf32(data + i + 32, tables) << 32;
      writer.write(i / 64, classes);
    }
  }
  for (; i + 64 <= size; i += 64) {
    WordClasses classes;
    classesOf32(data + i, 0, classes);
    classesOf32(data + i + 32, 32, classes);
    writer.write(i / 64, classes);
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
  if (__builtin_cpu_supports("avx2")) return {markBytesAvx2, "avx2"};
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
