#pragma once

#include <cstdint>
#include <string_view>

#include "phrases/fixed_score.h"

namespace digilex::words {

// How the phrases of a number are ordered, best first:
// - kByShape: fewer digits standing for themselves (on keys with letters), then fewer words,
//   then the longer longest word (in digits), then the text in byte order;
// - kByScore: the higher score (see PhraseScores; the digits standing for themselves are
//   scored as tokens, so that a run of them can win against obscure words), then the text in
//   byte order.
enum class PhraseOrder { kByShape, kByScore };

// What a phrase is ranked by, besides its text.
struct PhraseRank {
  std::uint8_t digits = 0;   // standing for themselves, on keys with letters (kByShape: first)
  std::uint8_t words = 0;    // kByShape only
  std::uint8_t longest = 0;  // kByShape only: the longest word, in digits
  // kByScore only: the sum of the tokens' log10 probabilities (in fixed point: exact, so that
  // equal products tie whatever the order of their factors).
  Score score;
};

// Below 0: `a` ranks before `b`; 0: they rank the same (the text decides); above 0: after.
inline int compareRanks(PhraseOrder order, const PhraseRank& a, const PhraseRank& b) {
  if (order == PhraseOrder::kByScore) {
    if (a.score != b.score) return a.score > b.score ? -1 : 1;
    return 0;
  }
  if (a.digits != b.digits) return a.digits < b.digits ? -1 : 1;
  if (a.words != b.words) return a.words < b.words ? -1 : 1;
  if (a.longest != b.longest) return a.longest > b.longest ? -1 : 1;
  return 0;
}

// Whether the phrase `aText` ranked `a` comes before `bText` ranked `b`.
inline bool comesBefore(PhraseOrder order, const PhraseRank& a, std::string_view aText,
                        const PhraseRank& b, std::string_view bText) {
  const int ranks = compareRanks(order, a, b);
  return ranks != 0 ? ranks < 0 : aText < bText;
}

}  // namespace digilex::words
