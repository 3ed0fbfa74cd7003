// The ranked search on generated word lists, counts and numbers: the counts (of words, of
// pairs, of one source or two) come from a table of edges (0, 1, 2^32, 2^63, 2^64 - 1) or any
// 64 bits, the list's words from a few letters in small and capital letters, with an accent and
// an apostrophe, so that case variants, folded spellings and ties are common. Then:
// - every phrase's score, added token by token the plain way (tests/phrases/
//   phrase_score_reference.h), is a finite log10 value, not one held at the limit;
// - the best n are the first n of every phrase sorted by those scores and then by text, with
//   their scores;
// - the best n are the first n of the best n + 5;
// - rounds of any size give the same.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../tests/phrases/phrase_score_reference.h"
#include "frequencies/frequency_model.h"
#include "frequencies/word_frequencies.h"
#include "phrases/digit_index.h"
#include "phrases/keymap.h"
#include "phrases/phrase_search.h"
#include "phrases/phrase_words.h"

namespace {

using namespace digilex::words;
using digilex::testing_support::PhraseScoreReference;
using digilex::testing_support::ScoredPhrase;

void check(bool holds) {
  if (!holds) std::abort();
}

// More phrases than this are not listed.
constexpr std::size_t kMostListed = 4000;

constexpr std::array<std::uint64_t, 9> kEdgeCounts{0,
                                                   1,
                                                   2,
                                                   3,
                                                   7,
                                                   1000,
                                                   std::uint64_t{1} << 32,
                                                   std::uint64_t{1} << 63,
                                                   std::numeric_limits<std::uint64_t>::max()};

std::uint64_t countFrom(FuzzedDataProvider& input) {
  const auto pick = input.ConsumeIntegral<std::uint8_t>();
  if (pick < 200) return kEdgeCounts[pick % kEdgeCounts.size()];
  return input.ConsumeIntegral<std::uint64_t>();
}

// A word of one to three letters of a few, on the keys 2 and 3 of the telephone keypad.
std::string wordFrom(FuzzedDataProvider& input) {
  static const std::array<const char*, 12> kLetters{"a", "b", "d", "e", "A", "B",
                                                    "D", "E", "à", "è", "'", "c"};
  const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(1, 3);
  std::string word;
  for (std::size_t i = 0; i < length; ++i) {
    word += kLetters[input.ConsumeIntegralInRange<std::size_t>(0, kLetters.size() - 1)];
  }
  return word;
}

WordFrequencies countsFrom(FuzzedDataProvider& input, const std::vector<std::string>& vocabulary) {
  WordFrequencies counts;
  const std::size_t words = input.ConsumeIntegralInRange<std::size_t>(0, 10);
  for (std::size_t i = 0; i < words && !vocabulary.empty(); ++i) {
    const auto& word =
        vocabulary[input.ConsumeIntegralInRange<std::size_t>(0, vocabulary.size() - 1)];
    counts.addWord(word, countFrom(input));
  }
  const std::size_t pairs = input.ConsumeIntegralInRange<std::size_t>(0, 6);
  for (std::size_t i = 0; i < pairs && !vocabulary.empty(); ++i) {
    const auto& first =
        vocabulary[input.ConsumeIntegralInRange<std::size_t>(0, vocabulary.size() - 1)];
    const auto& second =
        vocabulary[input.ConsumeIntegralInRange<std::size_t>(0, vocabulary.size() - 1)];
    counts.addPair(first, second, countFrom(input));
  }
  return counts;
}

std::vector<std::string> bestOf(PhraseSearch& search, std::size_t n, std::size_t round,
                                std::vector<Score>* scores = nullptr) {
  std::vector<std::string> texts;
  search.forEachBest(
      n,
      [&](std::string_view text, const PhraseRank& rank) {
        texts.emplace_back(text);
        if (scores != nullptr) scores->push_back(rank.score);
        return true;
      },
      round);
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto flags = input.ConsumeIntegral<std::uint8_t>();
  const std::size_t n = input.ConsumeIntegralInRange<std::size_t>(1, 30);
  const std::size_t round = input.ConsumeIntegralInRange<std::size_t>(1, 9);

  std::vector<std::string> list;
  const std::size_t listed = input.ConsumeIntegralInRange<std::size_t>(1, 8);
  for (std::size_t i = 0; i < listed; ++i) list.push_back(wordFrom(input));
  // The counts know the list's words and a few others (what folding finds).
  std::vector<std::string> vocabulary = list;
  for (std::size_t i = 0; i < 3; ++i) vocabulary.push_back(wordFrom(input));
  std::vector<WordFrequencies> sources{countsFrom(input, vocabulary)};
  if ((flags & 0x40) != 0) sources.push_back(countsFrom(input, vocabulary));

  std::string number;
  const std::size_t digits = input.ConsumeIntegralInRange<std::size_t>(1, 7);
  for (std::size_t i = 0; i < digits; ++i)
    number += "2233201"[input.ConsumeIntegral<std::uint8_t>() % 7];
  const DigitRule rule =
      std::array{DigitRule::kAny, DigitRule::kNone, DigitRule::kFallback}[(flags & 3) % 3];
  std::optional<std::size_t> maxDigits;
  if ((flags & 4) != 0) maxDigits = (flags >> 3) & 3;

  PhraseWords words;
  for (const std::string& word : list) words.add(word);
  const FrequencyModel model(sources);
  const PhraseScores scores = model.scoresFor(words);
  const Keymap keymap = Keymap::e161();
  const PhraseScoreReference reference(words, scores, keymap);
  const DigitIndex index(std::move(words), keymap);
  PhraseSearch search(index, {rule, maxDigits}, &scores);
  search.setNumber(number);

  std::vector<ScoredPhrase> all;
  bool tooMany = false;
  search.forEachPhrase([&](std::string_view text) {
    if (all.size() == kMostListed) {
      tooMany = true;
      return false;
    }
    const std::optional<ScoredPhrase> scored = reference.score(text);
    check(scored.has_value());
    // Finite, and not what a NaN or an infinity is held at.
    check(scored->score > Score::of(-Score::kLimit / 2) && scored->score <= Score());
    all.push_back(*scored);
    return true;
  });
  if (tooMany) return 0;
  std::sort(all.begin(), all.end());

  std::vector<Score> bestScores;
  const std::vector<std::string> best = bestOf(search, n, PhraseSearch::kRound, &bestScores);
  check(best.size() == std::min(n, all.size()));
  for (std::size_t i = 0; i < best.size(); ++i) {
    check(best[i] == all[i].text);
    check(bestScores[i] == all[i].score);
  }
  const std::vector<std::string> more = bestOf(search, n + 5, PhraseSearch::kRound);
  check(std::equal(best.begin(), best.end(), more.begin(), more.begin() + best.size()));
  check(bestOf(search, n, round) == best);
  check(bestOf(search, n, 1) == best);
  return 0;
}
