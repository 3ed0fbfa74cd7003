#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "batch/phrases_command.h"
#include "phrases/digit_index.h"
#include "phrases/keymap.h"

namespace digilex::testing_support {

// The phrases of a number listed the plain way, straight from the rules, to check the search
// against: every token tried at every place, nothing bounded, nothing shared.
class PhraseReference {
 public:
  struct Phrase {
    std::size_t digits = 0;  // standing for themselves, on keys with letters
    std::size_t words = 0;
    std::size_t longest = 0;
    std::string text;
    bool operator<(const Phrase& other) const {
      return std::tie(digits, words, other.longest, text) <
             std::tie(other.digits, other.words, longest, other.text);
    }
  };

  PhraseReference(const std::vector<std::string>& words, const words::Keymap& keymap,
                  words::DigitRule rule, std::optional<std::size_t> maxDigits)
      : keymap_(keymap), rule_(rule), maxDigits_(maxDigits) {
    std::set<std::string> seen;
    for (const std::string& word : words) {
      const std::string digits = words::phraseDigitsOf(word, keymap);
      if (digits.empty() || word.find_first_of(" \t") != std::string::npos) continue;
      if (seen.insert(word).second) words_.push_back({word, digits});
    }
  }

  // Every phrase, best first.
  std::vector<Phrase> phrases(std::string_view number) const {
    return *phrasesUpTo(number, SIZE_MAX);
  }

  // The same, or none when there are more than `most` (too many to list this way).
  std::optional<std::vector<Phrase>> phrasesUpTo(std::string_view number, std::size_t most) const {
    std::vector<Phrase> found;
    Phrase phrase;
    if (!walk(number, 0, false, phrase, most, found)) return std::nullopt;
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  struct Word {
    std::string text;
    std::string digits;
  };

  // False once more than `most` are found.
  bool walk(std::string_view number, std::size_t place, bool afterDigit, const Phrase& so_far,
            std::size_t most, std::vector<Phrase>& found) const {
    if (place == number.size()) {
      found.push_back(so_far);
      return found.size() <= most;
    }
    const auto token = [&](std::string_view text) {
      Phrase next = so_far;
      if (!next.text.empty()) next.text += ' ';
      next.text += text;
      return next;
    };
    const std::string_view digit = number.substr(place, 1);
    if (!keymap_.carriesLetters(digit[0] - '0')) {
      return walk(number, place + 1, afterDigit, token(digit), most, found);
    }
    bool wordFits = false;
    for (const Word& word : words_) {
      if (!number.substr(place).starts_with(word.digits)) continue;
      wordFits = true;
      Phrase next = token(word.text);
      ++next.words;
      next.longest = std::max(next.longest, word.digits.size());
      if (!walk(number, place + word.digits.size(), false, next, most, found)) return false;
    }
    const bool mayStand = rule_ == words::DigitRule::kAny ||
                          (rule_ == words::DigitRule::kFallback && !wordFits && !afterDigit);
    if (mayStand && (!maxDigits_ || so_far.digits < *maxDigits_)) {
      Phrase next = token(digit);
      ++next.digits;
      return walk(number, place + 1, true, next, most, found);
    }
    return true;
  }

  words::Keymap keymap_;
  words::DigitRule rule_;
  std::optional<std::size_t> maxDigits_;
  std::vector<Word> words_;
};

}  // namespace digilex::testing_support
