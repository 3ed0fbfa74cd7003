// Scores that are equal are equal: the phrases whose probabilities are the same product tie
// exactly and are ordered by their text, and every score is finite whatever the counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "frequencies/frequency_model.h"
#include "frequencies/word_frequencies.h"
#include "phrases/digit_index.h"
#include "phrases/fixed_score.h"
#include "phrases/keymap.h"
#include "phrases/phrase_score_reference.h"
#include "phrases/phrase_search.h"
#include "support/case_names.h"

namespace digilex::words {
namespace {

constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();

Score sumOf(const std::vector<double>& values) {
  Score sum;
  for (const double value : values) sum += Score::ofValue(value);
  return sum;
}

struct ProductCase {
  const char* name;
  std::vector<double> left, right;  // the same product
};

class EqualProducts : public testing::TestWithParam<ProductCase> {};

TEST_P(EqualProducts, HaveEqualScores) {
  const ProductCase& c = GetParam();
  EXPECT_EQ(sumOf(c.left), sumOf(c.right));
  double product = 1;
  for (const double value : c.left) product *= value;
  EXPECT_NEAR(sumOf(c.left).log10(), std::log10(product), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EqualProducts,
    testing::Values(
        ProductCase{"small whole numbers", {2, 6}, {3, 4}},
        ProductCase{"powers of two", {0.5, 0.5}, {0.25, 1}},
        ProductCase{"a share moved between words", {5021886, 13777506.5}, {2510943, 27555013}},
        ProductCase{"the same factors in another order", {0.1, 0.37, 123457}, {123457, 0.1, 0.37}},
        ProductCase{"counts near 2^64", {18446744073709551615.0, 0.5}, {9223372036854775808.0}}),
    testing_support::CaseName());

// What no count can be is held at the limit, never NaN or infinite.
TEST(ScoreLimits, HoldWhatNoProbabilityIs) {
  const Score least = Score::of(-Score::kLimit);
  EXPECT_EQ(Score::ofValue(0), least);
  EXPECT_EQ(Score::ofValue(-1), least);
  EXPECT_EQ(Score::ofValue(std::nan("")), least);
  EXPECT_EQ(Score::of(std::nan("")), least);
  EXPECT_EQ(Score::of(-HUGE_VAL), least);
  EXPECT_EQ(Score::of(HUGE_VAL), Score::of(Score::kLimit));
  EXPECT_EQ(Score::ofValue(HUGE_VAL), Score::of(Score::kLimit));
  EXPECT_EQ(Score::ofValue(1), Score());
}

WordFrequencies countsOf(
    std::vector<std::pair<std::string, std::uint64_t>> words,
    std::vector<std::pair<std::pair<std::string, std::string>, std::uint64_t>> pairs = {}) {
  WordFrequencies counts;
  for (const auto& [word, count] : words) counts.addWord(word, count);
  for (const auto& [pair, count] : pairs) counts.addPair(pair.first, pair.second, count);
  return counts;
}

struct Ranked {
  std::vector<std::string> texts;
  std::vector<Score> scores;
};

Ranked bestOf(const std::vector<std::string>& list, const WordFrequencies& counts,
              const std::string& number, std::size_t n) {
  PhraseWords words;
  for (const std::string& word : list) words.add(word);
  const PhraseScores scores = FrequencyModel({counts}).scoresFor(words);
  const DigitIndex index(std::move(words), Keymap::e161());
  PhraseSearch search(index, PhraseRules{}, &scores);
  search.setNumber(number);
  Ranked ranked;
  search.forEachBest(n, [&](std::string_view text, const PhraseRank& rank) {
    ranked.texts.emplace_back(text);
    ranked.scores.push_back(rank.score);
    return true;
  });
  return ranked;
}

struct TieCase {
  const char* name;
  std::vector<std::string> list;
  WordFrequencies counts;
  std::string number;
  std::vector<std::string> best;  // in this order, the tied ones by their text
  std::vector<std::size_t> tied;  // best[i] and best[i + 1] tie for each i
};

class ExactTies : public testing::TestWithParam<TieCase> {};

TEST_P(ExactTies, AreOrderedByTheirText) {
  const TieCase& c = GetParam();
  const Ranked ranked = bestOf(c.list, c.counts, c.number, c.best.size());
  ASSERT_EQ(ranked.texts, c.best);
  for (const std::size_t i : c.tied) {
    EXPECT_EQ(ranked.scores[i], ranked.scores[i + 1]) << ranked.texts[i];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExactTies,
    testing::Values(
        // he 6 x A 5 = He 3 x a 10: a capitalised word and a letter take their own counts
        // (x makes the count of a word the counts lack 0.5)
        TieCase{"a factor moved from one word to the other",
                {"he", "He", "a", "A"},
                countsOf({{"he", 6}, {"He", 3}, {"a", 10}, {"A", 5}, {"x", 1}}),
                "432",
                {"he a", "He a", "he A", "He A"},
                {1}},
        // la osi là = là osi la: the same words, no pairs, in another order
        TieCase{"the same words in another order",
                {"la", "là", "osi", "al"},
                countsOf({{"la", 7}, {"là", 3}, {"osi", 1}, {"al", 5}}),
                "526745225",
                {"la osi la al", "la osi là al", "là osi la al", "là osi là al"},
                {1}},
        // 2 x 6 = 3 x 4, the pair's backoff the same
        TieCase{"equal products of other counts",
                {"a", "b", "d", "e"},
                countsOf({{"a", 2}, {"b", 3}, {"d", 4}, {"e", 6}}),
                "23",
                {"b e", "a e", "b d", "a d"},
                {1}}),
    testing_support::CaseName());

// Counts at the edges the reader accepts: 0 and 2^64 - 1, of words and of pairs. Every score is
// finite and above the limit, and the best 5 are the first 5 of the best 1000, each scored as
// its tokens are.
struct EdgeCountCase {
  const char* name;
  WordFrequencies counts;
};

class EdgeCounts : public testing::TestWithParam<EdgeCountCase> {};

TEST_P(EdgeCounts, GiveFiniteScoresInOneOrder) {
  const std::vector<std::string> list = {"casa", "mia", "bara", "cara", "ha", "m'ha", "basa"};
  PhraseWords words;
  for (const std::string& word : list) words.add(word);
  const PhraseScores scores = FrequencyModel({GetParam().counts}).scoresFor(words);
  const testing_support::PhraseScoreReference reference(words, scores, Keymap::e161());
  const Ranked many = bestOf(list, GetParam().counts, "2272642", 1000);
  const Ranked few = bestOf(list, GetParam().counts, "2272642", 5);
  ASSERT_GE(many.texts.size(), 5u);
  EXPECT_EQ(few.texts, std::vector<std::string>(many.texts.begin(), many.texts.begin() + 5));
  std::optional<testing_support::ScoredPhrase> before;
  for (std::size_t i = 0; i < many.texts.size(); ++i) {
    SCOPED_TRACE(many.texts[i]);
    EXPECT_GT(many.scores[i], Score::of(-1000));
    EXPECT_LT(many.scores[i], Score());
    const auto scored = reference.score(many.texts[i]);
    ASSERT_TRUE(scored);
    EXPECT_EQ(scored->score, many.scores[i]);
    if (before) {
      EXPECT_TRUE(*before < *scored);
    }
    before = scored;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EdgeCounts,
    testing::Values(
        EdgeCountCase{"a pair counted 0 of words counted 0",
                      countsOf({{"casa", 0}, {"mia", 0}, {"ha", 5}}, {{{"casa", "mia"}, 0}})},
        EdgeCountCase{"a pair counted 0 of words counted",
                      countsOf({{"casa", 3}, {"mia", 2}}, {{{"casa", "mia"}, 0}})},
        EdgeCountCase{"a pair counted 2^64 - 1",
                      countsOf({{"casa", 5}, {"mia", 5}, {"ha", 5}}, {{{"casa", "mia"}, kMost}})},
        EdgeCountCase{"words counted 2^64 - 1",
                      countsOf({{"casa", kMost}, {"mia", kMost}, {"ha", 1}},
                               {{{"casa", "mia"}, kMost}, {{"bara", "ha"}, 1}})},
        EdgeCountCase{"pairs of 2^64 - 1 from a word counted 0",
                      countsOf({{"casa", 0}, {"mia", 1}},
                               {{{"casa", "mia"}, kMost}, {{"casa", "ha"}, kMost}})}),
    testing_support::CaseName());

}  // namespace
}  // namespace digilex::words
