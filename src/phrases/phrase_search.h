#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "phrases/big_count.h"
#include "phrases/digit_index.h"
#include "phrases/phrase_rules.h"

namespace digilex::words {

// The phrases of one number at a time over a digit index. A phrase is a row of tokens that
// spells the whole number: words, each spelling the digits at its place, and digits that stand
// for themselves. A digit whose key carries no letters always stands for itself; one whose key
// does only as the rules allow: anywhere (kAny), nowhere (kNone), or (kFallback) only where no
// word fits the digits from there on, and not right after another such digit (the tokens of
// keys without letters in between do not count). At most rules.maxDigits of them.
//
// The text of a phrase is its tokens joined by single blanks, each word as written.
class PhraseSearch {
 public:
  PhraseSearch(const DigitIndex& index, PhraseRules rules);

  // The number to search, its digits only (at most kMaxPhraseDigits). Throws std::length_error
  // for a longer one and std::invalid_argument for one with another character.
  void setNumber(std::string_view digits);

  // Whether the number has a phrase.
  bool any();

  // Every phrase of the number, each once, in this order: at each place the digit standing for
  // itself first, then the words by their length, words of the same digits in list order.
  // Memory stays bounded however many there are. `found` gives false to stop.
  void forEachPhrase(const std::function<bool(std::string_view text)>& found);

  // How many phrases the number has.
  BigCount count();

  // The best `n` phrases, best first: fewer digits standing for themselves (those of keys
  // without letters not counted), then fewer words, then the longer longest word (in digits),
  // then the text in byte order. `found` gives false to stop.
  void forEachBest(std::size_t n, const std::function<bool(std::string_view text)>& found);

 private:
  // The best that the rest of a phrase can do from a place: the fewest digits standing for
  // themselves, with them the fewest words, and with those the longest word it can hold.
  struct Bound {
    std::uint8_t digits = kUnreachable;
    std::uint8_t words = 0;
    std::uint8_t longest = 0;
  };
  static constexpr std::uint8_t kUnreachable = 255;
  // The words of one node that fit from a place, `length` digits long.
  struct Match {
    std::uint8_t length;
    DigitIndex::Node node;
  };
  // After a digit standing for itself (and only the tokens of letterless keys since): kFallback
  // allows no other.
  static constexpr int kAfterWord = 0;
  static constexpr int kAfterDigit = 1;

  // The words that fit from `place`, found the first time they are asked for: a number's
  // places that no phrase reaches are never looked up.
  void findMatches(std::size_t place);
  bool digitMayStand(std::size_t place, int state) {
    if (rules_.digits != DigitRule::kFallback) return rules_.digits == DigitRule::kAny;
    findMatches(place);
    return state != kAfterDigit && matchesBegin_[place] == matchesEnd_[place];
  }
  int stateAfterDigit() const { return rules_.digits == DigitRule::kFallback ? kAfterDigit : 0; }
  // The bound from `place` in `state`, worked out the first time it is asked for.
  const Bound& bound(std::size_t place, int state) {
    const std::size_t at = place * 2 + static_cast<std::size_t>(state);
    if (place < digits_.size() && ((known_[state] >> place) & 1) == 0) findBound(place, state);
    return bounds_[at];
  }
  void findBound(std::size_t place, int state);
  // Whether a phrase can go on from `place` in `state` with `used` digits standing so far.
  bool canEnd(std::size_t place, int state, std::size_t used) {
    const Bound& b = bound(place, state);
    return b.digits != kUnreachable && used + b.digits <= limit_;
  }
  bool walk(std::size_t place, int state, std::size_t used,
            const std::function<bool(std::string_view text)>& found);

  const DigitIndex& index_;
  PhraseRules rules_;
  std::size_t limit_;
  std::string digits_;
  std::array<bool, kMaxPhraseDigits> lettered_{};
  std::vector<Match> matches_;
  std::array<std::uint32_t, kMaxPhraseDigits> matchesBegin_{};
  std::array<std::uint32_t, kMaxPhraseDigits> matchesEnd_{};
  std::uint64_t matched_ = 0;             // bit p: the matches of place p are found
  std::array<std::uint64_t, 2> known_{};  // bit p of [state]: that bound is worked out
  std::vector<Bound> bounds_;
  std::string text_;  // the phrase so far while walking
};

}  // namespace digilex::words
