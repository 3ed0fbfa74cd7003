// The reading of a number, eight bytes at a time, on any bytes: it gives what reading them one
// by one gives (the kind, and a number's digits), and the digits a search is given are taken
// just when they are all digits and not too many.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "phrases/digit_index.h"
#include "phrases/phrase_numbers.h"

namespace {

using digilex::words::kMaxPhraseDigits;
using digilex::words::kNumberSeparators;
using digilex::words::NumberDigits;
using digilex::words::NumberKind;

void check(bool holds) {
  if (!holds) std::abort();
}

NumberKind plainlyRead(std::string_view text, std::string& digits) {
  digits.clear();
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (kNumberSeparators.find(c) == std::string_view::npos) {
      digits.clear();
      return NumberKind::kNotANumber;
    }
  }
  if (digits.size() > kMaxPhraseDigits) {
    digits.clear();
    return NumberKind::kTooManyDigits;
  }
  return digits.empty() ? NumberKind::kNoDigit : NumberKind::kNumber;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string expected;
  const NumberKind kind = plainlyRead(text, expected);
  NumberDigits digits;
  check(digilex::words::readNumber(text, digits) == kind);
  check(digits.view() == (kind == NumberKind::kNumber ? expected : std::string()));
  std::string asText = "left over";
  check(digilex::words::readNumber(text, asText) == kind);
  check(asText == digits.view());

  bool allDigits = text.size() <= kMaxPhraseDigits;
  for (const char c : text) allDigits = allDigits && c >= '0' && c <= '9';
  NumberDigits checked;
  check(checked.assign(text) == allDigits);
  check(checked.view() == (allDigits ? text : std::string_view()));
  return 0;
}
