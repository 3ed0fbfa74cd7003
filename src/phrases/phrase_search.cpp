#include "phrases/phrase_search.h"

#include <algorithm>
#include <queue>
#include <stdexcept>
#include <string>
#include <tuple>

namespace digilex::words {

namespace {

// Whether `a` is better than `b`: fewer digits, then fewer words, then a longer longest word.
template <class B>
bool better(const B& a, const B& b) {
  if (a.digits != b.digits) return a.digits < b.digits;
  if (a.words != b.words) return a.words < b.words;
  return a.longest > b.longest;
}

}  // namespace

PhraseSearch::PhraseSearch(const DigitIndex& index, PhraseRules rules)
    : index_(index), rules_(rules), limit_(rules.maxDigits.value_or(kMaxPhraseDigits)) {
  matches_.reserve(256);
  bounds_.resize((kMaxPhraseDigits + 1) * 2);
}

void PhraseSearch::setNumber(std::string_view digits) {
  if (digits.size() > kMaxPhraseDigits) {
    throw std::length_error("a number of " + std::to_string(digits.size()) +
                            " digits to search for phrases: at most " +
                            std::to_string(kMaxPhraseDigits));
  }
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    throw std::invalid_argument(
        "a number to search for phrases holds a character other than a digit");
  }
  digits_.assign(digits);
  const std::size_t n = digits_.size();
  const Keymap& keymap = index_.keymap();
  for (std::size_t place = 0; place < n; ++place) {
    lettered_[place] = keymap.carriesLetters(digits_[place] - '0');
  }
  matches_.clear();
  matched_ = 0;
  known_ = {0, 0};
  for (int state = 0; state < 2; ++state) bounds_[n * 2 + state] = Bound{0, 0, 0};
}

void PhraseSearch::findMatches(std::size_t place) {
  if (((matched_ >> place) & 1) != 0) return;
  matched_ |= std::uint64_t{1} << place;
  matchesBegin_[place] = static_cast<std::uint32_t>(matches_.size());
  DigitIndex::Node node = DigitIndex::kRoot;
  for (std::size_t at = place; at < digits_.size(); ++at) {
    node = index_.child(node, digits_[at] - '0');
    if (node == DigitIndex::kNone) break;
    if (index_.hasWords(node)) {
      matches_.push_back({static_cast<std::uint8_t>(at + 1 - place), node});
    }
  }
  matchesEnd_[place] = static_cast<std::uint32_t>(matches_.size());
}

void PhraseSearch::findBound(std::size_t place, int state) {
  Bound best;
  if (!lettered_[place]) {
    best = bound(place + 1, state);
  } else {
    findMatches(place);
    // Copied: the bounds further on may find more matches, which moves matches_.
    const std::uint32_t begin = matchesBegin_[place];
    const std::uint32_t end = matchesEnd_[place];
    for (std::uint32_t m = begin; m < end; ++m) {
      const std::uint8_t length = matches_[m].length;
      const Bound& rest = bound(place + length, kAfterWord);
      if (rest.digits == kUnreachable) continue;
      const Bound candidate{rest.digits, static_cast<std::uint8_t>(rest.words + 1),
                            std::max(rest.longest, length)};
      if (best.digits == kUnreachable || better(candidate, best)) best = candidate;
    }
    if (digitMayStand(place, state)) {
      const Bound& rest = bound(place + 1, stateAfterDigit());
      if (rest.digits != kUnreachable) {
        const Bound candidate{static_cast<std::uint8_t>(rest.digits + 1), rest.words, rest.longest};
        if (best.digits == kUnreachable || better(candidate, best)) best = candidate;
      }
    }
  }
  bounds_[place * 2 + static_cast<std::size_t>(state)] = best;
  known_[static_cast<std::size_t>(state)] |= std::uint64_t{1} << place;
}

bool PhraseSearch::any() {
  return canEnd(0, kAfterWord, 0);
}

bool PhraseSearch::walk(std::size_t place, int state, std::size_t used,
                        const std::function<bool(std::string_view text)>& found) {
  if (place == digits_.size()) return found(text_);
  const std::size_t length = text_.size();
  const char* const blank = length == 0 ? "" : " ";
  if (!lettered_[place]) {
    text_ += blank;
    text_ += digits_[place];
    const bool goOn = walk(place + 1, state, used, found);
    text_.resize(length);
    return goOn;
  }
  if (digitMayStand(place, state) && canEnd(place + 1, stateAfterDigit(), used + 1)) {
    text_ += blank;
    text_ += digits_[place];
    const bool goOn = walk(place + 1, stateAfterDigit(), used + 1, found);
    text_.resize(length);
    if (!goOn) return false;
  }
  for (std::uint32_t m = matchesBegin_[place]; m < matchesEnd_[place]; ++m) {
    const std::size_t next = place + matches_[m].length;
    if (!canEnd(next, kAfterWord, used)) continue;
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
  if (!any()) return;
  text_.clear();
  walk(0, kAfterWord, 0, found);
}

BigCount PhraseSearch::count() {
  const std::size_t n = digits_.size();
  if (!any()) return BigCount();
  // counts[(place * 2 + state) * budgets + left]: the phrases from `place` in `state` with at
  // most `left` more digits standing for themselves (one budget when there is no limit).
  const bool limited = rules_.maxDigits.has_value();
  const std::size_t budgets = limited ? std::min(limit_, n) + 1 : 1;
  const int states = rules_.digits == DigitRule::kFallback ? 2 : 1;
  std::vector<BigCount> counts((n + 1) * 2 * budgets);
  const auto at = [&](std::size_t place, int state, std::size_t left) -> BigCount& {
    return counts[(place * 2 + static_cast<std::size_t>(state)) * budgets + left];
  };
  for (int state = 0; state < 2; ++state) {
    for (std::size_t left = 0; left < budgets; ++left) at(n, state, left) = BigCount(1);
  }
  for (std::size_t place = n; place-- > 0;) {
    for (int state = 0; state < states; ++state) {
      for (std::size_t left = 0; left < budgets; ++left) {
        BigCount& here = at(place, state, left);
        if (!lettered_[place]) {
          here = at(place + 1, state, left);
          continue;
        }
        findMatches(place);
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

void PhraseSearch::forEachBest(std::size_t n,
                               const std::function<bool(std::string_view text)>& found) {
  if (n == 0 || !any()) return;
  // A phrase begun: its place, state and score so far, its text in `texts`, and the best any
  // phrase that goes on from it can score (`bound`), which is what the queue orders by.
  struct Begun {
    std::uint8_t place, state, used, words, longest;
    Bound bound;
    std::size_t textOffset;  // the texts of many phrases begun can pass 4 GB
    std::uint32_t textLength;
  };
  std::vector<Begun> begun;
  std::string texts;
  const auto textOf = [&](const Begun& b) {
    return std::string_view(texts).substr(b.textOffset, b.textLength);
  };
  // The queue's top is the worst by this order, so it gives the best first.
  const auto worse = [&](std::uint32_t a, std::uint32_t b) {
    const Begun& x = begun[a];
    const Begun& y = begun[b];
    if (better(y.bound, x.bound)) return true;
    if (better(x.bound, y.bound)) return false;
    return textOf(x) > textOf(y);
  };
  std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, decltype(worse)> queue(worse);
  const auto push = [&](const Begun& from, std::size_t place, int state, std::size_t used,
                        std::size_t words, std::size_t longest, std::string_view token) {
    Begun next{static_cast<std::uint8_t>(place),
               static_cast<std::uint8_t>(state),
               static_cast<std::uint8_t>(used),
               static_cast<std::uint8_t>(words),
               static_cast<std::uint8_t>(longest),
               {},
               texts.size(),
               0};
    const Bound& rest = bound(place, state);
    next.bound =
        Bound{static_cast<std::uint8_t>(used + rest.digits),
              static_cast<std::uint8_t>(words + rest.words), std::max(next.longest, rest.longest)};
    // Copied out first: appending may move the text it is taken from.
    const std::size_t fromOffset = from.textOffset;
    const std::size_t fromLength = from.textLength;
    texts.reserve(texts.size() + fromLength + 1 + token.size());
    texts.append(texts, fromOffset, fromLength);
    if (fromLength != 0) texts += ' ';
    texts += token;
    next.textLength = static_cast<std::uint32_t>(texts.size() - next.textOffset);
    begun.push_back(next);
    queue.push(static_cast<std::uint32_t>(begun.size() - 1));
  };
  push(Begun{}, 0, kAfterWord, 0, 0, 0, {});
  std::size_t given = 0;
  while (!queue.empty()) {
    const Begun here = begun[queue.top()];
    queue.pop();
    const std::size_t place = here.place;
    if (place == digits_.size()) {
      if (!found(textOf(here)) || ++given == n) return;
      continue;
    }
    const std::string_view digit = std::string_view(digits_).substr(place, 1);
    if (!lettered_[place]) {
      push(here, place + 1, here.state, here.used, here.words, here.longest, digit);
      continue;
    }
    if (digitMayStand(place, here.state) && canEnd(place + 1, stateAfterDigit(), here.used + 1u)) {
      push(here, place + 1, stateAfterDigit(), here.used + 1u, here.words, here.longest, digit);
    }
    for (std::uint32_t m = matchesBegin_[place]; m < matchesEnd_[place]; ++m) {
      const std::size_t next = place + matches_[m].length;
      if (!canEnd(next, kAfterWord, here.used)) continue;
      for (const std::uint32_t word : index_.wordsAt(matches_[m].node)) {
        push(here, next, kAfterWord, here.used, here.words + 1u,
             std::max<std::size_t>(here.longest, matches_[m].length), index_.word(word));
      }
    }
  }
}

}  // namespace digilex::words
