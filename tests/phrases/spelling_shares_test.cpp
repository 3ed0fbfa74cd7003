// What each spelling of a list takes of the counts: names, acronyms and letters their own
// spelling's, a word in small letters its share of all its case variants, a spelling found by
// folding only what no other word of the list claims, and a list in capitals all as words.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frequencies/frequency_model.h"
#include "frequencies/word_frequencies.h"
#include "phrases/phrase_words.h"
#include "support/case_names.h"

namespace digilex::words {
namespace {

constexpr double kCost = -2.0;  // the default cost of a token

// 45 in all; x makes the count of a word the counts lack 0.5.
WordFrequencies counts() {
  WordFrequencies counts;
  for (const auto& [word, count] : std::vector<std::pair<std::string, std::uint64_t>>{{"casa", 6},
                                                                                      {"Casa", 2},
                                                                                      {"NYC", 3},
                                                                                      {"nyc", 1},
                                                                                      {"a", 10},
                                                                                      {"A", 2},
                                                                                      {"te", 8},
                                                                                      {"Te", 2},
                                                                                      {"tè", 3},
                                                                                      {"ne", 5},
                                                                                      {"né", 2},
                                                                                      {"x", 1}}) {
    counts.addWord(word, count);
  }
  return counts;
}

const std::vector<std::string> kMixedList = {"casa", "Casa", "CASA", "NYC", "nyc", "a", "A",
                                             "te",   "tè",   "t'è",  "né",  "n'è", "zz"};
const std::vector<std::string> kCapitalsList = {"CASA", "NYC", "A", "TE'"};

struct ShareCase {
  const char* name;
  const std::vector<std::string>* list;
  const char* word;
  double count;  // what the word takes of the 45
};

class SpellingShares : public testing::TestWithParam<ShareCase> {};

TEST_P(SpellingShares, TakeTheirCounts) {
  const ShareCase& c = GetParam();
  PhraseWords words;
  for (const std::string& word : *c.list) words.add(word);
  const PhraseScores scores = FrequencyModel({counts()}).scoresFor(words);
  const auto at = words.find(c.word);
  ASSERT_TRUE(at);
  EXPECT_NEAR(scores.lower(*at).log10(), std::log10(c.count / 45) + kCost, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpellingShares,
    testing::Values(
        ShareCase{"a word in small letters: its share of its case variants", &kMixedList, "casa",
                  6},
        ShareCase{"a capitalised word: its own spelling", &kMixedList, "Casa", 2},
        ShareCase{"a word in capitals never written: as a word the counts lack", &kMixedList,
                  "CASA", 0.5},
        ShareCase{"an acronym: its own spelling", &kMixedList, "NYC", 3},
        ShareCase{"a word in small letters written less: half its case variants", &kMixedList,
                  "nyc", 2},
        ShareCase{"a letter in small letters: its own spelling", &kMixedList, "a", 10},
        ShareCase{"a capital letter: its own spelling", &kMixedList, "A", 2},
        ShareCase{"accents apart: te", &kMixedList, "te", 8},
        ShareCase{"accents apart: tè", &kMixedList, "tè", 3},
        ShareCase{"folded to spellings the list claims: nothing of theirs", &kMixedList, "t'è",
                  0.5},
        ShareCase{"folded: half of what the list does not claim", &kMixedList, "n'è", 2.5},
        ShareCase{"a word the counts lack", &kMixedList, "zz", 0.5},
        ShareCase{"a list in capitals: a word as in small letters", &kCapitalsList, "CASA", 4},
        ShareCase{"a list in capitals: its spelling's share", &kCapitalsList, "NYC", 3},
        ShareCase{"a list in capitals: a letter as a word", &kCapitalsList, "A", 6},
        ShareCase{"a list in capitals: folded to every spelling", &kCapitalsList, "TE'", 6.5}),
    testing_support::CaseName());

}  // namespace
}  // namespace digilex::words
