#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "phrases/digit_index.h"
#include "phrases/keymap.h"
#include "phrases/phrase_scores.h"
#include "phrases/phrase_words.h"

namespace digilex::testing_support {

// A phrase's place in the ranking with frequencies, best first: the higher score, then the
// text in byte order. (The digits standing for themselves on keys with letters are counted, for
// the limit on them.)
struct ScoredPhrase {
  std::size_t digits = 0;
  words::Score score;
  std::string text;
  bool operator<(const ScoredPhrase& other) const {
    return std::tie(other.score, text) < std::tie(score, other.text);
  }
};

// The score of `word` after `previous` the plain way: the pair's own where the scores hold the
// pair, else the backoff and the word's lower value (not by PhraseScores::next and its quick
// path for words that no pair follows).
inline words::Score plainNext(const words::PhraseScores& scores, std::uint32_t previous,
                              std::uint32_t word) {
  const auto pair = scores.pairs().find(words::PhraseScores::pairKey(previous, word));
  return pair != scores.pairs().end() ? pair->second
                                      : scores.backoff(previous) + scores.lower(word);
}

// The score of a phrase's text worked out the plain way, token by token, from the scores of
// PhraseScores as its comments define them: to check the search's ranking against. The words
// and the scores must outlive it.
class PhraseScoreReference {
 public:
  PhraseScoreReference(const words::PhraseWords& words, const words::PhraseScores& scores,
                       const words::Keymap& keymap)
      : scores_(scores), keymap_(keymap) {
    for (std::uint32_t i = 0; i < words.size(); ++i) index_.emplace(std::string(words[i]), i);
  }

  // The phrase `text` (its tokens joined by single blanks): a token of one digit stands for
  // itself, any other is a word of the list. None when a word is not in the list.
  std::optional<ScoredPhrase> score(std::string_view text) const {
    ScoredPhrase phrase{0, {}, std::string(text)};
    const char* const start = text.data();
    constexpr std::uint32_t kNoWord = UINT32_MAX;
    std::uint32_t previous = kNoWord;  // the word before, when the token before was one
    bool afterDigit = false;           // whether the token before was a digit
    while (!text.empty()) {
      const std::size_t blank = text.find(' ');
      const std::string_view token = text.substr(0, blank);
      text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
      if (token.size() == 1 && token[0] >= '0' && token[0] <= '9') {
        if (keymap_.carriesLetters(token[0] - '0')) ++phrase.digits;
        phrase.score += afterDigit              ? scores_.digitInRun()
                        : token.data() == start ? scores_.digitAtStart()
                                                : scores_.digit();
        previous = kNoWord;
        afterDigit = true;
        continue;
      }
      afterDigit = false;
      const auto word = index_.find(std::string(token));
      if (word == index_.end()) return std::nullopt;
      phrase.score += previous != kNoWord ? plainNext(scores_, previous, word->second)
                                          : scores_.first(word->second);
      previous = word->second;
    }
    return phrase;
  }

 private:
  const words::PhraseScores& scores_;
  words::Keymap keymap_;  // a copy: a keymap is small, and often a temporary
  std::unordered_map<std::string, std::uint32_t> index_;
};

// The best phrase of a number under the ranking with frequencies, found by dynamic programming
// over the number's places: a phrase's score depends on each word and the token before it
// only, so the best way to each place, ending in each token, is all that need be kept (with
// every text tied to it, for the order of the texts). For numbers of too many phrases to list.
// Digits stand for themselves anywhere, as the search's DigitRule::kAny allows.
class BestPhraseReference {
 public:
  BestPhraseReference(const words::PhraseWords& words, const words::PhraseScores& scores,
                      const words::Keymap& keymap)
      : words_(words), scores_(scores), keymap_(keymap) {
    for (std::uint32_t i = 0; i < words.size(); ++i) {
      const std::string digits = words::phraseDigitsOf(words[i], keymap);
      if (digits.empty() || std::string_view(words[i]).find_first_of(" \t") != std::string::npos) {
        continue;
      }
      longest_ = std::max(longest_, digits.size());
      byDigits_[digits].push_back(i);
    }
  }

  // None when the number has no phrase.
  std::optional<ScoredPhrase> best(std::string_view number) const {
    // ways[p]: by the token that ends there (a word's index, or kDigit), the best way to p.
    std::vector<std::unordered_map<std::uint32_t, Way>> ways(number.size() + 1);
    ways[0].emplace(kStart, Way{0, {}, {""}});
    for (std::size_t place = 0; place < number.size(); ++place) {
      for (const auto& [last, way] : ways[place]) {
        const int digit = number[place] - '0';
        extend(ways[place + 1], kDigit, way,
               last == kDigit ? scores_.digitInRun()
               : place == 0   ? scores_.digitAtStart()
                              : scores_.digit(),
               keymap_.carriesLetters(digit) ? 1 : 0, number.substr(place, 1));
        for (std::size_t length = 1; length <= longest_ && place + length <= number.size();
             ++length) {
          const auto fitting = byDigits_.find(std::string(number.substr(place, length)));
          if (fitting == byDigits_.end()) continue;
          for (const std::uint32_t word : fitting->second) {
            const words::Score add = last == kDigit || last == kStart
                                         ? scores_.first(word)
                                         : plainNext(scores_, last, word);
            extend(ways[place + length], word, way, add, 0, words_[word]);
          }
        }
      }
    }
    std::optional<ScoredPhrase> found;
    for (const auto& [last, way] : ways[number.size()]) {
      for (const std::string& text : way.texts) {
        ScoredPhrase phrase{way.digits, way.score, text};
        if (!found || phrase < *found) found = phrase;
      }
    }
    return found;
  }

 private:
  static constexpr std::uint32_t kDigit = UINT32_MAX;
  static constexpr std::uint32_t kStart = UINT32_MAX - 1;
  struct Way {
    std::size_t digits;
    words::Score score;
    std::vector<std::string> texts;
  };

  static void extend(std::unordered_map<std::uint32_t, Way>& to, std::uint32_t token,
                     const Way& from, words::Score add, std::size_t digits, std::string_view text) {
    Way next{from.digits + digits, from.score + add, {}};
    const auto [place, added] = to.try_emplace(token, Way{SIZE_MAX, {}, {}});
    Way& kept = place->second;
    const bool better = kept.digits == SIZE_MAX || kept.score < next.score;
    const bool tied = kept.digits != SIZE_MAX && next.score == kept.score;
    if (!better && !tied) return;
    if (better) kept = Way{next.digits, next.score, {}};
    for (const std::string& before : from.texts) {
      kept.texts.push_back(before.empty() ? std::string(text) : before + " " + std::string(text));
    }
  }

  const words::PhraseWords& words_;
  const words::PhraseScores& scores_;
  words::Keymap keymap_;  // a copy: a keymap is small, and often a temporary
  std::unordered_map<std::string, std::vector<std::uint32_t>> byDigits_;
  std::size_t longest_ = 0;
};

}  // namespace digilex::testing_support
