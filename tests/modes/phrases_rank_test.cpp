// --phrases --rank and --scores: the numbers ranked against each other, and the phrases' scores.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "modes/phrases_command.h"
#include "modes/score_text.h"
#include "phrases/phrase_numbers.h"
#include "phrases/phrase_search.h"
#include "support/case_names.h"
#include "support/string_writer.h"
#include "support/temporary_home.h"

namespace digilex::words {
namespace {

using testing_support::StringWriter;
using testing_support::TemporaryHome;

struct Result {
  int status;
  std::string out;
  std::string errors;
};

// By the E.161 keys ad, be, cf and Ad all spell 23, so that number has ties to settle. Only pqrs,
// 7777, has letters of the 7 key, so 77 can be made only of digits standing for themselves. The
// order counts too: unigramScores takes each probability from the word's place.
const std::string kList = "a\nad\nbe\ncf\ng\nhi\nj\nkl\nmno\npqrs\ntuv\nw\nAd\n";

// A unigram model of kList's words: the probability of each by its place, the pairs none.
PhraseScores unigramScores(const PhraseWords& words) {
  PhraseScores scores;
  for (std::size_t w = 0; w < words.size(); ++w) {
    // The place counts from 0, so the first word gets 0.5 / 2 and the 13th, Ad, 0.5 / 14: the
    // score falls with each place.
    const Score value = Score::of(std::log10(0.5 / static_cast<double>(w + 2)));
    scores.addWord(value, value, Score::of(-0.1));
  }
  // Below every word of kList, whose lowest score is log10(0.5 / 14), about -1.45.
  scores.setDigit(Score::of(-4.0));
  scores.finish();
  return scores;
}

class PhrasesRank : public testing::Test {
 protected:
  // Runs the command on files written afresh in the test's home, so a second run does not see the
  // first one's input. The request is taken by value: the word list is set on the copy, and a test
  // can change its own request and run it again.
  Result run(PhrasesRequest request, const std::string& input) {
    const std::filesystem::path list = home_.path() / "list";
    // The unnamed stream closes at the end of the statement, so the list is wholly written before
    // runPhrases reads it; the input below is written the same way.
    std::ofstream(list, std::ios::binary) << kList;
    const std::filesystem::path in = home_.path() / "input";
    std::ofstream(in, std::ios::binary) << input;
    request.wordList = list;
    const int fd = ::open(in.c_str(), O_RDONLY);
    StringWriter out(SIZE_MAX);
    std::ostringstream errors;
    const int status = runPhrases(request, home_.path(), fd, out, errors);
    ::close(fd);
    return {status, out.text(), errors.str()};
  }

  TemporaryHome home_;
};

// Each number's best phrase found alone, the numbers sorted by it (ties in input order), the
// best `top` of them; a number given again (the same text) only where it came first.
std::string rankedAlone(const std::vector<std::string>& numbers, bool scored, std::size_t top,
                        bool withScores) {
  PhraseWords words;
  NotUtf8Lines notUtf8;
  addListWords(kList, words, notUtf8);
  // Must come before the next line, which moves the words into the index.
  const PhraseScores scores = unigramScores(words);
  const DigitIndex index(std::move(words), Keymap::e161());
  // A null pointer in place of the scores has the search rank by shape.
  PhraseSearch search(index, {DigitRule::kAny, {}}, scored ? &scores : nullptr);
  struct Best {
    PhraseRank rank;
    std::string phrase;
    std::string number;
  };
  std::vector<Best> best;
  std::string digits;
  std::set<std::string> seen;
  for (const std::string& number : numbers) {
    if (readNumber(number, digits) != NumberKind::kNumber) continue;
    // The text is compared, not the digits: 2-3 and 23 both stay, though their digits are the
    // same.
    if (!seen.insert(number).second) continue;
    search.setNumber(digits);
    // At most one phrase a number; a number without any adds nothing to `best` and so gets no
    // line.
    search.forEachBest(1, [&](std::string_view phrase, const PhraseRank& rank) {
      best.push_back({rank, std::string(phrase), number});
      return true;
    });
  }
  // Stable, because only rank and phrase are compared: 2-3 and 23, both Ad, are equal here and
  // must keep the order they were given in.
  std::stable_sort(best.begin(), best.end(), [&](const Best& a, const Best& b) {
    return comesBefore(search.order(), a.rank, a.phrase, b.rank, b.phrase);
  });
  std::string lines;
  for (std::size_t i = 0; i < std::min(top, best.size()); ++i) {
    lines.append(best[i].number).append(": ").append(best[i].phrase);
    if (withScores) lines.append("\t").append(scoreText(best[i].rank.score));
    lines += '\n';
  }
  return lines;
}

// Checks the command against the plain way of rankedAlone, on 20000 numbers of one to nine digits
// from a fixed seed. About a ninth of them have one digit, of which there are only eight kinds, so
// numbers given again are tried as well.
TEST_F(PhrasesRank, RanksTheNumbersAsTheirBestPhrasesFoundAlone) {
  std::mt19937 random(11);
  std::vector<std::string> numbers{"23", "-"};
  std::string input;
  for (int i = 0; i < 20000; ++i) {
    std::string number;
    const std::size_t length = 1 + random() % 9;
    for (std::size_t k = 0; k < length; ++k) number += static_cast<char>('2' + random() % 8);
    input += number + "\n";
    numbers.push_back(number);
  }
  std::vector<std::string> all{"23"};
  // Steps over "23" and "-": rankedAlone gets the numbers in the order the command meets them, the
  // input in the place of the "-".
  all.insert(all.end(), numbers.begin() + 2, numbers.end());
  for (const bool scored : {false, true}) {
    // From a single line to more than the 20001 numbers there are, where nothing is cut off.
    for (const std::size_t top : {1, 7, 100, 30000}) {
      SCOPED_TRACE((scored ? "by score, top " : "by shape, top ") + std::to_string(top));
      PhrasesRequest request;
      request.numbers = {"23", "-"};
      request.rank = true;
      request.top = top;
      request.scores = scored;
      if (scored) request.scoring = unigramScores;
      const Result result = run(request, input);
      EXPECT_EQ(result.errors, "");
      EXPECT_EQ(result.status, 0);
      EXPECT_TRUE(result.out == rankedAlone(all, scored, top, scored))
          << "the ranking differs from the numbers ranked one by one; begins:\n"
          << result.out.substr(0, 300);
    }
  }
}

// All four have the digits 23 and so the same best phrase, but their texts differ, so none is
// dropped as a repeat. The input's lines take the place of the "-", between the two numbers of the
// command line.
TEST_F(PhrasesRank, KeepsNumbersOfTheSameBestPhraseInInputOrder) {
  PhrasesRequest request;
  request.numbers = {"2-3", "-", "(23)"};
  request.rank = true;
  const Result result = run(request, "2 3\n23\n");
  EXPECT_EQ(result.out, "2-3: Ad\n2 3: Ad\n23: Ad\n(23): Ad\n");
  EXPECT_EQ(result.status, 0);
}

// The same number given again, on the command line or in standard input, in any batch: one
// line, however many times it comes and whichever worker offers it first.
TEST_F(PhrasesRank, KeepsOneLineANumber) {
  std::string input;
  // A thousand lines of each text in turn. The input begins with 23, yet 2-3 is first in the
  // output because the command line gives it first.
  for (int i = 0; i < 3000; ++i) input += (i % 3 == 0 ? "23\n" : i % 3 == 1 ? "2-3\n" : "77\n");
  const struct {
    std::size_t top;
    std::string out;
  } cases[] = {
      {1, "2-3: Ad\n"},
      {2, "2-3: Ad\n23: Ad\n"},
      {10, "2-3: Ad\n23: Ad\n77: 7 7\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.top);
    PhrasesRequest request;
    request.numbers = {"2-3", "-", "23", "2-3"};
    request.rank = true;
    request.top = c.top;
    const Result result = run(request, input);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.status, 0);
  }
}

TEST_F(PhrasesRank, SaysNothingIsFoundWithStatusOne) {
  PhrasesRequest request;
  request.numbers = {"23"};
  request.digits = DigitRule::kNone;
  request.rank = true;
  request.scoring = unigramScores;
  const Result result = run(request, "");
  // 2 3 needs a digit standing for itself; "ad" and "be" fit: found.
  EXPECT_EQ(result.status, 0);
  // The digits rule is still kNone, and pqrs needs four sevens, so 77 has no phrase.
  request.numbers = {"77"};
  EXPECT_EQ(run(request, "").status, 1);
  EXPECT_EQ(run(request, "").out, "");
}

TEST_F(PhrasesRank, EndsEachLineWithTheScoreWhenAsked) {
  PhrasesRequest request;
  request.numbers = {"23"};
  request.scoring = unigramScores;
  request.scores = true;
  request.top = 2;
  const Result result = run(request, "");
  // ad is the list's 2nd word (0.5 / 3), Ad its 13th (0.5 / 14).
  std::string expected = "23: ad\t";
  expected.append(scoreText(Score::of(std::log10(0.5 / 3)))).append("\n23: be\t");
  expected.append(scoreText(Score::of(std::log10(0.5 / 4)))).append("\n");
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(scoreText(Score::of(std::log10(0.5 / 3))), "-0.78");
  EXPECT_EQ(result.status, 0);
}

// Every phrase and the count are listed unranked: the frequencies are not read for them.
TEST_F(PhrasesRank, ScoresOnlyWhatItRanks) {
  struct Listing {
    const char* name;
    PhraseListing listing;
    bool rank;
    // Whether `scoring` is to be called, and then just once in the run.
    bool scored;
  };
  const Listing cases[] = {
      {"the best", PhraseListing::kBest, false, true},
      {"a ranking", PhraseListing::kBest, true, true},
      {"every phrase", PhraseListing::kAll, false, false},
      {"the count", PhraseListing::kCount, false, false},
  };
  for (const Listing& c : cases) {
    PhrasesRequest request;
    request.numbers = {"23"};
    request.listing = c.listing;
    request.rank = c.rank;
    int scored = 0;
    request.scoring = [&](const PhraseWords& words) {
      ++scored;
      return unigramScores(words);
    };
    EXPECT_EQ(run(request, "").status, 0) << c.name;
    EXPECT_EQ(scored, c.scored ? 1 : 0) << c.name;
  }
}

// Scores asked for with no `scoring` set end in status 2, not the 1 of nothing found, and no
// phrase is written although 23 has some.
TEST_F(PhrasesRank, RefusesScoresWithoutFrequencies) {
  PhrasesRequest request;
  request.numbers = {"23"};
  request.scores = true;
  const Result result = run(request, "");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.errors,
            "digilex: --scores: the phrases have no scores without word frequencies\n");
  EXPECT_EQ(result.status, 2);
}

struct ScoreTextCase {
  const char* name;
  double score;
  std::string text;
};
class ScoreTexts : public testing::TestWithParam<ScoreTextCase> {};
// The first two values lie on either side of a half: -7.4251 goes to -7.43, -7.4249 to -7.42.
// Rounding -0.004 leaves zero, which must lose its minus sign too.
TEST_P(ScoreTexts, HaveTwoDecimals) {
  EXPECT_EQ(scoreText(Score::of(GetParam().score)), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Table, ScoreTexts,
                         testing::Values(ScoreTextCase{"rounded", -7.4251, "-7.43"},
                                         ScoreTextCase{"rounded down", -7.4249, "-7.42"},
                                         ScoreTextCase{"nearly zero has no sign", -0.004, "0.00"},
                                         ScoreTextCase{"zero", 0.0, "0.00"},
                                         ScoreTextCase{"large", -123.456, "-123.46"}),
                         testing_support::CaseName());

}  // namespace
}  // namespace digilex::words
