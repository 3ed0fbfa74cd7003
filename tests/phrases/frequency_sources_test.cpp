#include "frequencies/frequency_sources.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "frequencies/word_frequencies.h"
#include "support/temporary_home.h"

namespace digilex::words {
namespace {

// A models folder with it_IT and en_US, and things that are no models.
class ModelsFolder : public testing::Test {
 protected:
  ModelsFolder() {
    for (const char* file : {"it_IT.lm", "en_US.lm", "notes.txt", ".lm", "de_DE.lm.bak"}) {
      std::ofstream(folder() / file) << "\\data\\\nngram 1=1\n\\1-grams:\n2 ciao\n\\end\\\n";
    }
    std::filesystem::create_directory(folder() / "fr_FR.lm");
  }
  std::filesystem::path folder() const { return home_.path(); }

 private:
  testing_support::TemporaryHome home_;
};

// it_IT is created first yet comes second, so the order is that of the names. A missing folder
// gives an empty list, not an error.
TEST_F(ModelsFolder, ListsTheInstalledModelsInOrder) {
  EXPECT_EQ(installedModelNames(folder()), (std::vector<std::string>{"en_US", "it_IT"}));
  EXPECT_TRUE(installedModelNames(folder() / "missing").empty());
}

// The paths come back unchanged whether or not a file is there: ./it_IT gets no ending, and the
// folder plays no part.
TEST_F(ModelsFolder, ResolvesNamesThereAndPathsAsThey) {
  EXPECT_EQ(frequencySourceFile("it_IT", folder()), folder() / "it_IT.lm");
  EXPECT_EQ(frequencySourceFile("./it_IT", folder()), "./it_IT");
  EXPECT_EQ(frequencySourceFile("/tmp/counts.txt", folder()), "/tmp/counts.txt");
  EXPECT_EQ(frequencySourceFile("models/it_IT.lm", folder()), "models/it_IT.lm");
}

// A folder that is there but cannot be read says why, rather than that nothing is installed:
// one that is a file, and one that no descriptor is left to open.
TEST_F(ModelsFolder, ThatCannotBeReadSaysTheSystemsWording) {
  const std::filesystem::path file = folder() / "notes.txt";
  const auto failureOf = [](const std::function<void()>& read) -> std::string {
    try {
      read();
    } catch (const FrequencyError& error) {
      return error.what();
    }
    return "no error";
  };
  EXPECT_EQ(failureOf([&] { installedModelNames(file); }), file.string() + ": Not a directory");
  DefaultPlaces inFile;
  inFile.models = file;
  EXPECT_EQ(failureOf([&] { defaultFrequencies(nullptr, {}, inFile); }),
            file.string() + ": Not a directory");
  EXPECT_EQ(failureOf([&] { defaultFrequencies(nullptr, {"casa"}, inFile); }),
            file.string() + ": Not a directory");
  EXPECT_EQ(failureOf([&] { frequencySourceFile("it_IT", file); }),
            file.string() + ": Not a directory");

  // No descriptor free: the lowest free one is the limit.
  const int lowest = ::dup(0);
  ASSERT_GE(lowest, 0);
  ::close(lowest);
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit none = before;
  none.rlim_cur = static_cast<rlim_t>(lowest);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
  DefaultPlaces here;
  here.models = folder();
  const std::string failure = failureOf([&] { defaultFrequencies(nullptr, {}, here); });
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
  EXPECT_EQ(failure, folder().string() + ": Too many open files");
}

// The message depends on the folder: with models it lists them, without it tells where they would
// go and how to name a file. The escape byte in the last name must come out as the text \x1B, not
// raw.
TEST_F(ModelsFolder, NamesTheInstalledModelsAndThePackageForAnotherName) {
  const struct {
    const char* name;
    std::filesystem::path folder;
    std::string message;
  } cases[] = {
      {"xx_XX", folder(),
       "no frequencies named xx_XX are installed; installed in " + folder().string() +
           " (the package onboard-data): en_US it_IT"},
      {"fr_FR", folder(),
       "no frequencies named fr_FR are installed; installed in " + folder().string() +
           " (the package onboard-data): en_US it_IT"},
      {"it_IT", folder() / "missing",
       "no frequencies named it_IT are installed (the package onboard-data installs models in " +
           (folder() / "missing").string() +
           "); a file is named by a path with a slash, as ./it_IT"},
      {"a\x1b", folder(),
       "no frequencies named a\\x1B are installed; installed in " + folder().string() +
           " (the package onboard-data): en_US it_IT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      frequencySourceFile(c.name, c.folder);
      ADD_FAILURE() << "no error";
    } catch (const FrequencyError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

// A name that is no model but a file in the current folder: the message says how to name it,
// as ./NAME, rather than listing the models.
TEST_F(ModelsFolder, NamesTheFileOfThatNameHereAsAPath) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder());
  std::ofstream("vino.lm") << "vino 3\n";
  try {
    frequencySourceFile("vino.lm", folder());
    ADD_FAILURE() << "no error";
  } catch (const FrequencyError& error) {
    EXPECT_EQ(std::string(error.what()),
              "no frequencies named vino.lm are installed; ./vino.lm names the file of that name "
              "here (a file is named by a path with a slash)");
  }
  std::filesystem::current_path(before);
}

TEST_F(ModelsFolder, GiveTheDefaultByTheEnvironmentOrItIT) {
  DefaultPlaces here;
  here.models = folder();
  DefaultPlaces nowhere;
  nowhere.models = folder() / "missing";
  const struct {
    const char* environment;
    const DefaultPlaces& places;
    std::vector<std::string> sources;
    std::string why;
  } cases[] = {
      {nullptr, here, {"it_IT"}, "installed; no word list to choose by"},
      {"", here, {"it_IT"}, "installed; no word list to choose by"},
      {"en_US", here, {"en_US"}, "DIGILEX_FREQUENCIES"},
      {"./mine.txt", here, {"./mine.txt"}, "DIGILEX_FREQUENCIES"},
      {"none", here, {}, "DIGILEX_FREQUENCIES"},
      {nullptr, nowhere, {}, "it_IT is not installed"},
      {"en_US", nowhere, {"en_US"}, "DIGILEX_FREQUENCIES"},  // named, so that its absence is said
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment ? c.environment : "(unset)");
    const DefaultFrequencies chosen = defaultFrequencies(c.environment, {}, c.places);
    EXPECT_EQ(chosen.sources, c.sources);
    EXPECT_EQ(chosen.why, c.why);
  }
}

TEST_F(ModelsFolder, ReadsEachSourceNamedInOrder) {
  const std::filesystem::path mine = folder() / "mine.txt";
  std::ofstream(mine) << "casa 3\n";
  const auto sources = readFrequencySources({mine.string(), "en_US"}, folder());
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0].words.find("casa"), 3u);
  // The installed model, with the English words of one letter it lacks (see ShortWordsOfAModel).
  EXPECT_EQ(sources[1].words.size(), 3u);
  EXPECT_EQ(sources[1].words.find("ciao"), 2u);
  EXPECT_TRUE(sources[1].words.find("I") && sources[1].words.find("a"));
  EXPECT_THROW(readFrequencySources({"en_US", "xx_XX"}, folder()), FrequencyError);
  EXPECT_THROW(readFrequencySources({(folder() / "missing.txt").string()}, folder()),
               std::system_error);
}

TEST(InstalledModels, AreReadWhereThePackageInstallsThem) {
  const auto installed = installedModelNames();
  if (std::find(installed.begin(), installed.end(), "it_IT") == installed.end()) {
    GTEST_SKIP() << "onboard-data is not installed";
  }
  const WordFrequencies italian = readFrequencies(frequencySourceFile("it_IT"));
  // 55,976 entries less the four markers; the pairs as declared.
  EXPECT_EQ(italian.words.size(), 55972u);
  EXPECT_EQ(italian.pairs.size(), 2682u);
  // Both must be found before the next line dereferences them.
  ASSERT_TRUE(italian.words.find("di") && italian.words.find("dì"));
  EXPECT_GT(*italian.words.find("di"), *italian.words.find("dì"));
}

// The words of one letter an installed model lacks are counted in it as their share of the
// table's count, when no source in force counts them.
class ShortWordsOfAModel : public testing::Test {
 protected:
  ShortWordsOfAModel() {
    // 1,000 words: casa 600, di 400; the Italian model lacks every word of one letter.
    std::ofstream(folder() / "it_IT.lm")
        << "\\data\\\nngram 1=2\nngram 2=0\n\\1-grams:\n600 casa\n400 di\n\\2-grams:\n\\end\\\n";
    std::ofstream(folder() / "en_US.lm")
        << "\\data\\\nngram 1=2\nngram 2=0\n\\1-grams:\n990 the\n10 A\n\\2-grams:\n\\end\\\n";
    std::ofstream(folder() / "mine.txt") << "e 7\nciao 3\n";
  }
  std::filesystem::path folder() const { return home_.path(); }

 private:
  testing_support::TemporaryHome home_;
};

std::uint64_t countOf(const WordFrequencies& counts, std::string_view word) {
  return counts.words.find(word).value_or(0);
}

TEST_F(ShortWordsOfAModel, AreAddedAsTheirShareOfItsTotal) {
  const std::vector<WordFrequencies> read = readFrequencySources({"it_IT"}, folder());
  ASSERT_EQ(read.size(), 1u);
  // e 3.06 %, a 1.43 %, è 1.06 %, i 0.53 %, o 0.19 % of 1,000.
  EXPECT_EQ(countOf(read[0], "e"), 31u);
  EXPECT_EQ(countOf(read[0], "a"), 14u);
  EXPECT_EQ(countOf(read[0], "è"), 11u);
  EXPECT_EQ(countOf(read[0], "i"), 5u);
  EXPECT_EQ(countOf(read[0], "o"), 2u);
  EXPECT_EQ(countOf(read[0], "casa"), 600u);
}

TEST_F(ShortWordsOfAModel, AreLeftToAModelOrASourceThatCountsThem) {
  // en_US counts A (the case aside, a); I it lacks: 3.74 % of 1,000.
  const std::vector<WordFrequencies> english = readFrequencySources({"en_US"}, folder());
  EXPECT_EQ(countOf(english[0], "a"), 0u);
  EXPECT_EQ(countOf(english[0], "A"), 10u);
  EXPECT_EQ(countOf(english[0], "I"), 37u);
  // A file of one's own counts e: the model takes it from there, with its pairs, not diluted.
  const std::vector<WordFrequencies> mixed =
      readFrequencySources({"it_IT", (folder() / "mine.txt").string()}, folder());
  EXPECT_EQ(countOf(mixed[0], "e"), 0u);
  EXPECT_EQ(countOf(mixed[0], "a"), 14u);
  EXPECT_EQ(countOf(mixed[1], "e"), 7u);
  EXPECT_EQ(countOf(mixed[1], "a"), 0u);
  // A file alone is taken as it is.
  const std::vector<WordFrequencies> own =
      readFrequencySources({(folder() / "mine.txt").string()}, folder());
  EXPECT_EQ(countOf(own[0], "a"), 0u);
}

}  // namespace
}  // namespace digilex::words
