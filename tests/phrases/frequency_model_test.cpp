#include "frequencies/frequency_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "phrases/keymap.h"
#include "phrases/phrase_score_reference.h"
#include "support/case_names.h"

namespace digilex::words {
namespace {

constexpr double kCost = -2.0;  // the default cost of a token
constexpr double kTolerance = 1e-5;

WordFrequencies countsOf(
    std::vector<std::pair<std::string, std::uint64_t>> words,
    std::vector<std::pair<std::pair<std::string, std::string>, std::uint64_t>> pairs = {}) {
  WordFrequencies counts;
  for (const auto& [word, count] : words) counts.addWord(word, count);
  for (const auto& [pair, count] : pairs) counts.addPair(pair.first, pair.second, count);
  return counts;
}

PhraseWords listOf(const std::vector<std::string>& texts) {
  PhraseWords words;
  for (const std::string& text : texts) words.add(text);
  return words;
}

// casa 6 + Casa 2 = 8, mia 4, città 2, di 3, dì 1: 18 in all, the smallest 1; the pair
// "casa mia" 3, discounted by the default 0.75 (no pairs seen once or twice to estimate it).
const std::vector<std::string> kList = {"casa", "Casa", "CASA", "mia", "CITTA", "di", "dì", "mare"};
enum Word : std::uint32_t {
  kCasa,
  kCapitalCasa,
  kCapitalsCasa,
  kMia,
  kCitta,
  kDi,
  kDiAccent,
  kMare
};

FrequencyModel smallModel() {
  return FrequencyModel(
      {countsOf({{"casa", 6}, {"Casa", 2}, {"mia", 4}, {"città", 2}, {"di", 3}, {"dì", 1}},
                {{{"casa", "mia"}, 3}})});
}

struct WordCase {
  const char* name;
  Word word;
  double probability;  // P(w), by hand
};

class SmallModelWords : public testing::TestWithParam<WordCase> {};

TEST_P(SmallModelWords, HaveTheirProbabilities) {
  const WordCase& c = GetParam();
  const PhraseScores scores = smallModel().scoresFor(listOf(kList));
  ASSERT_EQ(scores.size(), kList.size());
  EXPECT_NEAR(scores.lower(c.word).log10(), std::log10(c.probability) + kCost, kTolerance);
  EXPECT_EQ(scores.first(c.word), scores.lower(c.word));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SmallModelWords,
    testing::Values(
        // The case variants add up to 8; "casa" is 6 of them, "Casa" 2; a spelling with a
        // capital takes its own count only, CASA none (what a word the counts lack takes).
        WordCase{"the spelling written most takes its share", kCasa, 8.0 / 18 * 6 / 8},
        WordCase{"a capitalised spelling takes its own count", kCapitalCasa, 2.0 / 18},
        WordCase{"a spelling in capitals never written takes the floor", kCapitalsCasa, 0.5 / 18},
        WordCase{"the only spelling takes all", kMia, 4.0 / 18},
        WordCase{"a spelling the counts lack takes the counts of what folds the same", kCitta,
                 2.0 / 18 / 2},
        WordCase{"accents kept apart: di", kDi, 3.0 / 18},
        WordCase{"accents kept apart: dì", kDiAccent, 1.0 / 18},
        WordCase{"a word the counts lack: half the smallest count", kMare, 0.5 / 18}),
    testing_support::CaseName());

TEST(SmallModel, InterpolatesThePairsItHoldsWithTheWords) {
  const PhraseScores scores = smallModel().scoresFor(listOf(kList));
  // lambda(casa) = 1 - (3 - 0.75) / 8; P(mia | casa) = 2.25 / 8 + lambda P(mia).
  const double lambda = 1 - 2.25 / 8;
  const double pair = 2.25 / 8 + lambda * 4.0 / 18;
  for (const Word before : {kCasa, kCapitalCasa, kCapitalsCasa}) {
    SCOPED_TRACE(kList[before]);
    EXPECT_NEAR(scores.backoff(before).log10(), std::log10(lambda), kTolerance);
    EXPECT_NEAR(scores.next(before, kMia).log10(), std::log10(pair) + kCost, kTolerance);
    EXPECT_NEAR(scores.next(before, kDi).log10(), std::log10(lambda * 3.0 / 18) + kCost,
                kTolerance);
  }
  // No pairs from mia: the words alone.
  EXPECT_EQ(scores.backoff(kMia), Score());
  EXPECT_EQ(scores.next(kMia, kCasa), scores.lower(kCasa));
  EXPECT_EQ(scores.pairs().size(), 3u);
  EXPECT_NEAR(scores.digit().log10(), -2.0 + kCost, kTolerance);
  EXPECT_NEAR(scores.digitInRun().log10(), -2.0, kTolerance);
  // The search's bound holds the pair, the best a word can add.
  EXPECT_NEAR(scores.best(kMia).log10(), std::log10(pair) + kCost, kTolerance);
}

// Words the counts lack, before, between and after those they know, share one set of values
// and leave the pairs on the words they belong to.
struct UnknownAmongKnownCase {
  const char* name;
  std::vector<std::string> list;
};

class UnknownAmongKnown : public testing::TestWithParam<UnknownAmongKnownCase> {};

TEST_P(UnknownAmongKnown, KeepEachWordsOwnScores) {
  const std::vector<std::string>& list = GetParam().list;
  const PhraseScores scores = smallModel().scoresFor(listOf(list));
  const auto at = [&](const std::string& text) {
    return static_cast<std::uint32_t>(std::find(list.begin(), list.end(), text) - list.begin());
  };
  const double lambda = 1 - 2.25 / 8;
  const double pair = 2.25 / 8 + lambda * 4.0 / 18;
  ASSERT_EQ(scores.size(), list.size());
  EXPECT_NEAR(scores.next(at("casa"), at("mia")).log10(), std::log10(pair) + kCost, kTolerance);
  EXPECT_EQ(scores.pairs().size(), 1u);
  EXPECT_NEAR(scores.backoff(at("casa")).log10(), std::log10(lambda), kTolerance);
  EXPECT_NEAR(scores.lower(at("mia")).log10(), std::log10(4.0 / 18) + kCost, kTolerance);
  for (const std::string unknown : {"mare", "sole", "vento"}) {
    SCOPED_TRACE(unknown);
    EXPECT_NEAR(scores.lower(at(unknown)).log10(), std::log10(0.5 / 18) + kCost, kTolerance);
    EXPECT_EQ(scores.backoff(at(unknown)), Score());
    EXPECT_EQ(scores.next(at("casa"), at(unknown)),
              scores.backoff(at("casa")) + scores.lower(at(unknown)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnknownAmongKnown,
    testing::Values(
        UnknownAmongKnownCase{"unknown first", {"mare", "sole", "vento", "casa", "mia"}},
        UnknownAmongKnownCase{"unknown between", {"casa", "mare", "sole", "mia", "vento"}},
        UnknownAmongKnownCase{"pair backwards in the list",
                              {"mia", "mare", "sole", "vento", "casa"}},
        UnknownAmongKnownCase{"unknown last", {"casa", "mia", "mare", "sole", "vento"}}),
    testing_support::CaseName());

TEST(SmallModel, ScoresAPhraseAsTheSumOfItsTokens) {
  const PhraseWords words = listOf(kList);
  const PhraseScores scores = smallModel().scoresFor(words);
  const testing_support::PhraseScoreReference reference(words, scores, Keymap::e161());
  const double casa = std::log10(6.0 / 18) + kCost;
  const double mia = std::log10(4.0 / 18) + kCost;
  const double lambda = 1 - 2.25 / 8;
  const double miaAfterCasa = std::log10(2.25 / 8 + lambda * 4.0 / 18) + kCost;
  // A run of digits: each of its digits 1 in 100 (the numbers together 1 token in 9).
  const double digit = -2.0 + kCost;
  const double inRun = -2.0;
  // A run that begins the phrase: a hundred times less likely (4 neve).
  const double digitFirst = digit - 2.0;
  const struct {
    const char* text;
    std::size_t digits;
    double score;
  } cases[] = {
      {"casa mia", 0, casa + miaAfterCasa},
      {"mia casa", 0, mia + casa},
      {"casa 1 mia", 0, casa + digit + mia},  // 1 carries no letters; after it, a first word
      {"casa 6 mia", 1, casa + digit + mia},
      {"2 casa", 1, digitFirst + casa},
      {"casa 1 6 mia", 1, casa + digit + inRun + mia},  // one run, of any keys
      {"2 2 casa 3", 3, digitFirst + inRun + casa + digit},
      {"1 casa", 0, digitFirst + casa},  // of a key without letters too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto scored = reference.score(c.text);
    ASSERT_TRUE(scored);
    EXPECT_EQ(scored->digits, c.digits);
    EXPECT_NEAR(scored->score.log10(), c.score, kTolerance);
  }
  EXPECT_FALSE(reference.score("casa nave"));
}

TEST(MixedSources, EachScaledToTheSameTotal) {
  // 4 and 40 counted: the first scaled by ten.
  const FrequencyModel model({countsOf({{"a", 3}, {"b", 1}}), countsOf({{"A", 10}, {"c", 30}})});
  EXPECT_DOUBLE_EQ(model.total(), 80);
  EXPECT_DOUBLE_EQ(model.countOf("a"), 40);
  EXPECT_DOUBLE_EQ(model.countOf("b"), 10);
  EXPECT_DOUBLE_EQ(model.countOf("C"), 30);
  EXPECT_DOUBLE_EQ(model.countOf("d"), 0);
  // The smallest count after scaling is 10.
  EXPECT_DOUBLE_EQ(model.unknownCount(), 5);
}

TEST(MixedSources, TakeThePairsOfEachWithItsOwnDiscount) {
  // The pairs seen once and twice give D = n1 / (n1 + 2 n2) = 2 / (2 + 2 * 1) = 0.5.
  const FrequencyModel model(
      {countsOf({{"x", 10}, {"y", 10}}),
       countsOf({{"x", 4}, {"y", 1}}, {{{"x", "y"}, 2}, {{"y", "x"}, 1}, {{"x", "x"}, 1}})});
  const PhraseScores scores = model.scoresFor(listOf({"x", "y"}));
  // The second source is scaled by four: x 16 + 10 = 26, y 4 + 10 = 14, 40 in all; from x the
  // pairs x y (2 - 0.5) * 4 = 6 and x x (1 - 0.5) * 4 = 2 of a history of 26.
  const double lambda = 1 - 8.0 / 26;
  EXPECT_NEAR(scores.backoff(0).log10(), std::log10(lambda), kTolerance);
  EXPECT_NEAR(scores.next(0, 1).log10(), std::log10(6.0 / 26 + lambda * 14.0 / 40) + kCost,
              kTolerance);
  EXPECT_NEAR(scores.next(0, 0).log10(), std::log10(2.0 / 26 + lambda * 26.0 / 40) + kCost,
              kTolerance);
}

TEST(EmptyCounts, GiveEveryWordTheFloor) {
  const FrequencyModel model({WordFrequencies{}});
  const PhraseScores scores = model.scoresFor(listOf({"a", "b"}));
  EXPECT_EQ(scores.lower(0), scores.lower(1));
  EXPECT_NEAR(scores.lower(0).log10(), std::log10(0.5) + kCost, kTolerance);
  EXPECT_TRUE(scores.pairs().empty());
}

TEST(FoldedSpellings, TakeTheCountsOfEverySpellingThatFoldsSo) {
  // DI' folds to di and dì, which have 3 and 1; its own spelling is not among the counts, and
  // dì is DÌ's own.
  const FrequencyModel model({countsOf({{"di", 3}, {"dì", 1}, {"x", 4}})});
  const PhraseScores scores = model.scoresFor(listOf({"DI'", "DÌ"}));
  EXPECT_NEAR(scores.lower(0).log10(), std::log10(3.0 / 8 / 2) + kCost, kTolerance);
  // DÌ is dì in small letters: its own word.
  EXPECT_NEAR(scores.lower(1).log10(), std::log10(1.0 / 8 / 2) + kCost, kTolerance);
}

// The scores of a list are the same however its words' counts are shared out among threads:
// a word's own spelling claims its counts from words anywhere in the list that would take them
// by folding (CITTA from città), and one word in small letters anywhere tells names from words.
struct SharedOutCase {
  const char* name;
  std::vector<std::string> list;
};

class SharedOut : public testing::TestWithParam<SharedOutCase> {};

void expectSameScores(const PhraseScores& alone, const PhraseScores& shared) {
  ASSERT_EQ(shared.size(), alone.size());
  for (std::uint32_t i = 0; i < alone.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shared.first(i).units(), alone.first(i).units());
    EXPECT_EQ(shared.lower(i).units(), alone.lower(i).units());
    EXPECT_EQ(shared.backoff(i).units(), alone.backoff(i).units());
    EXPECT_EQ(shared.best(i).units(), alone.best(i).units());
    EXPECT_EQ(shared.worst(i).units(), alone.worst(i).units());
    EXPECT_EQ(shared.followed(i), alone.followed(i));
  }
  EXPECT_EQ(shared.digit().units(), alone.digit().units());
  EXPECT_EQ(shared.digitInRun().units(), alone.digitInRun().units());
  std::vector<std::pair<std::uint64_t, std::int64_t>> alonePairs;
  std::vector<std::pair<std::uint64_t, std::int64_t>> sharedPairs;
  for (const auto& [key, value] : alone.pairs()) alonePairs.emplace_back(key, value.units());
  for (const auto& [key, value] : shared.pairs()) sharedPairs.emplace_back(key, value.units());
  std::sort(alonePairs.begin(), alonePairs.end());
  std::sort(sharedPairs.begin(), sharedPairs.end());
  EXPECT_EQ(sharedPairs, alonePairs);
}

TEST_P(SharedOut, GivesTheScoresOfOneThread) {
  const FrequencyModel model({countsOf(
      {{"casa", 6},
       {"Casa", 2},
       {"mia", 4},
       {"città", 2},
       {"di", 3},
       {"dì", 1},
       {"c'era", 3},
       {"e-mail", 2},
       {"mp3", 2},
       {"24", 1},
       {"Roma", 5},
       {"NYC", 1}},
      {{{"casa", "mia"}, 3}, {{"c'era", "casa"}, 2}, {{"Roma", "24"}, 1}, {{"di", "Roma"}, 2}})});
  const PhraseWords words = listOf(GetParam().list);
  const PhraseScores alone = model.scoresFor(words);
  ASSERT_FALSE(alone.pairs().empty());
  // {threads, the fewest words a stretch}: stretches of 1 to 5 words, of unequal sizes.
  for (const auto& [threads, least] :
       std::vector<std::pair<unsigned, std::size_t>>{{1, 1}, {2, 7}, {3, 5}, {4, 3}, {7, 2}}) {
    SCOPED_TRACE(testing::Message() << threads << " threads, stretches of " << least);
    SideBySide side(threads);
    expectSameScores(alone, model.scoresFor(words, side, least));
  }
}

INSTANTIATE_TEST_SUITE_P(
    FrequencyModel, SharedOut,
    testing::Values(SharedOutCase{"names_joined_words_and_digits_claimed_from_far_off",
                                  {"CITTA", "DI'", "CASA", "Casa", "xq",   "C'ERA", "e-mail", "mp3",
                                   "MP3",   "24",  "2",    "Roma", "ROMA", "NYC",   "nyc",    "zz",
                                   "ww",    "mia", "Mia",  "di",   "yy",   "vv",    "uu",     "tt",
                                   "dì",    "ss",  "rr",   "qq",   "pp",   "oo",    "c'era",  "nn",
                                   "mm",    "ll",  "casa", "kk",   "jj",   "città"}},
                    SharedOutCase{"one_word_in_small_letters_last",
                                  {"CASA",   "MIA", "CITTA", "DI", "ROMA", "NYC", "C'ERA",
                                   "E-MAIL", "MP3", "24",    "XQ", "ZZ",   "WW",  "YY",
                                   "VV",     "UU",  "TT",    "SS", "RR",   "QQ",  "PP",
                                   "OO",     "NN",  "MM",    "LL", "KK",   "JJ",  "casa"}}),
    testing_support::CaseName());

// Which words the counts know well, as they write them most, most counted first.
struct WellKnownCase {
  const char* name;
  WordFrequencies counts;
  std::vector<std::string> words;
};

class WellKnownWords : public testing::TestWithParam<WellKnownCase> {};

TEST_P(WellKnownWords, AreTheEverydayWordsCountedOftenEnough) {
  EXPECT_EQ(FrequencyModel({GetParam().counts}).wellKnownWords(), GetParam().words);
}

// 100,000 words in all: a word counted 10 times or more is counted once in 10,000.
WordFrequencies withRest(std::vector<std::pair<std::string, std::uint64_t>> words) {
  std::uint64_t total = 0;
  for (const auto& [word, count] : words) total += count;
  words.emplace_back("resto", 100000 - total);
  return countsOf(words);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WellKnownWords,
    testing::Values(WellKnownCase{"most counted first, ties in byte order",
                                  withRest({{"poi", 20}, {"e", 300}, {"ciao", 20}}),
                                  {"resto", "e", "ciao", "poi"}},
                    WellKnownCase{"once in 10,000 is enough, once in 11,000 is not",
                                  withRest({{"casa", 10}, {"rara", 9}}),
                                  {"resto", "casa"}},
                    WellKnownCase{
                        "the case variants add up, and the spelling written most is given",
                        withRest({{"Casa", 4}, {"casa", 6}, {"CASA", 1}}),
                        {"resto", "casa"}},
                    WellKnownCase{"names and acronyms, written mostly so, are no everyday words",
                                  withRest({{"Roma", 50}, {"roma", 5}, {"USA", 40}, {"NATO", 20}}),
                                  {"resto"}},
                    WellKnownCase{"pieces of words, numbers, abbreviations and marks are not words",
                                  withRest({{"l'", 50},
                                            {"'s", 50},
                                            {"dell'", 20},
                                            {"mr.", 20},
                                            {"mp3", 20},
                                            {"-", 20},
                                            {"c'era", 20},
                                            {"e-mail", 20}}),
                                  {"resto", "c'era", "e-mail"}},
                    WellKnownCase{"a word of one letter must be counted once in 1,000",
                                  withRest({{"e", 100}, {"s", 99}, {"io", 20}}),
                                  {"resto", "e", "io"}},
                    WellKnownCase{"accents are kept, spellings in NFC",
                                  withRest({{"è", 400}, {"e\u0300", 100}, {"perché", 12}}),
                                  {"resto", "è", "perché"}}),
    testing_support::CaseName());

}  // namespace
}  // namespace digilex::words
