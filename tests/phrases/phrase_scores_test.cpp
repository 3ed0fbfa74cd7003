#include "phrases/phrase_scores.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace digilex::words {
namespace {

// Words that share their values share one row; a pair then gives the words it touches rows of
// their own, and leaves the others sharing as they were.
TEST(PhraseScoresRows, APairChangesOnlyTheWordsItTouches) {
  PhraseScores scores;
  for (int i = 0; i < 4; ++i) scores.addWord(-3.0f, -3.0f, -0.5f);  // words 0 to 3
  scores.addWord(-1.0f, -2.0f, 0.0f);                               // word 4
  scores.addPair(1, 2, -0.25f);
  scores.setDigit(-9.0f);
  scores.finish();
  ASSERT_EQ(scores.size(), 5u);
  // Alone, the best is the higher of first and the highest backoff (0, word 4's) + lower.
  for (const std::uint32_t word : {0u, 3u}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(scores.first(word), -3.0f);
    EXPECT_EQ(scores.lower(word), -3.0f);
    EXPECT_EQ(scores.backoff(word), -0.5f);
    EXPECT_EQ(scores.best(word), -3.0f);
    EXPECT_EQ(scores.worst(word), -3.5f);
    EXPECT_FALSE(scores.followed(word));
  }
  EXPECT_TRUE(scores.followed(1));
  EXPECT_EQ(scores.best(1), -3.0f);
  EXPECT_FALSE(scores.followed(2));
  EXPECT_EQ(scores.best(2), -0.25f);
  EXPECT_EQ(scores.worst(2), -3.5f);
  EXPECT_EQ(scores.best(4), -1.0f);
  EXPECT_EQ(scores.worst(4), -2.5f);
  EXPECT_EQ(scores.next(1, 2), -0.25f);
  EXPECT_EQ(scores.next(1, 3), -3.5f);
  EXPECT_EQ(scores.next(0, 2), -3.5f);
  EXPECT_EQ(scores.next(4, 0), -3.0f);
  EXPECT_EQ(scores.digit(), -9.0f);
}

// Values that differ only in their bits stay apart: 0 and -0, and a value one step away.
TEST(PhraseScoresRows, KeepValuesThatDifferInTheirBitsApart) {
  PhraseScores scores;
  scores.addWord(-1.0f, -1.0f, 0.0f);
  scores.addWord(-1.0f, -1.0f, -0.0f);
  scores.addWord(std::nextafter(-1.0f, 0.0f), -1.0f, 0.0f);
  scores.finish();
  EXPECT_FALSE(std::signbit(scores.backoff(0)));
  EXPECT_TRUE(std::signbit(scores.backoff(1)));
  EXPECT_EQ(scores.first(2), std::nextafter(-1.0f, 0.0f));
  EXPECT_EQ(scores.first(0), -1.0f);
}

// A big list whose words share their values takes about 4 bytes a word.
TEST(PhraseScoresRows, WordsThatShareTheirValuesTakeFourBytesEach) {
  PhraseScores scores;
  constexpr std::uint32_t kWords = 100'000;
  for (std::uint32_t i = 0; i < kWords; ++i) {
    const float value = i % 10 == 0 ? -2.0f : -5.0f;
    scores.addWord(value, value, 0.0f);
  }
  scores.finish();
  EXPECT_LE(scores.bytesHeld(), 2 * 4 * kWords);
  EXPECT_EQ(scores.first(10), -2.0f);
  EXPECT_EQ(scores.first(11), -5.0f);
}

}  // namespace
}  // namespace digilex::words
