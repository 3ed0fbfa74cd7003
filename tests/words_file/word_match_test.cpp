#include "words_file/word_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "words_file/keypad_letters.h"

namespace digilex::words {
namespace {

using Columns = std::array<std::string, 31>;

// The letter columns of `number`, position p rotated left by rotations[p - 1] letters.
Columns columnsOf(const std::string& number, const std::vector<int>& rotations = {}) {
  Columns columns;
  for (std::size_t i = 0; i < number.size(); ++i) {
    std::string letters = kLetterTable[number[i] - '0'];
    const int turns = i < rotations.size() ? rotations[i] : 0;
    std::rotate(letters.begin(), letters.begin() + turns % static_cast<int>(letters.size()),
                letters.end());
    columns[i + 1] = letters;
  }
  return columns;
}

// The word check as written: a word longer than the number is not found; otherwise every start
// position of the number in ascending order, giving up at the first that leaves too little room;
// every letter looked up in its position's letters; the first start position that passes wins.
int plainFirstFit(const std::string& word, const Columns& columns, int numberLength) {
  const int wordLength = static_cast<int>(word.size());
  if (wordLength > numberLength) return 0;
  for (int s = 1; s <= numberLength; ++s) {
    if (numberLength - s + 1 < wordLength) return 0;
    bool passed = true;
    for (int k = 1; k <= wordLength && passed; ++k) {
      const int p = s + k - 1;
      passed = columns[p].find(word[k - 1]) != std::string::npos;
    }
    if (passed) return s;
  }
  return 0;
}

struct MatchCase {
  const char* number;
  std::vector<int> rotations;
  const char* word;
  int start;
};

TEST(WordMatcher, KnownWords) {
  const MatchCase cases[] = {
      {"2426", {}, "CIAO", 1},
      {"55524260", {}, "CIAO", 4},
      {"2626", {}, "AM", 1},  // start position 3 fits too; the first wins
      {"2426", {1}, "CIAO", 1},
      {"2426", {}, "CIAOS", 0},
      {"2426", {}, "", 1},
      {"", {}, "", 0},
      {"", {}, "A", 0},
      {"12", {}, "_A", 1},
      {"2426", {}, "ciao", 0},
      {"2426", {}, "C1AO", 0},
      {"222222222222222", {}, "ABCABCABCABCABC", 1},
      {"222222222222229", {}, "Z", 15},
      {"222222222222229", {}, "AZ", 14},
  };
  for (const MatchCase& c : cases) {
    const std::string number = c.number;
    const Columns columns = columnsOf(number, c.rotations);
    const WordMatcher matcher{std::span(columns).subspan(1, number.size())};
    EXPECT_EQ(matcher.firstFit(c.word), c.start) << c.word << " on " << number;
  }
}

TEST(WordMatcher, AgreesWithThePlainCheckOnGeneratedWords) {
  std::mt19937 random(20240611);
  const std::string alphabet = std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcxyz0129");
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

  int fits = 0;
  for (int round = 0; round < 400; ++round) {
    const int numberLength = round % 8 == 0 ? (round % 16 == 0 ? 0 : 15) : below(16);
    std::string number;
    std::vector<int> rotations;
    for (int i = 0; i < numberLength; ++i) {
      number += static_cast<char>('0' + below(10));
      rotations.push_back(below(4));
    }
    const Columns columns = columnsOf(number, rotations);
    const WordMatcher matcher{
        std::span(columns).subspan(1, static_cast<std::size_t>(numberLength))};

    for (int w = 0; w < 100; ++w) {
      std::string word;
      if (w % 2 == 0 || numberLength == 0) {
        const int length = below(18);
        for (int k = 0; k < length; ++k) word += alphabet[below(static_cast<int>(alphabet.size()))];
      } else {
        // Letters taken from the number's own keys, so that many words fit somewhere.
        const int start = 1 + below(numberLength);
        const int length = below(numberLength - start + 2);
        for (int p = start; p < start + length; ++p) {
          word += columns[p][below(static_cast<int>(columns[p].size()))];
        }
        if (below(4) == 0 && !word.empty()) word[below(static_cast<int>(word.size()))] = 'q';
      }
      const int expected = plainFirstFit(word, columns, numberLength);
      fits += expected != 0;
      ASSERT_EQ(matcher.firstFit(word), expected)
          << "word \"" << word << "\" on number \"" << number << "\"";
    }
  }
  // The generated list must exercise both answers, or the comparison proves little.
  EXPECT_GT(fits, 5000);
  EXPECT_LT(fits, 35000);
}

TEST(WordMatcher, LetterPairsAreTheLettersOfNeighbouringPositions) {
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    const int numberLength = round % 16;
    std::string number;
    for (int i = 0; i < numberLength; ++i) number += static_cast<char>('0' + random() % 10);
    const Columns columns = columnsOf(number);
    const WordMatcher matcher{
        std::span(columns).subspan(1, static_cast<std::size_t>(numberLength))};
    ASSERT_NE(matcher.letterPairs(), nullptr) << number;
    for (int a = 0; a < 256; ++a) {
      for (int b = 0; b < 256; ++b) {
        bool neighbours = false;
        for (int p = 1; p < numberLength && !neighbours; ++p) {
          neighbours = columns[p].find(static_cast<char>(a)) != std::string::npos &&
                       columns[p + 1].find(static_cast<char>(b)) != std::string::npos;
        }
        ASSERT_EQ(matcher.letterPairs()->mayFollow(static_cast<unsigned char>(a),
                                                   static_cast<unsigned char>(b)),
                  neighbours)
            << number << ": " << a << " then " << b;
      }
    }
  }
}

TEST(WordMatcher, HasNoLetterPairsForLettersOutsideTheCapitals) {
  const std::vector<std::string> lowerCase = {"abc", "def"};
  EXPECT_EQ(WordMatcher{std::span<const std::string>(lowerCase)}.letterPairs(), nullptr);
  std::vector<std::string> manyClasses;  // 16 positions, each with a letter of its own
  for (char c = 'A'; c < 'A' + 16; ++c) manyClasses.emplace_back(1, c);
  EXPECT_EQ(WordMatcher{std::span<const std::string>(manyClasses)}.letterPairs(), nullptr);
}

// A matcher holds one bit a position: more positions than it has bits are refused, not left out
// (a word past them would never fit); the most it holds reach its last position.
TEST(WordMatcher, RefusesMorePositionsThanItHolds) {
  for (const std::size_t count : {WordMatcher::kMaxPositions + 1, std::size_t{100}}) {
    const std::vector<std::string> columns(count, "ABC");
    EXPECT_THROW(WordMatcher{std::span<const std::string>(columns)}, std::length_error) << count;
  }
  std::vector<std::string> columns(WordMatcher::kMaxPositions, "DEF");
  columns.back() = "ABC";
  const WordMatcher matcher{std::span<const std::string>(columns)};
  EXPECT_EQ(matcher.firstFit("A"), static_cast<int>(WordMatcher::kMaxPositions));
  EXPECT_EQ(matcher.firstFit("DA"), static_cast<int>(WordMatcher::kMaxPositions) - 1);
}

}  // namespace
}  // namespace digilex::words
