#pragma once

#include <cstddef>
#include <optional>

namespace digilex::words {

// Where a digit of the number may stand for itself in a phrase, instead of a word's letter.
enum class DigitRule {
  kAny,       // anywhere
  kNone,      // nowhere (a digit whose key has no letters always may)
  kFallback,  // only where no word fits the digits that follow, and never after another one
};

// Which tokens a phrase may use where.
struct PhraseRules {
  DigitRule digits = DigitRule::kAny;
  // At most this many digits of keys with letters stand for themselves.
  std::optional<std::size_t> maxDigits;
};

}  // namespace digilex::words
