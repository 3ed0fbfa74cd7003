// The phrases of a number on generated keymaps, word lists and numbers: the keymap parser and
// the list reader on any bytes, and then every phrase (each once), the count and the best in
// order against the tests' plain listing, straight from the rules
// (tests/phrases/phrase_reference.h).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../tests/phrases/phrase_reference.h"
#include "phrases/digit_index.h"
#include "phrases/keymap.h"
#include "phrases/phrase_search.h"
#include "phrases/phrase_words.h"

namespace {

using namespace digilex::words;
using digilex::testing_support::PhraseReference;

void check(bool holds) {
  if (!holds) std::abort();
}

// More phrases than this are not listed the plain way.
constexpr std::size_t kMostListed = 20000;
// Nor lists of more words than this.
constexpr std::size_t kMostWords = 40;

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

  std::vector<std::string> texts;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < words.size(); ++i) {
    texts.emplace_back(words[i]);
    check(seen.insert(texts.back()).second);  // each text once
  }
  if (texts.size() > kMostWords) return 0;
  const std::optional<std::vector<PhraseReference::Phrase>> plain =
      PhraseReference(texts, keymap, rule, maxDigits).phrasesUpTo(number, kMostListed);
  if (!plain) return 0;

  const DigitIndex index(std::move(words), keymap);
  PhraseSearch search(index, {rule, maxDigits});
  search.setNumber(number);
  check(search.any() == !plain->empty());
  check(search.count().decimal() == std::to_string(plain->size()));
  std::vector<std::string> all;
  search.forEachPhrase([&](std::string_view text) {
    all.emplace_back(text);
    return true;
  });
  std::vector<std::string> expected;
  for (const PhraseReference::Phrase& phrase : *plain) expected.push_back(phrase.text);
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
