#pragma once

#include <cstddef>
#include <cstdint>

namespace digilex::words {

// The bytes of the words file that the item rules must look at: every byte up to the double
// quote (code 34: blanks, tabs, CR, LF, codes 0 and 26 and the other control codes) and the comma.
// Letters, digits, the apostrophe and every byte above 127 are ordinary item characters.
constexpr bool isRuleByte(unsigned char b) {
  return b <= 34 || b == 44;
}

// Sets bit i % 64 of marks[i / 64] when data[i] is a rule byte and clears it otherwise, for
// every i below `size`; the bits of the last word past `size` are cleared. `marks` holds
// (size + 63) / 64 words.
//
// The classification runs 32 bytes a step with AVX2 where the processor has it, 16 with SSE2 on
// any other x86-64, and a byte at a time elsewhere; the choice is made once, at the first call.
void markRuleBytes(const unsigned char* data, std::size_t size, std::uint64_t* marks);

// The classification markRuleBytes uses on this processor: "avx2", "sse2" or "scalar".
const char* ruleByteMarker();

// The byte-at-a-time classification, for any processor (and the tests' reference).
void markRuleBytesScalar(const unsigned char* data, std::size_t size, std::uint64_t* marks);

}  // namespace digilex::words
