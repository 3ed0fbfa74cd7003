#include "frequencies/model_languages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frequencies/cache_file.h"
#include "support/case_names.h"
#include "support/kept_file_damage.h"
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

// The kept choices of the lists' models.

constexpr std::string_view kChoicesStamp = "program 1 2 3 4:5\n10 20 30 40:50 /models/it_IT.lm\n";
const std::vector<std::string> kInstalled = {"en_US", "it_IT"};

std::vector<KeptChoice> twoChoices() {
  return {KeptChoice{"100 1.2 3.4 5:6 list it_IT.UTF-8", ModelChoice{"it_IT", 74, 256, "en_US", 9}},
          KeptChoice{"200 1.2 3.4 5:7 words file ", ModelChoice{"en_US", 30, 40, "", 0}}};
}

bool sameChoices(const std::vector<KeptChoice>& a, const std::vector<KeptChoice>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.list == y.list && x.choice.name == y.choice.name && x.choice.known == y.choice.known &&
           x.choice.sampled == y.choice.sampled && x.choice.runnerUp == y.choice.runnerUp &&
           x.choice.runnerUpKnown == y.choice.runnerUpKnown;
  });
}

TEST(KeptChoices, AreTheChoicesTheyWereMadeOf) {
  const KeptChoices kept =
      keptChoicesOf(keptChoicesBytes(kChoicesStamp, twoChoices()), kChoicesStamp, kInstalled);
  EXPECT_EQ(kept.problem, "");
  EXPECT_TRUE(sameChoices(kept.choices, twoChoices()));
  const KeptChoices none = keptChoicesOf(keptChoicesBytes(kChoicesStamp, {}), kChoicesStamp, {});
  EXPECT_EQ(none.problem, "");
  EXPECT_TRUE(none.choices.empty());
}

// The file of one choice whose body is `body`, with a checksum that holds: the head as
// keptChoicesBytes makes it, the body put in place of that choice's.
std::string withBody(const std::string& body) {
  const std::string made = keptChoicesBytes(kChoicesStamp, {});
  std::string head = made.substr(0, made.size() - 16);
  head += std::string(8, '\0') + std::string(8, '\0');
  const std::uint64_t size = body.size();
  const std::uint64_t checksum = checksumOf(body);
  std::memcpy(head.data() + head.size() - 16, &size, 8);
  std::memcpy(head.data() + head.size() - 8, &checksum, 8);
  return head + body;
}

// A choice's bytes: its texts (a 32-bit length each) and its three counts.
std::string choiceBody(const std::string& name, const std::string& runnerUp, std::uint64_t known,
                       std::uint64_t sampled, std::uint64_t runnerUpKnown) {
  std::string body;
  for (const std::string& text : {std::string("100 1.2 3.4 5:6 list "), name, runnerUp}) {
    putNumber(body, static_cast<std::uint32_t>(text.size()));
    body += text;
  }
  for (const std::uint64_t count : {known, sampled, runnerUpKnown}) putNumber(body, count);
  return body;
}

struct DamagedChoicesCase {
  const char* name;
  std::string (*change)(std::string bytes);
  const char* problem;  // "": outdated, made anew without a word
};

const DamagedChoicesCase kDamagedChoicesCases[] = {
    {"Empty", [](std::string) { return std::string(); },
     "not a file of choices kept by this program"},
    {"AKeptModel", [](std::string) { return std::string("DGLXMODL\1\0\0\0"); },
     "not a file of choices kept by this program"},
    {"OfAnotherVersion", testing_support::ofAnotherVersion, ""},
    {"OfTheOtherByteOrder", testing_support::ofTheOtherByteOrder, ""},
    {"OfAnotherStamp", testing_support::ofAnotherStamp, ""},
    {"WithAStampLongerThanTheFile",
     [](std::string bytes) {
       bytes[16 + 7] = 0x10;
       return bytes;
     },
     "cut short"},
    {"WithAByteOfAChoiceChanged",
     [](std::string bytes) {
       bytes[bytes.size() - 30] ^= 0x10;
       return bytes;
     },
     "its checksum does not match"},
    {"WithTheLastByteChanged",
     [](std::string bytes) {
       bytes.back() ^= 1;
       return bytes;
     },
     "its checksum does not match"},
    {"WithABytePastTheChoices", [](std::string bytes) { return bytes + '\0'; },
     "longer than its choices"},
    {"CutBeforeItsVersion", [](std::string bytes) { return bytes.substr(0, 10); }, "cut short"},
    {"CutInItsStamp", [](std::string bytes) { return bytes.substr(0, 40); }, "cut short"},
    {"CutInItsChoices", [](std::string bytes) { return bytes.substr(0, bytes.size() - 8); },
     "cut short"},
    {"AChoiceCutShortThatItsChecksumHolds",
     [](std::string) { return withBody(choiceBody("it_IT", "", 1, 2, 0).substr(0, 30)); },
     "a choice is cut short"},
    {"ATextLongerThanTheChoices",
     [](std::string) {
       std::string body = choiceBody("it_IT", "", 1, 2, 0);
       body[3] = 0x7F;
       return withBody(body);
     },
     "a choice is cut short"},
    {"AChoiceOfAModelNotInstalled",
     [](std::string) { return withBody(choiceBody("de_DE", "", 1, 2, 0)); },
     "a choice names a model not installed"},
    {"ARunnerUpNotInstalled",
     [](std::string) { return withBody(choiceBody("it_IT", "../x", 1, 2, 0)); },
     "a choice names a model not installed"},
    {"MoreKnownThanSampled", [](std::string) { return withBody(choiceBody("it_IT", "", 3, 2, 0)); },
     "a choice knows more words than it sampled"},
    {"TheRunnerUpKnowingMoreThanSampled",
     [](std::string) { return withBody(choiceBody("it_IT", "en_US", 1, 2, 3)); },
     "a choice knows more words than it sampled"},
    {"NothingSampled", [](std::string) { return withBody(choiceBody("it_IT", "", 0, 0, 0)); },
     "a choice knows more words than it sampled"},
};

class DamagedChoices : public testing::TestWithParam<DamagedChoicesCase> {};

TEST_P(DamagedChoices, GiveNoChoiceAndSayWhy) {
  const std::string bytes = GetParam().change(keptChoicesBytes(kChoicesStamp, twoChoices()));
  const KeptChoices kept = keptChoicesOf(bytes, kChoicesStamp, kInstalled);
  EXPECT_TRUE(kept.choices.empty());
  EXPECT_EQ(kept.problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedChoices, testing::ValuesIn(kDamagedChoicesCases),
                         testing_support::CaseName());

TEST(KeptChoices, CutAnywhereOrWithAnyByteChangedGiveNone) {
  const std::string whole = keptChoicesBytes(kChoicesStamp, twoChoices());
  for (std::size_t size = 0; size < whole.size(); ++size) {
    const KeptChoices kept = keptChoicesOf(whole.substr(0, size), kChoicesStamp, kInstalled);
    ASSERT_TRUE(kept.choices.empty()) << size;
    ASSERT_NE(kept.problem, "") << size;
  }
  // The stamp's bytes make it outdated; any other changed byte, damaged.
  const std::size_t stamp = 24;
  for (std::size_t at = 0; at < whole.size(); ++at) {
    std::string bytes = whole;
    bytes[at] ^= 0x04;
    const KeptChoices kept = keptChoicesOf(bytes, kChoicesStamp, kInstalled);
    ASSERT_TRUE(kept.choices.empty()) << at;
    // (The stamp's length changed makes it another stamp, or one past the end.)
    if (at >= 16 && at < stamp) continue;
    const bool outdated =
        (at >= 8 && at < 16) || (at >= stamp && at < stamp + kChoicesStamp.size());
    ASSERT_EQ(kept.problem.empty(), outdated) << at << ": " << kept.problem;
  }
}

// The models' choice for a list file, kept in a cache of its own.
class ListModel : public testing::Test {
 protected:
  ListModel() {
    std::filesystem::create_directory(models_);
    model("it_IT", "3 casa\n2 vino\n2 mare\n");
    model("en_US", "3 house\n2 wine\n2 color\n");
    model("en_GB", "3 house\n2 wine\n2 colour\n");
  }
  void model(const std::string& name, const std::string& words) const {
    const auto lines = std::count(words.begin(), words.end(), '\n');
    std::ofstream(models_ / (name + ".lm")) << "\\data\\\nngram 1=" << lines << "\n\\1-grams:\n"
                                            << words << "\\end\\\n";
  }
  std::filesystem::path list(const std::string& name, const std::string& text) const {
    const std::filesystem::path path = home_.path() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::optional<ModelChoice> choose(const std::filesystem::path& file, std::string_view locale = "",
                                    bool wordsFile = false) {
    return modelOfList(WordListSample::ofFile(file, wordsFile), models_, cache_, locale, note_);
  }
  std::string keptBytes() const {
    std::ifstream in(cache_ / "lists.choices", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
  }
  // The stamp of the file of kept choices, from its head.
  std::string keptStamp() const {
    const std::string bytes = keptBytes();
    std::uint64_t size = 0;
    std::memcpy(&size, bytes.data() + 16, 8);
    return bytes.substr(24, size);
  }
  void keep(const std::vector<KeptChoice>& choices) const {
    const std::string bytes = keptChoicesBytes(keptStamp(), choices);
    std::ofstream(cache_ / "lists.choices", std::ios::binary | std::ios::trunc) << bytes;
  }

  testing_support::TemporaryHome home_;
  const std::filesystem::path models_ = home_.path() / "models";
  const std::filesystem::path cache_ = home_.path() / "cache";
  std::string note_;
};

TEST_F(ListModel, IsKeptForTheListAndTakenBackWithoutSampling) {
  const std::filesystem::path italian = list("italian", "casa\nvino\nmare\n");
  const std::optional<ModelChoice> first = choose(italian);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, "it_IT");
  EXPECT_EQ(first->known, 3u);
  EXPECT_EQ(note_, "");
  // What is kept is what is given: a kept choice changed in the file is the one taken.
  KeptChoices kept = keptChoicesOf(keptBytes(), keptStamp(), {"en_GB", "en_US", "it_IT"});
  ASSERT_EQ(kept.choices.size(), 1u);
  EXPECT_EQ(kept.choices[0].choice.name, "it_IT");
  kept.choices[0].choice = ModelChoice{"en_GB", 1, 3, "", 0};
  keep(kept.choices);
  const std::optional<ModelChoice> again = choose(italian);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->name, "en_GB");
  EXPECT_EQ(again->sampled, 3u);
  // Without a cache, sampled each time.
  EXPECT_EQ(
      modelOfList(WordListSample::ofFile(italian, false), models_, std::nullopt, "", note_)->name,
      "it_IT");
}

TEST_F(ListModel, IsChosenAnewWhenTheListTheLocaleOrAModelChanges) {
  const std::filesystem::path words = list("words", "house\nwine\ncolour\n");
  EXPECT_EQ(choose(words)->name, "en_US");
  // Another locale: its own choice, kept beside the other.
  EXPECT_EQ(choose(words, "en_GB.UTF-8")->name, "en_GB");
  EXPECT_EQ(choose(words)->name, "en_US");
  // Another list in the same file, of the same size: told by its time of change.
  const auto time = std::filesystem::last_write_time(words);
  list("words", "casa\nvino\nmare\n\n\n\n");
  ASSERT_EQ(std::filesystem::file_size(words), 18u);
  std::filesystem::last_write_time(words, time - std::chrono::seconds(5));
  EXPECT_EQ(choose(words)->name, "it_IT");
  // A model that changes: every choice made anew.
  model("en_US", "3 casa\n2 vino\n2 mare\n1 house\n");
  EXPECT_EQ(choose(words)->name, "en_US");
  EXPECT_EQ(note_, "");
  // The same list read as the words file of "A" (other items) is another list.
  const std::filesystem::path items = list("items", "HOUSE,WINE,COLOUR\r\n");
  EXPECT_EQ(choose(items, "en_GB", true)->known, 3u);
  EXPECT_EQ(choose(items, "en_GB", false)->known, 0u);
}

TEST_F(ListModel, OfAListWithoutWordsOrThatIsNoFileIsNoneAndNotKept) {
  EXPECT_FALSE(choose(list("empty", "")));
  EXPECT_FALSE(choose(home_.path() / "missing"));
  EXPECT_FALSE(modelOfList(WordListSample(), models_, cache_, "", note_));
  EXPECT_FALSE(std::filesystem::exists(cache_ / "lists.choices"));
  // Words given are chosen by, and nothing is kept of them.
  EXPECT_EQ(modelOfList({"casa", "mare"}, models_, cache_, "", note_)->name, "it_IT");
  EXPECT_FALSE(std::filesystem::exists(cache_ / "lists.choices"));
}

TEST_F(ListModel, ADamagedFileOfChoicesIsSaidAndMadeAnew) {
  const std::filesystem::path italian = list("italian", "casa\nvino\n");
  const std::filesystem::path english = list("english", "house\nwine\n");
  ASSERT_EQ(choose(english)->name, "en_US");
  ASSERT_EQ(choose(italian)->name, "it_IT");
  std::string bytes = keptBytes();
  bytes.back() ^= 1;
  std::ofstream(cache_ / "lists.choices", std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_EQ(choose(italian)->name, "it_IT");
  EXPECT_EQ(note_, (cache_ / "lists.choices").string() +
                       ": damaged (its checksum does not match): made anew");
  // Made anew, of that list alone.
  const KeptChoices kept = keptChoicesOf(keptBytes(), keptStamp(), {"en_GB", "en_US", "it_IT"});
  EXPECT_EQ(kept.problem, "");
  ASSERT_EQ(kept.choices.size(), 1u);
  EXPECT_EQ(kept.choices[0].choice.name, "it_IT");
  EXPECT_EQ(choose(english)->name, "en_US");
  EXPECT_EQ(note_, "");
}

TEST_F(ListModel, KeepsTheLatestLists) {
  std::vector<std::string> stamps;
  for (int i = 0; i < 70; ++i) {
    const std::filesystem::path file = list("list" + std::to_string(i), "casa\n");
    ASSERT_EQ(choose(file)->name, "it_IT");
    stamps.push_back(*fileStamp(file) + " list ");
  }
  const KeptChoices kept = keptChoicesOf(keptBytes(), keptStamp(), {"en_GB", "en_US", "it_IT"});
  ASSERT_EQ(kept.choices.size(), 64u);
  // The latest first; the first six forgotten.
  for (std::size_t i = 0; i < kept.choices.size(); ++i) {
    EXPECT_EQ(kept.choices[i].list, stamps[69 - i]) << i;
  }
}

}  // namespace
}  // namespace digilex::words
