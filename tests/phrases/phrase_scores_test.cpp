#include "phrases/phrase_scores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

namespace digilex::words {
namespace {

Score S(double log10) {
  return Score::of(log10);
}

// Words that share their values share one row; a pair then gives the words it touches rows of
// their own, and leaves the others sharing as they were: the same whether the sharing words are
// added with their values or as the first of them.
class PhraseScoresShared : public testing::TestWithParam<bool> {};

TEST_P(PhraseScoresShared, APairChangesOnlyTheWordsItTouches) {
  const bool asTheFirst = GetParam();
  PhraseScores scores;
  scores.addWord(S(-3.0), S(-3.0), S(-0.5));  // words 0 to 3, and 5
  for (int i = 1; i < 4; ++i) {
    if (asTheFirst) {
      scores.addWordAs(0);
    } else {
      scores.addWord(S(-3.0), S(-3.0), S(-0.5));
    }
  }
  scores.addWord(S(-1.0), S(-2.0), S(0.0));  // word 4
  if (asTheFirst) {
    scores.addWordAs(0);  // word 5
  } else {
    scores.addWord(S(-3.0), S(-3.0), S(-0.5));
  }
  scores.addPair(1, 2, S(-0.25));
  scores.setDigit(S(-9.0));
  scores.finish();
  ASSERT_EQ(scores.size(), 6u);
  // Alone, the best is the higher of first and the highest backoff (0, word 4's) + lower.
  for (const std::uint32_t word : {0u, 3u, 5u}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(scores.first(word), S(-3.0));
    EXPECT_EQ(scores.lower(word), S(-3.0));
    EXPECT_EQ(scores.backoff(word), S(-0.5));
    EXPECT_EQ(scores.best(word), S(-3.0));
    EXPECT_EQ(scores.worst(word), S(-3.5));
    EXPECT_FALSE(scores.followed(word));
  }
  EXPECT_TRUE(scores.followed(1));
  EXPECT_EQ(scores.best(1), S(-3.0));
  EXPECT_FALSE(scores.followed(2));
  EXPECT_EQ(scores.best(2), S(-0.25));
  EXPECT_EQ(scores.worst(2), S(-3.5));
  EXPECT_EQ(scores.best(4), S(-1.0));
  EXPECT_EQ(scores.worst(4), S(-2.5));
  EXPECT_EQ(scores.next(1, 2), S(-0.25));
  EXPECT_EQ(scores.next(1, 3), S(-3.5));
  EXPECT_EQ(scores.next(0, 2), S(-3.5));
  EXPECT_EQ(scores.next(4, 0), S(-3.0));
  EXPECT_EQ(scores.digit(), S(-9.0));
}

INSTANTIATE_TEST_SUITE_P(AddedWithTheirValuesOrAsTheFirst, PhraseScoresShared, testing::Bool());

// Values one unit apart stay apart.
TEST(PhraseScoresRows, KeepValuesOneUnitApartApart) {
  PhraseScores scores;
  const Score nearly = S(-1) + Score::fromUnits(1);
  scores.addWord(S(-1), S(-1), S(0));
  scores.addWord(nearly, S(-1), S(0));
  scores.addWord(S(-1), S(-1), Score::fromUnits(-1));
  scores.finish();
  EXPECT_EQ(scores.first(0), S(-1));
  EXPECT_EQ(scores.first(1), nearly);
  EXPECT_EQ(scores.backoff(0), S(0));
  EXPECT_EQ(scores.backoff(2), Score::fromUnits(-1));
}

// A big list whose words share their values takes about 4 bytes a word.
TEST(PhraseScoresRows, WordsThatShareTheirValuesTakeFourBytesEach) {
  PhraseScores scores;
  constexpr std::uint32_t kWords = 100'000;
  for (std::uint32_t i = 0; i < kWords; ++i) {
    const Score value = i % 10 == 0 ? S(-2.0) : S(-5.0);
    scores.addWord(value, value, S(0.0));
  }
  scores.finish();
  EXPECT_LE(scores.bytesHeld(), 2 * 4 * kWords);
  EXPECT_EQ(scores.first(10), S(-2.0));
  EXPECT_EQ(scores.first(11), S(-5.0));
}

// The pairs' table against a plain map: keys of the shape pairs have (many sharing their first
// word, so that their slots crowd), added in a random order across every growth, some twice
// with another score (the first holds); every key is found with its score, no other is, the
// table holds just those, and two tables of the same pairs added in other orders are equal.
TEST(PairScoresTable, HoldsWhatAPlainMapHolds) {
  std::mt19937 random(11);
  std::vector<std::uint64_t> keys;
  for (std::uint32_t previous = 0; previous < 40; ++previous) {
    for (std::uint32_t word = 0; word < 250; word += 1 + previous % 3) {
      keys.push_back(PhraseScores::pairKey(previous * 7919, word));
    }
  }
  std::shuffle(keys.begin(), keys.end(), random);
  PairScores table;
  std::map<std::uint64_t, Score> plain;
  EXPECT_EQ(table.find(keys[0]), table.end());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Score score = Score::fromUnits(static_cast<std::int64_t>(i));
    EXPECT_EQ(table.emplace(keys[i], score), plain.emplace(keys[i], score).second);
    if (i % 5 == 0) {
      const std::uint64_t again = keys[random() % (i + 1)];
      EXPECT_FALSE(table.emplace(again, Score::fromUnits(-1)));
    }
  }
  ASSERT_EQ(table.size(), plain.size());
  for (const auto& [key, score] : plain) {
    const auto found = table.find(key);
    ASSERT_NE(found, table.end()) << key;
    EXPECT_EQ(found->first, key);
    EXPECT_EQ(found->second, score) << key;
    // A key beside it, of a word no pair has.
    EXPECT_EQ(table.scoreOf(key + 1000), nullptr) << key;
  }
  std::map<std::uint64_t, Score> iterated;
  for (const auto& [key, score] : table) EXPECT_TRUE(iterated.emplace(key, score).second) << key;
  EXPECT_EQ(iterated, plain);

  PairScores reversed;
  for (auto pair = plain.rbegin(); pair != plain.rend(); ++pair) {
    reversed.emplace(pair->first, pair->second);
  }
  EXPECT_TRUE(reversed == table);
  PairScores changed;
  for (const auto& [key, score] : plain) {
    changed.emplace(key, key == keys[3] ? score + Score::fromUnits(1) : score);
  }
  EXPECT_FALSE(changed == table);
  EXPECT_FALSE(PairScores() == table);
  EXPECT_THROW(table.emplace(PairScores::kFree, Score()), std::invalid_argument);
  EXPECT_EQ(table.scoreOf(PairScores::kFree), nullptr);
}

}  // namespace
}  // namespace digilex::words
