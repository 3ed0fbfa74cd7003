// The best phrases by score against a brute force: every phrase listed, each scored token by
// token from the same PhraseScores, then sorted by the order's key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "phrases/phrase_score_reference.h"
#include "phrases/phrase_search.h"
#include "support/case_names.h"

namespace digilex::words {
namespace {

DigitIndex indexOf(const std::vector<std::string>& list, const Keymap& keymap) {
  PhraseWords words;
  for (const std::string& word : list) words.add(word);
  return DigitIndex(std::move(words), keymap);
}

Score log10Of(double probability) {
  return Score::ofValue(probability);
}

// Scores of a unigram model: each word's probability at the start and after any word alike
// (backoff weights of 1), `pairs` on top, by the words' places in `list`.
struct WordScore {
  std::string word;
  double probability;
};
struct PairScore {
  std::string previous, word;
  double probability;
};
PhraseScores scoresOf(const std::vector<WordScore>& words, const std::vector<PairScore>& pairs,
                      double digit) {
  PhraseScores scores;
  std::map<std::string, std::uint32_t> place;
  for (const WordScore& word : words) {
    place[word.word] = static_cast<std::uint32_t>(scores.size());
    scores.addWord(log10Of(word.probability), log10Of(word.probability), Score());
  }
  for (const PairScore& pair : pairs) {
    scores.addPair(place.at(pair.previous), place.at(pair.word), log10Of(pair.probability));
  }
  scores.setDigit(log10Of(digit));
  scores.finish();
  return scores;
}

std::vector<std::string> listOf(const std::vector<WordScore>& words) {
  std::vector<std::string> list;
  for (const WordScore& word : words) list.push_back(word.word);
  return list;
}

// Every phrase of the search's number, scored from its tokens (split at the blanks) and sorted
// best first by PhraseOrder::kByScore.
struct Scored {
  PhraseRank rank;
  std::string text;
};
std::vector<Scored> bruteForce(PhraseSearch& search, const DigitIndex& index,
                               const PhraseScores& scores) {
  std::map<std::string, std::uint32_t, std::less<>> place;
  for (std::uint32_t w = 0; w < scores.size(); ++w) place[std::string(index.word(w))] = w;
  std::vector<Scored> all;
  search.forEachPhrase([&](std::string_view text) {
    Scored phrase{{}, std::string(text)};
    std::optional<std::uint32_t> previous;
    bool afterDigit = false;
    for (std::size_t at = 0; at <= text.size();) {
      const std::size_t end = std::min(text.find(' ', at), text.size());
      const std::string_view token = text.substr(at, end - at);
      const bool first = at == 0;
      at = end + 1;
      const auto word = place.find(token);
      if (word == place.end()) {  // a digit standing for itself
        phrase.rank.score += afterDigit ? scores.digitInRun()
                             : first    ? scores.digitAtStart()
                                        : scores.digit();
        if (index.keymap().carriesLetters(token[0] - '0')) ++phrase.rank.digits;
        previous.reset();
        afterDigit = true;
        continue;
      }
      afterDigit = false;
      phrase.rank.score += previous ? testing_support::plainNext(scores, *previous, word->second)
                                    : scores.first(word->second);
      previous = word->second;
    }
    all.push_back(phrase);
    return true;
  });
  std::sort(all.begin(), all.end(), [](const Scored& a, const Scored& b) {
    return comesBefore(PhraseOrder::kByScore, a.rank, a.text, b.rank, b.text);
  });
  return all;
}

std::vector<Scored> bestOf(PhraseSearch& search, std::size_t n,
                           std::size_t round = PhraseSearch::kRound,
                           PhraseSearch::BestBy by = PhraseSearch::BestBy::kChoice) {
  std::vector<Scored> found;
  search.forEachBest(
      n,
      [&](std::string_view text, const PhraseRank& rank) {
        found.push_back({rank, std::string(text)});
        return true;
      },
      round, by);
  return found;
}

std::vector<std::string> textsOf(const std::vector<Scored>& phrases) {
  std::vector<std::string> texts;
  for (const Scored& phrase : phrases) texts.push_back(phrase.text);
  return texts;
}

const Keymap kE161 = Keymap::e161();

struct ScoredCase {
  const char* name;
  std::vector<WordScore> words;
  std::vector<PairScore> pairs;
  double digit;
  DigitRule rule;
  std::string number;
  std::vector<std::string> best;  // worked out by hand from the probabilities
};

class ScoredRanking : public testing::TestWithParam<ScoredCase> {};

TEST_P(ScoredRanking, GivesTheLikeliestFirst) {
  const ScoredCase& c = GetParam();
  const DigitIndex index = indexOf(listOf(c.words), kE161);
  const PhraseScores scores = scoresOf(c.words, c.pairs, c.digit);
  PhraseSearch search(index, {c.rule, {}}, &scores);
  search.setNumber(c.number);
  EXPECT_EQ(search.order(), PhraseOrder::kByScore);
  EXPECT_EQ(textsOf(bestOf(search, c.best.size() + 3)), c.best);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScoredRanking,
    testing::Values(
        // a a .16; a b, b a .08; b b .04; ab .01 (one word, yet last: fewer words count for
        // nothing)
        ScoredCase{"the likelier phrase first, however many words",
                   {{"a", 0.4}, {"b", 0.2}, {"ab", 0.01}},
                   {},
                   1e-6,
                   DigitRule::kNone,
                   "22",
                   {"a a", "a b", "b a", "b b", "ab"}},
        // ad .001 against a e .5 * .1 = .05, a d .5 * .2 = .1, b e .1 * .1, b d .02
        ScoredCase{"a likelier pair of words beats a word of its own",
                   {{"a", 0.5}, {"b", 0.1}, {"ad", 0.001}, {"d", 0.2}, {"e", 0.1}},
                   {},
                   1e-6,
                   DigitRule::kNone,
                   "23",
                   {"a d", "a e", "b d", "b e", "ad"}},
        // without the pair: a d .1 before b e .01; with P(e | b) = .9: b e .09 ... still after
        // a d; with b at .2: b e .18 before a d .1
        ScoredCase{"a pair the model holds lifts its phrase",
                   {{"a", 0.5}, {"b", 0.2}, {"d", 0.2}, {"e", 0.1}},
                   {{"b", "e", 0.9}},
                   1e-6,
                   DigitRule::kNone,
                   "23",
                   {"b e", "a d", "a e", "b d"}},
        // 2 at 0.5 but each word at 1e-9: digits standing for themselves win by their score
        ScoredCase{"digits standing for themselves win against unlikely words",
                   {{"a", 1e-9}},
                   {},
                   0.5,
                   DigitRule::kAny,
                   "22",
                   {"2 2", "2 a", "a 2", "a a"}},
        // 1 has no letters: it stands for itself in every phrase and counts for no digit; the
        // word after it is scored as at the start, where the pair does not apply
        ScoredCase{"after a digit of a key without letters a word is scored as at the start",
                   {{"a", 0.1}, {"d", 0.3}, {"e", 0.2}},
                   {{"a", "e", 0.9}},
                   1e-3,
                   DigitRule::kNone,
                   "213",
                   {"a 1 d", "a 1 e"}},
        // ad .25 = a d .5 * .5 exactly (powers of two): the text decides, "a d" < "ad"
        ScoredCase{"equal scores are ranked by their text",
                   {{"ad", 0.25}, {"a", 0.5}, {"d", 0.5}, {"Ad", 0.25}},
                   {},
                   1e-6,
                   DigitRule::kNone,
                   "23",
                   {"Ad", "a d", "ad"}}),
    testing_support::CaseName());

// A digit that begins a run at 1e-3, one that goes on with it at 0.5, of keys with letters or
// without: 2 2 2 2.5e-4; 2 2 a and a 2 2 5e-6 (a tie: the same factors); a a a 1e-6; then the
// phrases of two runs or of one digit alone, 1e-7.
TEST(ScoredRanking, ScoresARunOfDigitsAsOneToken) {
  const std::vector<WordScore> words{{"a", 0.01}};
  const DigitIndex index = indexOf(listOf(words), kE161);
  PhraseScores scores = scoresOf(words, {}, 1e-3);
  scores.setDigits(log10Of(1e-3), log10Of(0.5));
  PhraseSearch search(index, {DigitRule::kAny, {}}, &scores);
  search.setNumber("222");
  EXPECT_EQ(textsOf(bestOf(search, 8)),
            (std::vector<std::string>{"2 2 2", "2 2 a", "a 2 2", "a a a", "2 a a", "a 2 a", "a a 2",
                                      "2 a 2"}));
  search.setNumber("2112");
  const std::vector<Scored> best = bestOf(search, 2);
  ASSERT_EQ(textsOf(best), (std::vector<std::string>{"2 1 1 2", "2 1 1 a"}));
  EXPECT_EQ(best[0].rank.score, log10Of(1e-3) + log10Of(0.5) + log10Of(0.5) + log10Of(0.5));
  EXPECT_EQ(best[0].rank.digits, 2);
}

TEST(ScoredRanking, GivesTheScoresOfTheTokensAdded) {
  const std::vector<WordScore> words{{"a", 0.5}, {"d", 0.25}};
  const DigitIndex index = indexOf(listOf(words), kE161);
  const PhraseScores scores = scoresOf(words, {{"a", "d", 0.125}}, 0.001);
  PhraseSearch search(index, {DigitRule::kAny, {}}, &scores);
  search.setNumber("213");
  const std::vector<Scored> best = bestOf(search, 1);
  ASSERT_EQ(textsOf(best), std::vector<std::string>{"a 1 d"});
  EXPECT_NEAR(best[0].rank.score.log10(), std::log10(0.5 * 0.001 * 0.25), 1e-6);
  EXPECT_EQ(best[0].rank.digits, 0);
}

// Random lists, scores (a run of digits that begins the phrase scored apart or not), rules and
// numbers: the best n, in rounds of any size, by layers of ties as far as they go or in rounds
// alone, are the first n of the brute force, with its scores. Scores come from a few values so that
// many phrases tie.
TEST(ScoredSearchAgainstBruteForce, AgreesOnRandomCases) {
  std::mt19937 random(20260101);
  const std::string letters = "abcdef";
  const Keymap keymap = Keymap::parse("2 abc\n3 def\n");  // 0, 1 and 4 to 9 carry no letters
  const std::vector<double> values{-0.5, -1.0, -1.25, std::log10(0.3), std::log10(0.07), -2.0};
  const auto value = [&] { return values[random() % values.size()]; };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> list;
    const std::size_t wordCount = 1 + random() % 10;
    for (std::size_t w = 0; w < wordCount; ++w) {
      std::string word;
      const std::size_t length = 1 + random() % 3;
      for (std::size_t i = 0; i < length; ++i) word += letters[random() % letters.size()];
      if (random() % 5 == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
      if (std::find(list.begin(), list.end(), word) == list.end()) list.push_back(word);
    }
    PhraseScores scores;
    for (std::size_t w = 0; w < list.size(); ++w) {
      const Score first = Score::of(value());
      const Score lower = Score::of(value());
      scores.addWord(first, lower, Score::of(random() % 2 == 0 ? 0.0 : value() / 4));
    }
    for (std::size_t p = random() % 6; p-- > 0;) {
      scores.addPair(static_cast<std::uint32_t>(random() % list.size()),
                     static_cast<std::uint32_t>(random() % list.size()), Score::of(value() / 2));
    }
    const Score digit = Score::of(random() % 2 == 0 ? -3.0 : value());
    const Score inRun = Score::of(value());
    // A run that begins the phrase: as any other, or less likely.
    scores.setDigits(digit, inRun, random() % 2 == 0 ? digit : digit + Score::of(value()));
    scores.finish();
    std::string number;
    const std::size_t length = 1 + random() % 8;
    for (std::size_t i = 0; i < length; ++i) number += "2322331"[random() % 7];
    const DigitRule rule =
        std::array{DigitRule::kAny, DigitRule::kNone, DigitRule::kFallback}[random() % 3];
    std::optional<std::size_t> maxDigits;
    if (random() % 3 == 0) maxDigits = random() % 3;
    SCOPED_TRACE("number " + number + ", round " + std::to_string(round));

    const DigitIndex index = indexOf(list, keymap);
    PhraseSearch search(index, {rule, maxDigits}, &scores);
    search.setNumber(number);
    const std::vector<Scored> expected = bruteForce(search, index, scores);
    const std::size_t n = 1 + random() % (expected.size() + 3);
    const std::size_t given = std::min(n, expected.size());
    const std::vector<Scored> firstN(expected.begin(),
                                     expected.begin() + static_cast<std::ptrdiff_t>(given));
    for (const auto by : {PhraseSearch::BestBy::kLayers, PhraseSearch::BestBy::kRounds}) {
      for (const std::size_t roundSize : {std::size_t{1}, std::size_t{2}, std::size_t{5}, n}) {
        SCOPED_TRACE("rounds of " + std::to_string(roundSize) +
                     (by == PhraseSearch::BestBy::kLayers ? ", layers first" : ""));
        const std::vector<Scored> best = bestOf(search, n, roundSize, by);
        ASSERT_EQ(textsOf(best), textsOf(firstN));
        for (std::size_t i = 0; i < best.size(); ++i) {
          EXPECT_EQ(best[i].rank.score, firstN[i].rank.score) << best[i].text;
          EXPECT_EQ(best[i].rank.digits, firstN[i].rank.digits) << best[i].text;
        }
      }
    }
  }
}

// The plain order in rounds: the same phrases, in the same order, however small the rounds.
TEST(BestInRounds, GiveTheSamePhrasesAsOneRound) {
  PhraseWords words;
  for (const char* word : {"a", "b", "c", "ab", "ba", "abc", "cab", "Ab"}) words.add(word);
  const DigitIndex index(std::move(words), kE161);
  for (const DigitRule rule : {DigitRule::kAny, DigitRule::kNone, DigitRule::kFallback}) {
    PhraseSearch search(index, {rule, {}});
    // 564 to 1,710 phrases, which tie by shape in many ways: rounds of one take a search each.
    search.setNumber("222122");
    EXPECT_EQ(search.order(), PhraseOrder::kByShape);
    std::vector<std::string> all;
    search.forEachPhrase([&](std::string_view text) {
      all.emplace_back(text);
      return true;
    });
    const std::vector<std::string> whole = textsOf(bestOf(search, all.size() + 1));
    ASSERT_EQ(whole.size(), all.size());
    for (const std::size_t roundSize : {1, 3, 7, 64}) {
      EXPECT_EQ(textsOf(bestOf(search, all.size() + 1, roundSize)), whole)
          << "rounds of " << roundSize;
    }
  }
}

// Many phrases in few scores, as over a long number of one key: the layers grow past the
// first ones counted and, where they hold few phrases, leave the rest to rounds. The best
// 30,000 are those of the rounds alone (the brute force above checks the rounds), also when
// only a few are kept at a time and when the search stops early.
TEST(BestByLayers, GiveWhatTheRoundsGiveOverManyTies) {
  const std::vector<WordScore> words{{"a", 0.1},  {"b", 0.1},    {"c", 0.01},   {"ab", 0.01},
                                     {"ba", 0.1}, {"ca", 0.001}, {"abc", 0.01}, {"cab", 0.001}};
  const DigitIndex index = indexOf(listOf(words), kE161);
  const PhraseScores scores = scoresOf(words, {{"a", "b", 0.5}, {"ba", "c", 0.2}}, 1e-4);
  PhraseSearch search(index, {DigitRule::kAny, {}}, &scores);
  search.setNumber("22222222222222");
  constexpr std::size_t n = 30000;
  const std::vector<Scored> rounds = bestOf(search, n, 4096, PhraseSearch::BestBy::kRounds);
  ASSERT_EQ(rounds.size(), n);
  for (const std::size_t round : {PhraseSearch::kRound, std::size_t{100}}) {
    SCOPED_TRACE("at most " + std::to_string(round) + " layers");
    const std::vector<Scored> layers = bestOf(search, n, round, PhraseSearch::BestBy::kLayers);
    ASSERT_EQ(textsOf(layers), textsOf(rounds));
    for (std::size_t i = 0; i < n; i += 997) EXPECT_EQ(layers[i].rank.score, rounds[i].rank.score);
  }
  std::vector<std::string> stopped;
  search.forEachBest(
      n,
      [&](std::string_view text, const PhraseRank&) {
        stopped.emplace_back(text);
        return stopped.size() < 12345;
      },
      PhraseSearch::kRound, PhraseSearch::BestBy::kLayers);
  const std::vector<std::string> texts = textsOf(rounds);
  EXPECT_EQ(stopped, std::vector<std::string>(texts.begin(), texts.begin() + 12345));
}

}  // namespace
}  // namespace digilex::words
