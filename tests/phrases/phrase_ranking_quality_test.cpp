// Everyday phrases turned into numbers on the telephone keypad: ranked by the frequencies of an
// installed model, the phrase a person meant must come first for most of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frequencies/frequency_model.h"
#include "frequencies/frequency_sources.h"
#include "frequencies/word_frequencies.h"
#include "phrases/big_count.h"
#include "phrases/digit_index.h"
#include "phrases/keymap.h"
#include "phrases/phrase_score_reference.h"
#include "phrases/phrase_search.h"
#include "phrases/phrase_words.h"
#include "support/case_names.h"
#include "support/everyday_phrases.h"

namespace digilex::words {
namespace {

using Language = testing_support::EverydayPhrases;

std::string numberOf(const std::string& phrase, const Keymap& keymap) {
  std::string number;
  std::size_t at = 0;
  while (at < phrase.size()) {
    const std::size_t blank = std::min(phrase.size(), phrase.find(' ', at));
    number += phraseDigitsOf(std::string_view(phrase).substr(at, blank - at), keymap);
    at = blank + 1;
  }
  return number;
}

// The best phrase of `number` by the ranking with frequencies: every phrase listed and scored.
std::optional<testing_support::ScoredPhrase> bestPhrase(
    PhraseSearch& search, const testing_support::PhraseScoreReference& reference,
    const std::string& number) {
  std::optional<testing_support::ScoredPhrase> best;
  search.setNumber(number);
  search.forEachPhrase([&](std::string_view text) {
    const auto scored = reference.score(text);
    EXPECT_TRUE(scored) << text;
    if (scored && (!best || *scored < *best)) best = *scored;
    return true;
  });
  return best;
}

// The numbers with fewer phrases than a number of this many decimal digits are checked against
// every phrase listed too.
constexpr std::size_t kListedPhrasesDigits = 6;

class EverydayPhrases : public testing::TestWithParam<Language> {};

TEST_P(EverydayPhrases, ComeFirst) {
  const Language& language = GetParam();
  const std::filesystem::path list = language.wordList;
  if (!std::filesystem::exists(list)) GTEST_SKIP() << list << " is not installed";
  const auto installed = installedModelNames();
  if (std::find(installed.begin(), installed.end(), language.model) == installed.end()) {
    GTEST_SKIP() << "the model " << language.model << " (onboard-data) is not installed";
  }
  PhraseWords words;
  NotUtf8Lines notUtf8;
  addListFileWords(list, words, notUtf8);
  const FrequencyModel model(readFrequencySources({language.model}));
  const PhraseScores scores = model.scoresFor(words);
  const Keymap keymap = Keymap::e161();
  const testing_support::PhraseScoreReference reference(words, scores, keymap);
  const testing_support::BestPhraseReference places(words, scores, keymap);
  // Where the phrases are few enough to list, the best of them all is the best found by places.
  const DigitIndex index(words, keymap);
  PhraseSearch search(index, PhraseRules{});
  std::size_t first = 0;
  std::string misses;
  for (const std::string& phrase : language.phrases) {
    const std::string number = numberOf(phrase, keymap);
    const auto best = places.best(number);
    ASSERT_TRUE(best) << phrase << " (" << number << ") has no phrase";
    search.setNumber(number);
    if (search.count().decimal().size() < kListedPhrasesDigits) {
      const auto listed = bestPhrase(search, reference, number);
      ASSERT_TRUE(listed);
      EXPECT_EQ(listed->text, best->text) << phrase;
    }
    if (best->text == phrase) {
      ++first;
    } else {
      const auto meant = reference.score(phrase);
      misses += "  " + phrase + " (" + number + ", " +
                (meant ? std::to_string(meant->score.log10()) : std::string("not in the list")) +
                "): " + best->text + " (" + std::to_string(best->score.log10()) + ")\n";
    }
  }
  std::cout << language.name << ": " << first << " of " << language.phrases.size() << " first\n"
            << misses;
  EXPECT_GE(first, language.leastFirst) << misses;
}

INSTANTIATE_TEST_SUITE_P(Table, EverydayPhrases,
                         testing::Values(testing_support::kItalianPhrases,
                                         testing_support::kEnglishPhrases),
                         testing_support::CaseName());

}  // namespace
}  // namespace digilex::words
