#include "frequencies/model_languages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/temporary_home.h"

namespace digilex::words {
namespace {

ModelWords wordsOf(const std::vector<std::string>& words) {
  ModelWords model;
  for (const std::string& word : words) model.add(word);
  return model;
}

TEST(ModelWords, HoldWhatWasAddedAndSeldomWhatWasNot) {
  std::vector<std::string> added;
  // (Appended, not "w" + a number: GCC 12 warns of that wrongly, -Wrestrict.)
  const auto named = [](char first, int i) {
    std::string text(1, first);
    text += std::to_string(i);
    return text;
  };
  for (int i = 0; i < 50000; ++i) added.push_back(named('w', i));
  const ModelWords model = wordsOf(added);
  for (const std::string& word : added) ASSERT_TRUE(model.mayHold(word)) << word;
  int falsePositives = 0;
  for (int i = 0; i < 10000; ++i) falsePositives += model.mayHold(named('x', i));
  // About 2 in 100 for a model of 50,000 words: far fewer than a language's words.
  EXPECT_LT(falsePositives, 500);
  EXPECT_FALSE(ModelWords().mayHold("w1"));
  // Bytes of another size are no words.
  EXPECT_FALSE(ModelWords::fromBytes(std::vector<std::uint8_t>(10, 0xFF)).mayHold("w1"));
  EXPECT_TRUE(ModelWords::fromBytes(model.bytes()).mayHold("w1"));
}

struct ChoiceCase {
  const char* name;
  std::vector<std::string> sample;
  std::string locale;
  std::string chosen;
  std::size_t known;
  std::string runnerUp;
};

class ModelChoiceOfASample : public testing::TestWithParam<ChoiceCase> {};

// Italian, two Englishes that differ in colour, German.
const std::vector<std::pair<std::string, ModelWords>>& models() {
  static const std::vector<std::pair<std::string, ModelWords>> kModels = {
      {"de_CH", wordsOf({"haus", "und", "farbe"})},
      {"de_DE", wordsOf({"haus", "und"})},
      {"en_CA", wordsOf({"house", "and", "colour", "color"})},
      {"en_GB", wordsOf({"house", "and", "colour"})},
      {"en_US", wordsOf({"house", "and", "color"})},
      {"it_IT", wordsOf({"casa", "e", "colore", "and"})},
  };
  return kModels;
}

TEST_P(ModelChoiceOfASample, IsTheListsLanguageThenItsVariant) {
  const ChoiceCase& c = GetParam();
  const ModelChoice choice = chooseModel(c.sample, models(), c.locale);
  EXPECT_EQ(choice.name, c.chosen);
  EXPECT_EQ(choice.known, c.known);
  EXPECT_EQ(choice.sampled, c.sample.size());
  EXPECT_EQ(choice.runnerUp, c.runnerUp);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModelChoiceOfASample,
    testing::Values(ChoiceCase{"the language that knows the most",
                               {"casa", "e", "colore", "and"},
                               "",
                               "it_IT",
                               4,
                               "en_CA"},
                    ChoiceCase{"of a language's models, its own country's",
                               {"house", "and", "colour"},
                               "",
                               "en_US",
                               2,
                               "it_IT"},
                    ChoiceCase{"of a language's models, the locale's first",
                               {"house", "and", "color"},
                               "en_GB.UTF-8",
                               "en_GB",
                               2,
                               "it_IT"},
                    ChoiceCase{"a locale of another language does not choose",
                               {"haus", "und", "farbe"},
                               "en_US.UTF-8",
                               "de_DE",
                               2,
                               "en_CA"},
                    ChoiceCase{"no sample: the first of the models that know as many (none)",
                               {},
                               "",
                               "de_DE",
                               0,
                               "en_CA"}),
    testing_support::CaseName());

TEST(ModelChoiceOfASample, NeedsAModel) {
  EXPECT_EQ(chooseModel({"casa"}, {}, "").name, "");
}

class ListSample : public testing::Test {
 protected:
  std::filesystem::path file(const std::string& name, const std::string& text) const {
    const std::filesystem::path path = home_.path() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  testing_support::TemporaryHome home_;
};

TEST_F(ListSample, TakesTheFoldedLettersOfWholeLines) {
  EXPECT_EQ(sampleListWords(file("list", "Casa\r\nperché\n\nl'amore\n123\ncittà"), false),
            (std::vector<std::string>{"casa", "perche", "lamore", "citta"}));
  // Code page 437 (0x8A: è), items ended by CR LF or commas.
  EXPECT_EQ(sampleListWords(file("words", "CASA\r\nPERCHE'\r\nE\x8A,CITTA\r\n"), true),
            (std::vector<std::string>{"casa", "perche", "ee", "citta"}));
  EXPECT_TRUE(sampleListWords(home_.path() / "missing", false).empty());
  // A line that is not UTF-8 is no word.
  EXPECT_EQ(sampleListWords(file("bad", "ab\xFF\ncasa\n"), false),
            std::vector<std::string>{"casa"});
}

TEST(TextSample, TakesTheFirstItems) {
  EXPECT_EQ(sampleWordsOf("uno\ndue\ntre\nquattro\n", false, 2),
            (std::vector<std::string>{"uno", "due"}));
  EXPECT_EQ(sampleWordsOf("UNO,DUE\r\nTRE", true, 5),
            (std::vector<std::string>{"uno", "due", "tre"}));
  EXPECT_TRUE(sampleWordsOf("", false, 5).empty());
}

TEST_F(ListSample, TakesAtMostTheCountFromAcrossTheFile) {
  std::string list;
  for (int i = 0; i < 100000; ++i) list += (i < 50000 ? "prima" : "dopo") + std::string("\n");
  const std::vector<std::string> sample = sampleListWords(file("big", list), false, 64);
  EXPECT_EQ(sample.size(), 64u);
  EXPECT_NE(std::find(sample.begin(), sample.end(), "prima"), sample.end());
  EXPECT_NE(std::find(sample.begin(), sample.end(), "dopo"), sample.end());
}

TEST_F(ListSample, ChoosesTheModelByTheWordsKeptOfTheInstalledOnes) {
  const std::filesystem::path models = home_.path() / "models";
  std::filesystem::create_directory(models);
  const auto model = [&](const std::string& name, const std::string& words) {
    const auto lines = std::count(words.begin(), words.end(), '\n');
    std::ofstream(models / (name + ".lm")) << "\\data\\\nngram 1=" << lines << "\n\\1-grams:\n"
                                           << words << "\\end\\\n";
  };
  model("it_IT", "3 casa\n2 Città\n");
  model("en_US", "3 house\n2 city\n");
  const std::filesystem::path cache = home_.path() / "cache";
  const auto made = installedModelWords(models, cache);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].first, "en_US");
  EXPECT_TRUE(made[1].second.mayHold("citta"));
  EXPECT_TRUE(std::filesystem::exists(cache / "models.words"));
  // Read back from the cache, the same.
  const auto kept = installedModelWords(models, cache);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[1].second.bytes(), made[1].second.bytes());
  // A model that changes is read anew.
  model("it_IT", "3 casa\n2 Città\n4 vino\n");
  const auto changed = installedModelWords(models, cache);
  EXPECT_TRUE(changed[1].second.mayHold("vino"));
  EXPECT_EQ(chooseModel({"vino", "casa"}, changed, "").name, "it_IT");
  // Without a cache, from the models each time.
  EXPECT_TRUE(installedModelWords(models, std::nullopt)[1].second.mayHold("vino"));
}

}  // namespace
}  // namespace digilex::words
