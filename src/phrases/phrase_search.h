#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "phrases/best_phrases.h"
#include "phrases/big_count.h"
#include "phrases/digit_index.h"
#include "phrases/phrase_numbers.h"
#include "phrases/phrase_rank.h"
#include "phrases/phrase_rules.h"
#include "phrases/phrase_scores.h"

namespace digilex::words {

// The phrases of one number at a time over a digit index. A phrase is a row of tokens that
// spells the whole number: words, each spelling the digits at its place, and digits that stand
// for themselves. A digit whose key carries no letters always stands for itself; one whose key
// does only as the rules allow: anywhere (kAny), nowhere (kNone), or (kFallback) only where no
// word fits the digits from there on, and not right after another such digit (the tokens of
// keys without letters in between do not count). At most rules.maxDigits of them.
//
// The text of a phrase is its tokens joined by single blanks, each word as written.
//
// With scores (for the words of the index's list, finished), the best phrases are those of
// PhraseOrder::kByScore; without, of PhraseOrder::kByShape. The scores must outlive the search.
class PhraseSearch {
 public:
  PhraseSearch(const DigitIndex& index, PhraseRules rules, const PhraseScores* scores = nullptr);

  PhraseOrder order() const { return order_; }

  // The number to search, its digits only (at most kMaxPhraseDigits). Throws std::length_error
  // for a longer one and std::invalid_argument for one with another character.
  void setNumber(std::string_view digits);
  // The same for digits read as a number's, which are checked already.
  void setNumber(const NumberDigits& digits);

  // Whether the number has a phrase.
  bool any();

  // Every phrase of the number, each once, in this order: at each place the digit standing for
  // itself first, then the words by their length, words of the same digits in list order.
  // Memory stays bounded however many there are. `found` gives false to stop.
  void forEachPhrase(const std::function<bool(std::string_view text)>& found);

  // How many phrases the number has.
  BigCount count();

  // The best `n` phrases in the search's order (see PhraseOrder), best first, each with its
  // rank. However large `n`, the memory stays bounded: the phrases are found in rounds of at
  // most `round`, each round the best of those after the last one given. By score (and without
  // a limit on the digits standing for themselves), the best may first be given by layers of
  // phrases that tie (see Layer), as long as the layers hold many phrases each, at most `round`
  // layers: `by` tells whether they are (kLayers, kRounds) or the search chooses (kChoice: for
  // more than kLayeredAbove, and for more than kLayeredFrom or of a number that has more than
  // 16 times as many phrases). `found` gives false to stop.
  using RankedFound = std::function<bool(std::string_view text, const PhraseRank& rank)>;
  enum class BestBy { kChoice, kLayers, kRounds };
  void forEachBest(std::size_t n, const RankedFound& found, std::size_t round = kRound,
                   BestBy by = BestBy::kChoice);
  void forEachBest(std::size_t n, const std::function<bool(std::string_view text)>& found);

  // Asked now and then while the best are searched for (every 4,096 phrases weighed): once it
  // gives true, forEachBest ends, giving nothing more. A round weighs its phrases before it
  // gives the first, for seconds where a long number has many (the live view's next question
  // waits for none of them).
  void setInterrupt(std::function<bool()> interrupted) { interrupted_ = std::move(interrupted); }

  static constexpr std::size_t kRound = std::size_t{1} << 18;
  // For fewer, the rounds' search finds the best with less work than counting the layers; so
  // it does for up to kLayeredFrom of a number whose phrases are not many more.
  static constexpr std::size_t kLayeredAbove = 100;
  static constexpr std::size_t kLayeredFrom = 4096;

 private:
  // The best that the rest of a phrase can do from a place (a bound): the fewest digits
  // standing for themselves, and with them, by shape, the fewest words and the longest word it
  // can hold; by score, the fewest digits and, each on its own, the highest score any way on
  // can reach with each word's best value.
  using Bound = PhraseRank;
  static constexpr std::uint8_t kUnreachable = 255;
  // The words of one node that fit from a place, `length` digits long; with scores, the best
  // and the worst value any of them can add.
  struct Match {
    std::uint8_t length;
    DigitIndex::Node node;
    Score best;
    Score worst;
  };
  // A token that may follow the phrase begun, with the best and the worst rank a phrase
  // through it can reach.
  struct Token {
    PhraseRank bound;
    PhraseRank worst;
    Score value;         // its score
    std::uint32_t word;  // kDigitToken: the digit standing for itself
    std::uint8_t next;   // the place after it
    std::uint8_t length;
  };
  static constexpr std::uint32_t kDigitToken = UINT32_MAX;
  static constexpr std::uint32_t kNoWord = UINT32_MAX;  // as the previous word: none
  // The state of a place: kAfterDigit after a digit standing for itself (and only the tokens
  // of letterless keys since), where kFallback allows no other; kInRun (with scores only) right
  // after a digit standing for itself, of any key, where another goes on with its run.
  static constexpr int kAfterWord = 0;
  static constexpr int kAfterDigit = 1;
  static constexpr int kInRun = 2;
  static constexpr std::size_t kStates = 4;

  // Whether the key of the digit at `place` carries letters.
  bool lettered(std::size_t place) const {
    return ((lettered_ >> (digits_[place] - '0')) & 1) != 0;
  }
  // The words that fit from `place`, found the first time they are asked for: a number's
  // places that no phrase reaches are never looked up.
  void findMatches(std::size_t place);
  bool digitMayStand(std::size_t place, int state) {
    if (rules_.digits != DigitRule::kFallback) return rules_.digits == DigitRule::kAny;
    findMatches(place);
    return (state & kAfterDigit) == 0 && matchesBegin_[place] == matchesEnd_[place];
  }
  // The state after a digit of a key with letters: for the list and the count, which know no
  // runs, and for the ranked search.
  int stateAfterDigit() const { return rules_.digits == DigitRule::kFallback ? kAfterDigit : 0; }
  int rankedAfterDigit() const { return stateAfterDigit() | runState(); }
  int runState() const { return scores_ != nullptr ? kInRun : 0; }
  // The score of a digit standing for itself in `state`.
  Score digitScore(std::size_t place, int state) const {
    if (scores_ == nullptr) return Score();
    if ((state & kInRun) != 0) return scores_->digitInRun();
    return place == 0 ? scores_->digitAtStart() : scores_->digit();
  }
  // The bound from `place` in `state`, worked out the first time it is asked for.
  Bound unreachable() const { return Bound{kUnreachable, 0, 0, Score()}; }
  const Bound& bound(std::size_t place, int state) {
    const std::size_t at = place * kStates + static_cast<std::size_t>(state);
    if (place < digits_.size() && ((known_[state] >> place) & 1) == 0) findBound(place, state);
    return bounds_[at];
  }
  void findBound(std::size_t place, int state);
  // The worst that the rest of a phrase can do from a place, of the ways on that can end (a
  // pessimistic bound, each part on its own): the most digits standing for themselves, the
  // most words, the shortest longest word, the lowest score with each word's worst value.
  // Worked out the first time it is asked for.
  const Bound& worstBound(std::size_t place, int state) {
    const std::size_t at = place * kStates + static_cast<std::size_t>(state);
    if (place < digits_.size() && ((knownWorst_[state] >> place) & 1) == 0) {
      findWorstBound(place, state);
    }
    return worstBounds_[at];
  }
  void findWorstBound(std::size_t place, int state);

  // Whether every phrase through the phrase begun (text_), ranked at worst `worst`, was given
  // in a round before: each ranks before last_, or as it and with a text before its.
  bool givenBefore(const PhraseRank& worst) const;
  // Whether a phrase can go on from `place` in `state` with `used` digits standing so far.
  bool canEnd(std::size_t place, int state, std::size_t used) {
    const Bound& b = bound(place, state);
    return b.digits != kUnreachable && used + b.digits <= limit_;
  }
  // Whether a phrase can go on from `place` in `state` to the end, however many digits stand
  // for themselves: what the list and the count need to know of a place when there is no limit
  // on them, worked out the first time it is asked for, and less work than a bound.
  bool ends(std::size_t place, int state) {
    if (place == digits_.size()) return true;
    const std::uint64_t bit = std::uint64_t{1} << place;
    if ((endsKnown_[static_cast<std::size_t>(state)] & bit) == 0) findEnds(place, state);
    return (ends_[static_cast<std::size_t>(state)] & bit) != 0;
  }
  void findEnds(std::size_t place, int state);
  // For the list of every phrase: whether a phrase can go on and end from `place` in `state`
  // with `used` digits standing so far.
  bool goesOn(std::size_t place, int state, std::size_t used) {
    return rules_.maxDigits ? canEnd(place, state, used) : ends(place, state);
  }
  bool walk(std::size_t place, int state, std::size_t used,
            const std::function<bool(std::string_view text)>& found);
  // The score of `word` after `previous` (kNoWord: at the start or after a digit).
  Score wordScore(std::uint32_t previous, std::uint32_t word) const {
    return previous == kNoWord ? scores_->first(word) : scores_->next(previous, word);
  }
  // The tokens that may follow the phrase begun (ranked `so`, ending in `previous`) at `place`,
  // into tokens_[place], the most promising first.
  void gatherTokens(std::size_t place, int state, const PhraseRank& so, std::uint32_t previous);
  // Offers every phrase that goes on from the phrase begun (text_, ranked `so`) to keeper_,
  // but for those that cannot be kept and those not after last_.
  void descend(std::size_t place, int state, const PhraseRank& so, std::uint32_t previous);
  // The step of the ranked walks over the digit at `place` of a key without letters, which
  // stands for itself: onto the phrase begun (text_, ranked `so`, in `state`), then
  // on(place + 1, its state, its rank) with the digit's score, and what `on` gives.
  template <typename On>
  bool overLetterless(std::size_t place, int state, const PhraseRank& so, On on) {
    PhraseRank next = so;
    next.score += digitScore(place, state);
    const std::size_t length = text_.size();
    if (length != 0) text_ += ' ';
    text_ += digits_[place];
    const bool goOn = on(place + 1, state | runState(), next);
    text_.resize(length);
    return goOn;
  }

  // By score, the best phrases layer by layer: a layer is the phrases of one score, and in
  // byte order they are what a walk gives that takes the tokens at each place in byte order
  // (a blank comes before every byte of a word, and no two tokens at a place are written
  // alike). What scores the phrases on from a place can take, best first with how many take
  // each, is counted once a number, keeping only the best `keep` scores of each place: they
  // are exactly the best `keep` scores of all phrases through it, since a phrase's score is
  // what it has so far plus what follows. A layer's walk then goes only where a phrase of its
  // score lies, and the phrases that tie are never compared.
  struct Layer {
    Score score;
    std::uint64_t count;  // held at UINT64_MAX
  };
  struct Layers {
    std::uint32_t begin = 0;
    std::uint32_t size = 0;
  };
  struct WordLayers {
    Layers first;  // the words at a place at the start or after a digit
    Layers lower;  // after a word no pair follows, its backoff weight to be added
  };
  // The layers of the rest from `place` in `state` without a word before.
  Layers freeLayers(std::size_t place, int state);
  // Those of a digit standing for itself at `place` in `state`, itself included.
  Layers digitLayers(std::size_t place, int state);
  const WordLayers& wordLayers(std::size_t place);
  // Those of the rest after the word `previous`, which pairs follow, at `place`.
  Layers pairedLayers(std::size_t place, std::uint32_t previous);
  // The parts whose layers, each moved by its shift, make those after `word` at `place`.
  struct Part {
    Layers layers;
    Score shift;
  };
  std::size_t partsAfterWord(std::size_t place, std::uint32_t word, std::array<Part, 2>& parts);
  // Calls `each(word, part)` for every word whose matches were found at `place` and each part
  // of the layers after it.
  template <typename Each>
  void overPartsAfterWords(std::size_t place, const Each& each);
  // Adds `from`, each score moved by `shift`, to `into`, keeping the best layersKept_.
  void mergeLayers(std::vector<Layer>& into, Layers from, Score shift);
  Layers keepLayers(const std::vector<Layer>& layers);
  bool holds(Layers layers, Score score) const;
  bool holdsAfterWord(std::size_t place, std::uint32_t word, Score score);
  // The tokens at `place` in byte order: words, and kDigitToken for the digit.
  struct OrderedToken {
    std::uint32_t word;
    std::uint8_t length;
  };
  const std::vector<OrderedToken>& orderedTokens(std::size_t place);
  // Gives the phrases of the score layerScore_ that go on from the phrase begun (text_,
  // ranked `so`), at most layerLeft_ more; false once given enough or `found` said stop.
  bool walkLayer(std::size_t place, int state, const PhraseRank& so, std::uint32_t previous,
                 const RankedFound& found);
  // Counts the best `keep` layers of the number: those from the start.
  Layers countLayers(std::size_t keep);
  // Gives the best `n` layer by layer while the layers hold many phrases each (the best 16
  // layers first, then 8 times as many, at most `round` and kMostLayers), the rest left to
  // rounds after last_: false when `found` said stop. `given` counts what it gave; `all` tells
  // whether they were every phrase.
  bool giveLayers(std::size_t n, std::size_t round, const RankedFound& found, std::size_t& given,
                  bool& all);

  const DigitIndex& index_;
  PhraseRules rules_;
  const PhraseScores* scores_;
  PhraseOrder order_;
  std::size_t limit_;
  NumberDigits digits_;
  // Bit d: the key of digit d carries letters; looked up by the digit at a place rather than
  // written for every place of every number.
  unsigned lettered_ = 0;
  // The matches of the places found so far: the nodes and the lengths of their words, and
  // with scores the words' best and worst values. Room for the most a number can have (a
  // place's matches are written at the end, whether its nodes have words or not).
  static constexpr std::size_t kMostMatches =
      kMaxPhraseDigits * (kMaxPhraseDigits + 1) / 2 + kMaxPhraseDigits;
  struct MatchValues {
    Score best;
    Score worst;
  };
  std::vector<DigitIndex::WordNode> matches_;
  std::vector<MatchValues> matchValues_;
  std::uint32_t matchCount_ = 0;
  Match matchAt(std::uint32_t m) const {
    return {static_cast<std::uint8_t>(matches_[m].length), matches_[m].node, matchValues_[m].best,
            matchValues_[m].worst};
  }
  std::array<std::uint32_t, kMaxPhraseDigits> matchesBegin_{};
  std::array<std::uint32_t, kMaxPhraseDigits> matchesEnd_{};
  std::uint64_t matched_ = 0;                       // bit p: the matches of place p are found
  std::array<std::uint64_t, kStates> known_{};      // bit p of [state]: that bound is worked out
  std::array<std::uint64_t, kStates> endsKnown_{};  // bit p of [state]: ends() is worked out
  std::array<std::uint64_t, kStates> ends_{};       // and is true
  std::vector<Bound> bounds_;
  std::array<std::uint64_t, kStates> knownWorst_{};
  std::vector<Bound> worstBounds_;
  std::string text_;                                         // the phrase so far while walking
  std::array<std::vector<Token>, kMaxPhraseDigits> tokens_;  // by place, while descending
  BestPhrases keeper_;
  // The layers, while a number is given layer by layer.
  std::size_t layersKept_ = 0;
  std::vector<Layer> layers_;
  bool layersOverflow_ = false;  // more than kMostLayerEntries: given in rounds instead
  std::array<std::uint64_t, kStates> freeKnown_{};
  std::array<Layers, (kMaxPhraseDigits + 1) * kStates> free_{};
  std::array<std::uint64_t, kStates> digitKnown_{};
  std::array<Layers, (kMaxPhraseDigits + 1) * kStates> digitLayers_{};
  std::uint64_t wordLayersKnown_ = 0;
  std::array<WordLayers, kMaxPhraseDigits> wordLayers_{};
  std::unordered_map<std::uint64_t, Layers> paired_;
  std::vector<Layer> merged_;
  std::uint64_t orderedKnown_ = 0;
  std::array<std::vector<OrderedToken>, kMaxPhraseDigits> ordered_;
  bool keepLast_ = false;  // whether a layer's walk keeps the phrase it gives in last_
  Score layerScore_;
  std::size_t layerLeft_ = 0;
  bool stopped_ = false;  // whether `found` said stop
  static constexpr std::size_t kFirstLayers = 16;
  static constexpr std::size_t kMostLayers = 8192;
  static constexpr std::size_t kMostLayerEntries = std::size_t{1} << 22;
  bool afterLast_ = false;  // whether a round wants only the phrases after last_
  std::function<bool()> interrupted_;
  static constexpr std::uint32_t kWeighedBetweenAsks = 4096;
  std::uint32_t weighed_ = 0;  // the phrases weighed since interrupted_ was last asked
  bool interrupt_ = false;     // whether interrupted_ said so
  RankedPhrase last_;
};

}  // namespace digilex::words
