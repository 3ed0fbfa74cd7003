#include "phrases/frequency_sources.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "phrases/word_frequencies.h"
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

TEST_F(ModelsFolder, ListsTheInstalledModelsInOrder) {
  EXPECT_EQ(installedModelNames(folder()), (std::vector<std::string>{"en_US", "it_IT"}));
  EXPECT_TRUE(installedModelNames(folder() / "missing").empty());
}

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
  EXPECT_EQ(failureOf([&] { defaultFrequencySource(nullptr, file); }),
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
  const std::string failure = failureOf([&] { defaultFrequencySource(nullptr, folder()); });
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
  EXPECT_EQ(failure, folder().string() + ": Too many open files");
}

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
  const std::filesystem::path none = folder() / "missing";
  const struct {
    const char* environment;
    std::filesystem::path folder;
    std::optional<std::string> source;
  } cases[] = {
      {nullptr, folder(), "it_IT"},     {"", folder(), "it_IT"},
      {"en_US", folder(), "en_US"},     {"./mine.txt", folder(), "./mine.txt"},
      {"none", folder(), std::nullopt}, {nullptr, none, std::nullopt},
      {"en_US", none, "en_US"},  // named, so that its absence is said
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment ? c.environment : "(unset)");
    EXPECT_EQ(defaultFrequencySource(c.environment, c.folder), c.source);
  }
}

TEST_F(ModelsFolder, ReadsEachSourceNamedInOrder) {
  const std::filesystem::path mine = folder() / "mine.txt";
  std::ofstream(mine) << "casa 3\n";
  const auto sources = readFrequencySources({mine.string(), "en_US"}, folder());
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0].words.find("casa"), 3u);
  EXPECT_EQ(sources[1].words.size(), 1u);
  EXPECT_EQ(sources[1].words.find("ciao"), 2u);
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
  ASSERT_TRUE(italian.words.find("di") && italian.words.find("dì"));
  EXPECT_GT(*italian.words.find("di"), *italian.words.find("dì"));
}

}  // namespace
}  // namespace digilex::words
