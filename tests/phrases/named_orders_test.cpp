// Orders of phrases over the installed lists and models that the ranking once got wrong: a
// spelling the counts never saw before the one they did, a letter standing for a digit before
// the digits of a number as people write it, digits before the words as often as after them,
// exact ties out of byte order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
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

// A list ranked by one installed model, read once for every case of it.
struct Ranking {
  PhraseScores scores;
  DigitIndex index;
};

const Ranking* rankingOf(const std::string& list, const std::string& model) {
  static std::map<std::string, std::unique_ptr<Ranking>> read;
  const std::string key = list + " " + model;
  if (const auto known = read.find(key); known != read.end()) return known->second.get();
  PhraseWords words;
  NotUtf8Lines notUtf8;
  addListFileWords(list, words, notUtf8);
  PhraseScores scores = FrequencyModel(readFrequencySources({model})).scoresFor(words);
  auto ranking =
      std::make_unique<Ranking>(Ranking{std::move(scores), DigitIndex(words, Keymap::e161())});
  return read.emplace(key, std::move(ranking)).first->second.get();
}

struct OrderCase {
  const char* name;
  const char* list;
  const char* model;
  const char* number;
  std::string before;  // comes first, among the best 300
  std::string after;   // comes later, if among them at all
};

class NamedOrders : public testing::TestWithParam<OrderCase> {};

TEST_P(NamedOrders, HoldOverTheInstalledData) {
  const OrderCase& c = GetParam();
  if (!std::filesystem::exists(c.list)) GTEST_SKIP() << c.list << " is not installed";
  const auto installed = installedModelNames();
  if (std::find(installed.begin(), installed.end(), c.model) == installed.end()) {
    GTEST_SKIP() << "the model " << c.model << " (onboard-data) is not installed";
  }
  const Ranking* ranking = rankingOf(c.list, c.model);
  PhraseSearch search(ranking->index, PhraseRules{}, &ranking->scores);
  search.setNumber(c.number);
  std::vector<std::string> best;
  search.forEachBest(300, [&](std::string_view text) {
    best.emplace_back(text);
    return true;
  });
  const auto before = std::find(best.begin(), best.end(), c.before);
  ASSERT_NE(before, best.end()) << c.before << " is not among the best 300";
  EXPECT_LT(before, std::find(best.begin(), best.end(), c.after)) << c.after;
}

constexpr const char* kItalian = "/usr/share/dict/italian";
constexpr const char* kAmerican = "/usr/share/dict/american-english";

INSTANTIATE_TEST_SUITE_P(
    Table, NamedOrders,
    testing::Values(OrderCase{"te with its accent before the spelling with an apostrophe", kItalian,
                              "it_IT", "83", "tè", "t'è"},
                    OrderCase{"ne with its accent before the spelling with an apostrophe", kItalian,
                              "it_IT", "63", "né", "n'è"},
                    OrderCase{"piazza del duomo before piazza del d'uomo", kItalian, "it_IT",
                              "74299233538666", "piazza del duomo", "piazza del d'uomo"},
                    OrderCase{"a run of digits before a letter standing for one", kAmerican,
                              "en_US", "4357911", "help 9 1 1", "help W 1 1"},
                    OrderCase{"a run of digits before a word between digits", kAmerican, "en_US",
                              "2255123", "call 1 2 3", "call 1 be"},
                    OrderCase{"a run of digits before an acronym", kAmerican, "en_US", "8294555",
                              "taxi 5 5 5", "taxi KKK"},
                    OrderCase{"a run of digits before an obscure word", kAmerican, "en_US",
                              "746724", "shop 2 4", "shop ah"},
                    OrderCase{"digits after the words before digits that begin the phrase",
                              kItalian, "it_IT", "46383", "in 3 8 3", "4 neve"},
                    OrderCase{"a number words spell well keeps its words", kItalian, "it_IT",
                              "2272642", "casa mia", "2 2 7 2 6 4 2"},
                    OrderCase{"vino rosso before its digits", kItalian, "it_IT", "846676776",
                              "vino rosso", "8 4 6 6 7 6 7 7 6"},
                    OrderCase{"an exact tie in byte order", kItalian, "it_IT", "5267452253",
                              "la osi là al 3", "là osi la al 3"}),
    testing_support::CaseName());

// A long number of one key over the Italian list ties its phrases by the thousand: the best
// that the search chooses to give by layers are those of the rounds alone, and the best of
// fewer are the first of them.
TEST(ManyTies, TheBestByLayersAreTheBestInRounds) {
  if (!std::filesystem::exists(kItalian)) GTEST_SKIP() << kItalian << " is not installed";
  const auto installed = installedModelNames();
  if (std::find(installed.begin(), installed.end(), "it_IT") == installed.end()) {
    GTEST_SKIP() << "the model it_IT (onboard-data) is not installed";
  }
  const Ranking* ranking = rankingOf(kItalian, "it_IT");
  PhraseSearch search(ranking->index, PhraseRules{}, &ranking->scores);
  search.setNumber(std::string(40, '2'));
  const auto bestOf = [&](std::size_t n, PhraseSearch::BestBy by) {
    std::vector<std::string> best;
    search.forEachBest(
        n,
        [&](std::string_view text, const PhraseRank&) {
          best.emplace_back(text);
          return true;
        },
        PhraseSearch::kRound, by);
    return best;
  };
  const std::vector<std::string> rounds = bestOf(20000, PhraseSearch::BestBy::kRounds);
  ASSERT_EQ(rounds.size(), 20000u);
  EXPECT_EQ(bestOf(20000, PhraseSearch::BestBy::kChoice), rounds);
  const std::vector<std::string> fewer = bestOf(5000, PhraseSearch::BestBy::kLayers);
  EXPECT_EQ(fewer, std::vector<std::string>(rounds.begin(), rounds.begin() + 5000));
}

}  // namespace
}  // namespace digilex::words
