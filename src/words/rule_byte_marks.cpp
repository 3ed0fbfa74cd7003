#include "words/rule_byte_marks.h"

#if defined(__x86_64__) || defined(_M_X64)
#define DIGILEX_X86_64 1
#include <immintrin.h>
#endif

namespace digilex::words {

namespace {

using Marker = void (*)(const unsigned char*, std::size_t, std::uint64_t*);

// The words of marks past the whole 64-byte chunks: the tail, a byte at a time.
void markTail(const unsigned char* data, std::size_t from, std::size_t size, std::uint64_t* marks) {
  if (from == size) return;
  std::uint64_t word = 0;
  for (std::size_t i = from; i < size; ++i) {
    word |= static_cast<std::uint64_t>(isRuleByte(data[i])) << (i % 64);
  }
  marks[from / 64] = word;
}

#if DIGILEX_X86_64

// Rule bytes of 16 bytes: those not above 34 (the unsigned minimum with 34 leaves them as they
// are) and the commas.
inline unsigned ruleBytesOf16(const unsigned char* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(34)), bytes);
  const __m128i comma = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(','));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, comma)));
}

void markRuleBytesSse2(const unsigned char* data, std::size_t size, std::uint64_t* marks) {
  std::size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    marks[i / 64] = std::uint64_t{ruleBytesOf16(data + i)} |
                    std::uint64_t{ruleBytesOf16(data + i + 16)} << 16 |
                    std::uint64_t{ruleBytesOf16(data + i + 32)} << 32 |
                    std::uint64_t{ruleBytesOf16(data + i + 48)} << 48;
  }
  markTail(data, i, size, marks);
}

__attribute__((target("avx2"))) inline std::uint64_t ruleBytesOf32(const unsigned char* p) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i low = _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, _mm256_set1_epi8(34)), bytes);
  const __m256i comma = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(','));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(low, comma)));
}

__attribute__((target("avx2"))) void markRuleBytesAvx2(const unsigned char* data, std::size_t size,
                                                       std::uint64_t* marks) {
  std::size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    marks[i / 64] = ruleBytesOf32(data + i) | ruleBytesOf32(data + i + 32) << 32;
  }
  markTail(data, i, size, marks);
}

#endif

struct ChosenMarker {
  Marker mark;
  const char* name;
};

ChosenMarker chooseMarker() {
#if DIGILEX_X86_64
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return {markRuleBytesAvx2, "avx2"};
  return {markRuleBytesSse2, "sse2"};
#else
  return {markRuleBytesScalar, "scalar"};
#endif
}

const ChosenMarker& chosenMarker() {
  static const ChosenMarker chosen = chooseMarker();
  return chosen;
}

}  // namespace

void markRuleBytesScalar(const unsigned char* data, std::size_t size, std::uint64_t* marks) {
  std::size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < 64; ++k) {
      word |= static_cast<std::uint64_t>(isRuleByte(data[i + k])) << k;
    }
    marks[i / 64] = word;
  }
  markTail(data, i, size, marks);
}

void markRuleBytes(const unsigned char* data, std::size_t size, std::uint64_t* marks) {
  chosenMarker().mark(data, size, marks);
}

const char* ruleByteMarker() {
  return chosenMarker().name;
}

}  // namespace digilex::words
