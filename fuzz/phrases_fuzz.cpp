// The phrases of a number on generated keymaps, word lists and numbers: the keymap parser and
// the list reader on any bytes, and then every phrase (each once), the count and the best in
// order against a plain listing written here, straight from the rules.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "words/digit_index.h"
#include "words/keymap.h"
#include "words/phrase_search.h"
#include "words/phrase_words.h"

namespace {

using namespace digilex::words;

void check(bool holds) {
  if (!holds) std::abort();
}

// More phrases than this are not listed the plain way.
constexpr std::size_t kMostListed = 20000;

struct Phrase {
  std::size_t digits = 0;
  std::size_t words = 0;
  std::size_t longest = 0;
  std::string text;
  bool operator<(const Phrase& o) const {
    return std::tie(digits, words, o.longest, text) < std::tie(o.digits, o.words, longest, o.text);
  }
};

struct Plain {
  const Keymap& keymap;
  DigitRule rule;
  std::optional<std::size_t> maxDigits;
  std::vector<std::pair<std::string, std::string>> words;  // text, digits
  std::string number;
  std::vector<Phrase> found;

  // False when there were too many to list.
  bool walk(std::size_t place, bool afterDigit, const Phrase& so_far) {
    if (found.size() > kMostListed) return false;
    if (place == number.size()) {
      found.push_back(so_far);
      return true;
    }
    const auto token = [&](const std::string& text) {
      Phrase next = so_far;
      next.text += next.text.empty() ? text : " " + text;
      return next;
    };
    const std::string digit = number.substr(place, 1);
    if (!keymap.carriesLetters(digit[0] - '0')) return walk(place + 1, afterDigit, token(digit));
    bool fits = false;
    for (const auto& [text, digits] : words) {
      if (number.compare(place, digits.size(), digits) != 0) continue;
      fits = true;
      Phrase next = token(text);
      ++next.words;
      next.longest = std::max(next.longest, digits.size());
      if (!walk(place + digits.size(), false, next)) return false;
    }
    const bool mayStand =
        rule == DigitRule::kAny || (rule == DigitRule::kFallback && !fits && !afterDigit);
    if (mayStand && (!maxDigits || so_far.digits < *maxDigits)) {
      Phrase next = token(digit);
      ++next.digits;
      return walk(place + 1, true, next);
    }
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto flags = input.ConsumeIntegral<std::uint8_t>();
  const std::size_t top = input.ConsumeIntegralInRange<std::size_t>(0, 40);
  const std::string keymapText = input.ConsumeRandomLengthString(200);
  const std::string list = input.ConsumeRandomLengthString(300);
  const std::string numberBytes = input.ConsumeRemainingBytesAsString();

  std::optional<Keymap> parsed;
  try {
    parsed = Keymap::parse(keymapText);
  } catch (const KeymapError&) {
  }
  const Keymap keymap = parsed ? *parsed : Keymap::e161();
  PhraseWords words;
  NotUtf8Lines notUtf8;
  addListWords(list, words, notUtf8);
  check(notUtf8.count == 0 || notUtf8.first >= 1);

  std::string number;
  for (const char c : numberBytes.substr(0, 12)) {
    number += static_cast<char>('0' + static_cast<unsigned char>(c) % 10);
  }
  const DigitRule rule =
      std::array{DigitRule::kAny, DigitRule::kNone, DigitRule::kFallback}[(flags & 3) % 3];
  std::optional<std::size_t> maxDigits;
  if ((flags & 4) != 0) maxDigits = (flags >> 3) & 3;

  Plain plain{keymap, rule, maxDigits, {}, number, {}};
  std::set<std::string> seen;
  for (std::size_t i = 0; i < words.size() && plain.words.size() < 40; ++i) {
    const std::string text(words[i]);
    check(seen.insert(text).second);  // each text once
    const std::string digits = phraseDigitsOf(text, keymap);
    if (!digits.empty()) plain.words.emplace_back(text, digits);
  }
  if (plain.words.size() < words.size() && plain.words.size() == 40) return 0;
  if (!plain.walk(0, false, Phrase{})) return 0;
  std::sort(plain.found.begin(), plain.found.end());

  const DigitIndex index(std::move(words), keymap);
  PhraseSearch search(index, {rule, maxDigits});
  search.setNumber(number);
  check(search.any() == !plain.found.empty());
  check(search.count().decimal() == std::to_string(plain.found.size()));
  std::vector<std::string> all;
  search.forEachPhrase([&](std::string_view text) {
    all.emplace_back(text);
    return true;
  });
  std::vector<std::string> expected;
  for (const Phrase& phrase : plain.found) expected.push_back(phrase.text);
  std::vector<std::string> best;
  search.forEachBest(top, [&](std::string_view text) {
    best.emplace_back(text);
    return true;
  });
  check(best.size() == std::min(top, expected.size()));
  check(std::equal(best.begin(), best.end(), expected.begin()));
  std::sort(all.begin(), all.end());
  std::sort(expected.begin(), expected.end());
  check(all == expected);
  return 0;
}
