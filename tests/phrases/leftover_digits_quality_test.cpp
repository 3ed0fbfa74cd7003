// Numbers that words spell only in part, as a person writes them: the words and the rest as a
// run of digits (help 911). Ranked by an installed model, the phrase meant must come first for
// some and among the best 10 for most, where letters and short words standing for the digits
// (help W 1 1) came first before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "frequencies/frequency_model.h"
#include "frequencies/frequency_sources.h"
#include "phrases/digit_index.h"
#include "phrases/keymap.h"
#include "phrases/phrase_search.h"
#include "phrases/phrase_words.h"
#include "support/case_names.h"

namespace digilex::words {
namespace {

struct LeftoverDigits {
  const char* name;
  const char* wordList;
  const char* model;
  std::size_t leastFirst;
  std::size_t leastInBest10;
  // The phrases as printed: each digit standing for itself a token.
  std::vector<std::string> phrases;
};

const LeftoverDigits kItalian{"Italian",
                              "/usr/share/dict/italian",
                              "it_IT",
                              5,
                              10,
                              {"vino 3 3 3", "binario 7", "aiuto 1 1 3", "pizza 2 4", "casa 2 2",
                               "linea 1", "ore 2 4", "via Roma 1 2", "piano 3", "camera 1 4"}};

const LeftoverDigits kEnglish{"English",
                              "/usr/share/dict/american-english",
                              "en_US",
                              6,
                              10,
                              {"help 9 1 1", "taxi 5 5 5", "call 4 1 1", "route 6 6", "area 5 1",
                               "room 1 0 1", "studio 5 4", "pizza 2 4", "open 2 4 7", "club 2 1"}};

std::string numberOf(const std::string& phrase, const Keymap& keymap) {
  std::string number;
  std::size_t at = 0;
  while (at < phrase.size()) {
    const std::size_t blank = std::min(phrase.size(), phrase.find(' ', at));
    const std::string_view token = std::string_view(phrase).substr(at, blank - at);
    const bool digit = token.size() == 1 && token[0] >= '0' && token[0] <= '9';
    number += digit ? std::string(token) : phraseDigitsOf(token, keymap);
    at = blank + 1;
  }
  return number;
}

class LeftoverDigitsQuality : public testing::TestWithParam<LeftoverDigits> {};

TEST_P(LeftoverDigitsQuality, ComeFirstAsARun) {
  const LeftoverDigits& language = GetParam();
  if (!std::filesystem::exists(language.wordList)) {
    GTEST_SKIP() << language.wordList << " is not installed";
  }
  const auto installed = installedModelNames();
  if (std::find(installed.begin(), installed.end(), language.model) == installed.end()) {
    GTEST_SKIP() << "the model " << language.model << " (onboard-data) is not installed";
  }
  PhraseWords words;
  NotUtf8Lines notUtf8;
  addListFileWords(language.wordList, words, notUtf8);
  const PhraseScores scores =
      FrequencyModel(readFrequencySources({language.model})).scoresFor(words);
  const Keymap keymap = Keymap::e161();
  const DigitIndex index(std::move(words), keymap);
  PhraseSearch search(index, PhraseRules{}, &scores);
  std::size_t first = 0;
  std::size_t inBest10 = 0;
  std::string misses;
  for (const std::string& phrase : language.phrases) {
    search.setNumber(numberOf(phrase, keymap));
    std::vector<std::string> best;
    search.forEachBest(10, [&](std::string_view text) {
      best.emplace_back(text);
      return true;
    });
    ASSERT_FALSE(best.empty()) << phrase;
    const auto place = std::find(best.begin(), best.end(), phrase);
    if (place == best.begin()) ++first;
    if (place != best.end()) ++inBest10;
    if (place != best.begin()) {
      misses += "  " + phrase + ": " + best.front() +
                (place == best.end() ? " (not in the best 10)\n"
                                     : " (" + std::to_string(place - best.begin() + 1) + ")\n");
    }
  }
  std::cout << language.name << ": " << first << " of " << language.phrases.size() << " first, "
            << inBest10 << " in the best 10\n"
            << misses;
  EXPECT_GE(first, language.leastFirst) << misses;
  EXPECT_GE(inBest10, language.leastInBest10) << misses;
}

INSTANTIATE_TEST_SUITE_P(Table, LeftoverDigitsQuality, testing::Values(kItalian, kEnglish),
                         testing_support::CaseName());

}  // namespace
}  // namespace digilex::words
