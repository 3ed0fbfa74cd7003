/*
 * Finds the phrases that spell a number: words matching some of its digits, and digits standing
 * for themselves, laid end to end until the digits run out. setNumber comes first and forgets what
 * was worked out for the number before. Matches, ways to the end and bounds are then found by
 * place and remembered. Three uses rest on them: walking through the phrases, counting them from
 * the end backwards, and giving the n best, where descend skips branches whose bound cannot beat
 * the phrases kept or whose phrases an earlier round gave.
 */
#include "phrases/phrase_search.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace digilex::words {

// Given scores make the order kByScore, else it is kByShape. Without a limit on digits, limit_ is
// kMaxPhraseDigits, which no number exceeds. keeper_ is built from order_, so order_ must be
// declared before it. The search reads best() and worst() through the pointer, so the scores must
// outlive it and have had finish() called.
PhraseSearch::PhraseSearch(const DigitIndex& index, PhraseRules rules, const PhraseScores* scores)
    : index_(index),
      rules_(rules),
      scores_(scores),
      order_(scores != nullptr ? PhraseOrder::kByScore : PhraseOrder::kByShape),
      limit_(rules.maxDigits.value_or(kMaxPhraseDigits)),
      keeper_(order_) {
  for (int digit = 0; digit < 10; ++digit) {
    if (index_.keymap().carriesLetters(digit)) lettered_ |= 1u << digit;
  }
  matches_.resize(kMostMatches);
  matchValues_.resize(kMostMatches);
  bounds_.resize((kMaxPhraseDigits + 1) * kStates);
  worstBounds_.resize((kMaxPhraseDigits + 1) * kStates);
}

void PhraseSearch::setNumber(std::string_view digits) {
  if (digits.size() > kMaxPhraseDigits) {
    throw std::length_error("a number of " + std::to_string(digits.size()) +
                            " digits to search for phrases: at most " +
                            std::to_string(kMaxPhraseDigits));
  }
  NumberDigits checked;
  if (!checked.assign(digits)) {
    throw std::invalid_argument(
        "a number to search for phrases holds a character other than a digit");
  }
  setNumber(checked);
}

// The tables are not wiped: a cleared bit in matched_, known_, knownWorst_ or endsKnown_ marks an
// entry as not worked out for this number. Only the place past the last digit is filled in, where
// nothing is left to add.
void PhraseSearch::setNumber(const NumberDigits& digits) {
  digits_ = digits;
  const std::size_t n = digits_.size();
  matchCount_ = 0;
  matched_ = 0;
  known_ = {};
  endsKnown_ = {};
  ends_ = {};
  knownWorst_ = {};
  orderedKnown_ = 0;
  for (std::size_t state = 0; state < kStates; ++state) {
    bounds_[n * kStates + state] = Bound{};
    worstBounds_[n * kStates + state] = Bound{};
  }
}

// Finds the matches at `place` once per number. They lie in matches_ from matchesBegin_ to
// matchesEnd_, the places following each other as they were first asked for, not by position. The
// bit per place needs places below 64.
void PhraseSearch::findMatches(std::size_t place) {
  if (((matched_ >> place) & 1) != 0) return;
  matched_ |= std::uint64_t{1} << place;
  const std::uint32_t begin = matchCount_;
  // A place holds at most one match a digit from it on: there is room (see kMostMatches).
  matchCount_ += static_cast<std::uint32_t>(index_.wordNodesAlong(
      digits_.view().substr(place), std::span<DigitIndex::WordNode, kMaxPhraseDigits>(
                                        matches_.data() + begin, kMaxPhraseDigits)));
  matchesBegin_[place] = begin;
  matchesEnd_[place] = matchCount_;
  if (scores_ == nullptr) return;
  for (std::uint32_t m = begin; m < matchCount_; ++m) {
    // Over the words of the match, so that one test can rule them all out: bests of -2 and -5 make
    // -2. front() needs a node with at least one word.
    const auto words = index_.wordsAt(matches_[m].node);
    MatchValues& values = matchValues_[m];
    values = {scores_->best(words.front()), scores_->worst(words.front())};
    for (const std::uint32_t word : words) {
      values.best = std::max(values.best, scores_->best(word));
      values.worst = std::min(values.worst, scores_->worst(word));
    }
  }
}

// The best that the ways from `place` to the end can add, found from the bounds of later places;
// `digits` at kUnreachable means there is no way. By score the fields may come from different
// phrases: 0 digits at -9 and 2 digits at -5 give 0 digits at -5, which no phrase need reach.
void PhraseSearch::findBound(std::size_t place, int state) {
  const Score digit = digitScore(place, state);
  Bound best = unreachable();
  // By score, the fewest digits and the highest score, each of its own: the fewest digits are
  // what the limit on them asks for, whichever way scores best.
  const auto consider = [&](const Bound& candidate) {
    if (best.digits == kUnreachable) {
      best = candidate;
    } else if (order_ == PhraseOrder::kByScore) {
      best.digits = std::min(best.digits, candidate.digits);
      best.score = std::max(best.score, candidate.score);
    } else if (compareRanks(order_, candidate, best) < 0) {
      best = candidate;
    }
  };
  // A digit on a key without letters has no choice but to stand for itself: it adds its score but
  // does not count in `digits`.
  if (!lettered(place)) {
    best = bound(place + 1, state | runState());
    best.score += digit;
  } else {
    findMatches(place);
    // Copied: the bounds further on may find more matches, which moves matches_.
    const std::uint32_t begin = matchesBegin_[place];
    const std::uint32_t end = matchesEnd_[place];
    for (std::uint32_t m = begin; m < end; ++m) {
      const Match match = matchAt(m);
      const Bound& rest = bound(place + match.length, kAfterWord);
      if (rest.digits == kUnreachable) continue;
      consider(Bound{rest.digits, static_cast<std::uint8_t>(rest.words + 1),
                     std::max(rest.longest, match.length), rest.score + match.best});
    }
    if (digitMayStand(place, state)) {
      const Bound& rest = bound(place + 1, rankedAfterDigit());
      if (rest.digits != kUnreachable) {
        consider(Bound{static_cast<std::uint8_t>(rest.digits + 1), rest.words, rest.longest,
                       rest.score + digit});
      }
    }
  }
  bounds_[place * kStates + static_cast<std::size_t>(state)] = best;
  known_[static_cast<std::size_t>(state)] |= std::uint64_t{1} << place;
}

// The opposite of findBound: the most digits, most words, shortest longest word and lowest score,
// each taken on its own, so that no phrase from here ranks worse. bound() is asked first, to leave
// out ways that do not reach the end.
void PhraseSearch::findWorstBound(std::size_t place, int state) {
  const Score digit = digitScore(place, state);
  Bound worst{0, 0, kUnreachable, Score()};
  bool any = false;
  const auto consider = [&](const Bound& candidate) {
    worst.digits = std::max(worst.digits, candidate.digits);
    worst.words = std::max(worst.words, candidate.words);
    worst.longest = std::min(worst.longest, candidate.longest);
    worst.score = any ? std::min(worst.score, candidate.score) : candidate.score;
    any = true;
  };
  if (!lettered(place)) {
    worst = worstBound(place + 1, state | runState());
    worst.score += digit;
  } else {
    findMatches(place);
    const std::uint32_t begin = matchesBegin_[place];
    const std::uint32_t end = matchesEnd_[place];
    for (std::uint32_t m = begin; m < end; ++m) {
      const Match match = matchAt(m);
      if (bound(place + match.length, kAfterWord).digits == kUnreachable) continue;
      const Bound& rest = worstBound(place + match.length, kAfterWord);
      consider(Bound{rest.digits, static_cast<std::uint8_t>(rest.words + 1),
                     std::max(rest.longest, match.length), rest.score + match.worst});
    }
    if (digitMayStand(place, state) &&
        bound(place + 1, rankedAfterDigit()).digits != kUnreachable) {
      const Bound& rest = worstBound(place + 1, rankedAfterDigit());
      consider(Bound{static_cast<std::uint8_t>(rest.digits + 1), rest.words, rest.longest,
                     rest.score + digit});
    }
  }
  worstBounds_[place * kStates + static_cast<std::size_t>(state)] = worst;
  knownWorst_[static_cast<std::size_t>(state)] |= std::uint64_t{1} << place;
}

// Whether the phrases that begin with text_ were all given in earlier rounds, `worst` bounding
// their ranks. On equal ranks the text decides: after "give me", "gite" is done with, but "give"
// is not, since "give of" comes later.
bool PhraseSearch::givenBefore(const PhraseRank& worst) const {
  const int ranks = compareRanks(order_, worst, last_.rank);
  if (ranks != 0) return ranks < 0;
  // Every text through text_ comes before last_'s when text_ does and does not begin it.
  return text_ < last_.text && std::string_view(last_.text).substr(0, text_.size()) != text_;
}

bool PhraseSearch::any() {
  return canEnd(0, kAfterWord, 0);
}

// Whether some way leads from `place` to the end; the limit on digits is not looked at here.
// endsKnown_ tells a no in ends_ from a question not yet asked.
void PhraseSearch::findEnds(std::size_t place, int state) {
  bool found = false;
  if (!lettered(place)) {
    found = ends(place + 1, state);
  } else {
    findMatches(place);
    const std::uint32_t end = matchesEnd_[place];
    for (std::uint32_t m = matchesBegin_[place]; m < end && !found; ++m) {
      found = ends(place + matches_[m].length, kAfterWord);
    }
    if (!found && digitMayStand(place, state)) found = ends(place + 1, stateAfterDigit());
  }
  const std::uint64_t bit = std::uint64_t{1} << place;
  endsKnown_[static_cast<std::size_t>(state)] |= bit;
  if (found) ends_[static_cast<std::size_t>(state)] |= bit;
}

// Goes through the phrases depth first, text_ holding the tokens so far; each branch cuts it back
// to `length` before the next. A false from `found` is passed up and ends the walk. `used` counts
// digits of keys with letters only, as the limit does.
bool PhraseSearch::walk(std::size_t place, int state, std::size_t used,
                        const std::function<bool(std::string_view text)>& found) {
  if (place == digits_.size()) return found(text_);
  const std::size_t length = text_.size();
  const std::string_view blank(" ", length == 0 ? 0 : 1);
  if (!lettered(place)) {
    text_ += blank;
    text_ += digits_[place];
    const bool goOn = walk(place + 1, state, used, found);
    text_.resize(length);
    return goOn;
  }
  if (digitMayStand(place, state) && goesOn(place + 1, stateAfterDigit(), used + 1)) {
    text_ += blank;
    text_ += digits_[place];
    const bool goOn = walk(place + 1, stateAfterDigit(), used + 1, found);
    text_.resize(length);
    if (!goOn) return false;
  }
  // Nothing in walk finds the matches of `place`: they must be there from asking whether a phrase
  // can go on from here.
  for (std::uint32_t m = matchesBegin_[place]; m < matchesEnd_[place]; ++m) {
    const std::size_t next = place + matches_[m].length;
    if (!goesOn(next, kAfterWord, used)) continue;
    for (const std::uint32_t word : index_.wordsAt(matches_[m].node)) {
      text_ += blank;
      text_ += index_.word(word);
      const bool goOn = walk(next, kAfterWord, used, found);
      text_.resize(length);
      if (!goOn) return false;
    }
  }
  return true;
}

void PhraseSearch::forEachPhrase(const std::function<bool(std::string_view text)>& found) {
  if (!goesOn(0, kAfterWord, 0)) return;
  text_.clear();
  walk(0, kAfterWord, 0, found);
}

BigCount PhraseSearch::count() {
  const std::size_t n = digits_.size();
  // Most numbers have no phrase: that is found with less work than the count.
  if (!ends(0, kAfterWord)) return BigCount();
  // counts[(place * 2 + state) * budgets + left]: the phrases from `place` in `state` with at
  // most `left` more digits standing for themselves (one budget when there is no limit).
  const bool limited = rules_.maxDigits.has_value();
  // `left` runs from 0 to the limit, or to the number of digits if that is less: a limit of 2 for
  // 7 digits gives 3 budgets.
  const std::size_t budgets = limited ? std::min(limit_, n) + 1 : 1;
  // Only kFallback tells the states apart. Under the other rules state 1 stays at zero before the
  // end, so the steps must keep to state 0.
  const int states = rules_.digits == DigitRule::kFallback ? 2 : 1;
  std::vector<BigCount> counts((n + 1) * 2 * budgets);
  const auto at = [&](std::size_t place, int state, std::size_t left) -> BigCount& {
    return counts[(place * 2 + static_cast<std::size_t>(state)) * budgets + left];
  };
  for (int state = 0; state < 2; ++state) {
    // Past the last digit there is one way to go on, with nothing, however much of the allowance
    // is unused.
    for (std::size_t left = 0; left < budgets; ++left) at(n, state, left) = BigCount(1);
  }
  for (std::size_t place = n; place-- > 0;) {
    for (int state = 0; state < states; ++state) {
      for (std::size_t left = 0; left < budgets; ++left) {
        BigCount& here = at(place, state, left);
        if (!lettered(place)) {
          here = at(place + 1, state, left);
          continue;
        }
        findMatches(place);
        // A match of 3 words before a rest of 4 phrases adds 12.
        for (std::uint32_t m = matchesBegin_[place]; m < matchesEnd_[place]; ++m) {
          here.addTimes(at(place + matches_[m].length, kAfterWord, left),
                        static_cast<std::uint32_t>(index_.wordsAt(matches_[m].node).size()));
        }
        if (digitMayStand(place, state) && (!limited || left > 0)) {
          here.add(at(place + 1, stateAfterDigit(), limited ? left - 1 : 0));
        }
      }
    }
  }
  return at(0, kAfterWord, budgets - 1);
}

// Fills tokens_[place] with what can come next: the digit itself and the matching words, less
// those that could not get among the phrases kept. Each carries the best rank a phrase through it
// could have. The best go first, so that good phrases fill keeper_ early and shut out later ones.
void PhraseSearch::gatherTokens(std::size_t place, int state, const PhraseRank& so,
                                std::uint32_t previous) {
  std::vector<Token>& tokens = tokens_[place];
  tokens.clear();
  const bool scored = scores_ != nullptr;
  // `digits` and `words` count the token already. After one word of 4, a word of 3 before a rest
  // of one digit and one word of 2 gives 1 digit, 3 words and longest 4.
  const auto boundThrough = [&](const Bound& rest, std::size_t digits, std::size_t words,
                                std::size_t longest, Score value) {
    return PhraseRank{static_cast<std::uint8_t>(digits + rest.digits),
                      static_cast<std::uint8_t>(words + rest.words),
                      static_cast<std::uint8_t>(std::max<std::size_t>(longest, rest.longest)),
                      scored ? so.score + value + rest.score : Score()};
  };
  if (digitMayStand(place, state) && canEnd(place + 1, rankedAfterDigit(), so.digits + 1u)) {
    const Score value = digitScore(place, state);
    const PhraseRank through = boundThrough(bound(place + 1, rankedAfterDigit()), so.digits + 1u,
                                            so.words, so.longest, value);
    // A tie stays in: between equal ranks the text decides, and it is not complete yet.
    if (!keeper_.full() || compareRanks(order_, keeper_.worst().rank, through) >= 0) {
      // The first round wants every phrase: it needs no worst bound.
      const PhraseRank worst = afterLast_
                                   ? boundThrough(worstBound(place + 1, rankedAfterDigit()),
                                                  so.digits + 1u, so.words, so.longest, value)
                                   : PhraseRank{};
      tokens.push_back(
          {through, worst, value, kDigitToken, static_cast<std::uint8_t>(place + 1), 1});
    }
  }
  for (std::uint32_t m = matchesBegin_[place]; m < matchesEnd_[place]; ++m) {
    const Match match = matchAt(m);
    const std::size_t next = place + match.length;
    if (!canEnd(next, kAfterWord, so.digits)) continue;
    const Bound& rest = bound(next, kAfterWord);
    // By score, no word of the match does better than its best value.
    if (scored && keeper_.full() &&
        keeper_.worst().rank.score > so.score + match.best + rest.score) {
      continue;
    }
    const Bound restWorst = afterLast_ ? worstBound(next, kAfterWord) : unreachable();
    const std::size_t longest = std::max<std::size_t>(so.longest, match.length);
    for (const std::uint32_t word : index_.wordsAt(match.node)) {
      const Score value = scored ? wordScore(previous, word) : Score();
      const PhraseRank through = boundThrough(rest, so.digits, so.words + 1u, longest, value);
      if (keeper_.full() && compareRanks(order_, keeper_.worst().rank, through) < 0) continue;
      const PhraseRank worst =
          afterLast_ ? boundThrough(restWorst, so.digits, so.words + 1u, longest, value)
                     : PhraseRank{};
      tokens.push_back(
          {through, worst, value, word, static_cast<std::uint8_t>(next), match.length});
    }
  }
  // Tokens that rank alike go in any order: the best kept are ordered by their texts.
  std::sort(tokens.begin(), tokens.end(), [&](const Token& a, const Token& b) {
    return compareRanks(order_, a.bound, b.bound) < 0;
  });
}

// Searches the phrases that go on from `place`: `so` is the rank and text_ the text so far,
// `previous` the word just before, or kNoWord at the start and after a digit, where no pair
// applies.
void PhraseSearch::descend(std::size_t place, int state, const PhraseRank& so,
                           std::uint32_t previous) {
  if (interrupt_) return;
  if (place == digits_.size()) {
    // The bounds cut only branches that lie wholly before last_, so each complete phrase is tested
    // again here.
    if (!afterLast_ || comesBefore(order_, last_.rank, last_.text, so, text_)) {
      keeper_.offer(so, text_);
    }
    // The question is put once per kWeighedBetweenAsks complete phrases; after a yes, each further
    // descend returns at once.
    if (interrupted_ && ++weighed_ == kWeighedBetweenAsks) {
      weighed_ = 0;
      interrupt_ = interrupted_();
    }
    return;
  }
  const std::size_t length = text_.size();
  const std::string_view blank(" ", length == 0 ? 0 : 1);
  if (!lettered(place)) {
    overLetterless(place, state, so, [&](std::size_t next, int nextState, const PhraseRank& rank) {
      descend(next, nextState, rank, kNoWord);
      return true;
    });
    return;
  }
  gatherTokens(place, state, so, previous);
  // By index: a deeper place never gathers into this place's tokens.
  const std::vector<Token>& tokens = tokens_[place];
  for (std::size_t t = 0; t < tokens.size(); ++t) {
    const Token token = tokens[t];
    text_ += blank;
    const bool isDigit = token.word == kDigitToken;
    if (isDigit) {
      text_ += digits_[place];
    } else {
      text_ += index_.word(token.word);
    }
    // keeper_ may have filled since the tokens were gathered, so the bound is tested again, now
    // with the text.
    if (!keeper_.shutsOut(token.bound, text_) && !(afterLast_ && givenBefore(token.worst))) {
      PhraseRank next = so;
      next.score += token.value;
      if (isDigit) {
        ++next.digits;
        descend(token.next, rankedAfterDigit(), next, kNoWord);
      } else {
        ++next.words;
        next.longest = std::max(next.longest, token.length);
        descend(token.next, kAfterWord, next, token.word);
      }
    }
    text_.resize(length);
  }
}

// Gives the best in rounds of at most `round`, each a fresh search for what comes after the last
// phrase given: n 25 and round 10 make 10, 10 and 5. `found` runs while keeper_ is being read, so
// it must not start another search on this object.
void PhraseSearch::forEachBest(std::size_t n, const RankedFound& found, std::size_t round,
                               BestBy by) {
  if (n == 0 || !any()) return;
  interrupt_ = false;
  weighed_ = 0;
  std::size_t given = 0;
  afterLast_ = false;
  // Layers pay where many are wanted, or the phrases are many more than those wanted.
  const bool layered =
      by == BestBy::kLayers || (by == BestBy::kChoice && n > kLayeredAbove &&
                                (n > kLayeredFrom || count().exceeds(std::uint64_t{16} * n)));
  // Layers serve only the order by score without a limit on digits; otherwise the rounds below do
  // all the work.
  if (order_ == PhraseOrder::kByScore && !rules_.maxDigits && layered) {
    bool all = false;
    if (!giveLayers(n, std::max<std::size_t>(round, 1), found, given, all)) return;
    if (given == n || all) return;
    // The rest in rounds, after the last phrase given.
    afterLast_ = given > 0;
  }
  while (given < n) {
    const std::size_t wanted = std::min(n - given, std::max<std::size_t>(round, 1));
    keeper_.reset(wanted);
    text_.clear();
    descend(0, kAfterWord, PhraseRank{}, kNoWord);
    // An interrupted round is dropped whole, as what it kept need not be the best; earlier rounds
    // stay given.
    if (interrupt_) return;
    keeper_.sort();
    for (std::size_t i = 0; i < keeper_.size(); ++i) {
      const RankedPhrase& phrase = keeper_.kept(i);
      if (!found(phrase.text, phrase.rank)) return;
    }
    given += keeper_.size();
    if (keeper_.size() < wanted) return;
    // After sort() the last one kept is the worst of the round, and the next round takes up from
    // there.
    last_ = keeper_.kept(keeper_.size() - 1);
    afterLast_ = true;
  }
}

void PhraseSearch::forEachBest(std::size_t n,
                               const std::function<bool(std::string_view text)>& found) {
  forEachBest(n,
              RankedFound([&](std::string_view text, const PhraseRank&) { return found(text); }));
}

}  // namespace digilex::words
