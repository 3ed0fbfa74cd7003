// The words the frequencies know well that the word list lacks, through the command a user types:
// they join the list's words whenever frequencies are in force, and change nothing without them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/frequencies_in_force.h"
#include "frequencies/frequency_sources.h"
#include "support/case_names.h"
#include "support/scoped_variable.h"
#include "support/string_writer.h"
#include "support/temporary_home.h"

namespace digilex::cli {
namespace {

constexpr const char* kItalianList = "/usr/share/dict/italian";
constexpr const char* kAmericanList = "/usr/share/dict/american-english";

struct Ran {
  int status;
  std::string out;
  std::string errors;
};

Ran run(const std::vector<std::string>& arguments,
        const std::filesystem::path& driveC = "/nonexistent") {
  testing_support::StringWriter out;
  std::ostringstream errors;
  const int status = runCommand(parseCommandLine(arguments), driveC, -1, out, errors);
  return {status, out.text(), errors.str()};
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

bool installed(const std::string& model) {
  const auto names = words::installedModelNames();
  return std::find(names.begin(), names.end(), model) != names.end();
}

class FrequentWordsCommand : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kItalianList)) GTEST_SKIP() << kItalianList << " is missing";
    if (!installed("it_IT")) GTEST_SKIP() << "the model it_IT (onboard-data) is missing";
  }
  const testing_support::ScopedVariable unset_{kFrequenciesVariable, nullptr};
};

// Without frequencies, or with --only-list-words, the phrases are those of the list's words
// alone, as before those words joined: the same bytes.
TEST_F(FrequentWordsCommand, LeaveThePhrasesWithoutFrequenciesAsTheyWere) {
  const struct {
    std::vector<std::string> options;
    std::string out;
  } cases[] = {
      {{"--frequencies", "none", "--top", "3", "22272", "3764", "666", "38376"},
       "22272: 2 bara\n22272: 2 basa\n22272: 2 cara\n"
       "3764: eroi\n3764: 3 poi\n3764: ero 4\n"
       "666: non\n666: 6 no\n666: no 6\n"
       "38376: due so\n38376: fu ero\n38376: 3 teso\n"},
      {{"--frequencies", "none", "--count", "22272", "3255672"}, "22272: 8\n3255672: 73\n"},
      {{"--only-list-words", "--count", "22272", "3255672"}, "22272: 8\n3255672: 73\n"},
      {{"--frequencies", "none", "--all", "666"}, "666: 6 6 6\n666: 6 no\n666: no 6\n666: non\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"--phrases", "--word-list", kItalianList};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Ran got = run(arguments);
    EXPECT_EQ(got.out, c.out) << c.options[0] << " " << c.options[1];
    EXPECT_EQ(got.errors, "");
  }
}

// The phonecode task as the documents give it, its dictionary alone: its expected output.
TEST(FrequentWordsOfThePhonecodeTask, StayOutWithoutFrequencies) {
  const std::filesystem::path data = DIGILEX_PHONECODE_DIR;
  if (!std::filesystem::exists(data / "output.txt")) {
    GTEST_SKIP() << "the phonecode data is not in " << data.string() << ": not checked";
  }
  const testing_support::ScopedVariable unset(kFrequenciesVariable, nullptr);
  const std::string keymap = (std::filesystem::path(DIGILEX_KEYMAPS_DIR) / "phonecode").string();
  const int input = ::open((data / "input.txt").c_str(), O_RDONLY);
  ASSERT_GE(input, 0);
  testing_support::StringWriter out;
  std::ostringstream errors;
  const int status = runCommand(
      parseCommandLine(std::vector<std::string>{
          "--phrases", "--keymap", keymap, "--digits", "fallback", "--all", "--frequencies", "none",
          "--word-list", (data / "dictionary.txt").string(), "-"}),
      "/nonexistent", input, out, errors);
  ::close(input);
  EXPECT_EQ(status, 0) << errors.str();
  std::vector<std::string> got = linesOf(out.text());
  std::ifstream expectedFile(data / "output.txt", std::ios::binary);
  std::vector<std::string> expected;
  for (std::string line; std::getline(expectedFile, line);) expected.push_back(line);
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
}

// --count counts the phrases of the words in force, those every phrase lists and the best are
// chosen from.
TEST_F(FrequentWordsCommand, AreCountedAndListedAsTheBestAreChosen) {
  const std::vector<std::string> base = {"--phrases", "--word-list", kItalianList};
  const auto with = [&](std::vector<std::string> options) {
    std::vector<std::string> arguments = base;
    arguments.insert(arguments.end(), options.begin(), options.end());
    return run(arguments);
  };
  const Ran count = with({"--count", "22272"});
  const Ran all = with({"--all", "22272"});
  const Ran best = with({"--top", "100000", "22272"});
  ASSERT_EQ(count.status, 0) << count.errors;
  const std::size_t listed = linesOf(all.out).size();
  EXPECT_EQ(count.out, "22272: " + std::to_string(listed) + "\n");
  EXPECT_EQ(linesOf(best.out).size(), listed);
  // More than the list's own 8: a casa, e casa...
  EXPECT_GT(listed, 8u);
  const std::vector<std::string> lines = linesOf(all.out);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "22272: a casa"), lines.end());
}

// A user's own model over a list of one's own: its everyday words join, as it writes them; its
// names, acronyms and rare words do not.
TEST(FrequentWordsOfAUsersModel, JoinTheListAsTheModelWritesThem) {
  const testing_support::TemporaryHome home;
  const testing_support::ScopedVariable unset(kFrequenciesVariable, nullptr);
  const std::string list = (home.path() / "list").string();
  const std::string counts = (home.path() / "counts").string();
  std::ofstream(list) << "casa\ndomani\n";
  // 100,000 words; once in 10,000 is 10.
  std::ofstream(counts) << "e 3000\nE 100\ncasa 500\ndomani 300\nRoma 900\nUSA 800\nl' 900\n"
                           "rara 9\nresto 94491\n";
  const auto phrases = [&](const std::string& number, std::vector<std::string> options) {
    std::vector<std::string> arguments = {"--phrases", "--word-list", list, "--top", "1"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(number);
    return run(arguments, home.path()).out;
  };
  const std::vector<std::string> mine = {"--frequencies", counts};
  EXPECT_EQ(phrases("3 2272", mine), "3 2272: e casa\n");
  EXPECT_EQ(phrases("3 2272", {"--frequencies", counts, "--only-list-words"}), "3 2272: 3 casa\n");
  EXPECT_EQ(phrases("3 2272", {"--frequencies", "none"}), "3 2272: 3 casa\n");
  EXPECT_EQ(phrases("7662", mine), "7662: 7 6 6 2\n");  // Roma: a name
  EXPECT_EQ(phrases("872", mine), "872: 8 7 2\n");      // USA: an acronym
  EXPECT_EQ(phrases("7272", mine), "7272: 7 2 7 2\n");  // rara: 9 in 100,000
  EXPECT_EQ(phrases("5", mine), "5: 5\n");              // l': the piece of a word
}

// The English list holds a and I already: no word of one letter comes twice.
TEST(FrequentWordsOfTheEnglishList, AddNothingTheListHolds) {
  if (!std::filesystem::exists(kAmericanList)) GTEST_SKIP() << kAmericanList << " is missing";
  if (!installed("en_US")) GTEST_SKIP() << "the model en_US (onboard-data) is missing";
  const testing_support::ScopedVariable unset(kFrequenciesVariable, nullptr);
  const std::vector<std::string> base = {"--phrases", "--word-list", kAmericanList, "--frequencies",
                                         "en_US",     "--count",     "2",           "4"};
  std::vector<std::string> listOnly = base;
  listOnly.push_back("--only-list-words");
  const Ran joined = run(base);
  ASSERT_EQ(joined.status, 0) << joined.errors;
  EXPECT_EQ(joined.out, run(listOnly).out);
}

// --verbose says which frequencies are in force and why.
TEST(FrequenciesInForceVerbose, SaysWhichAndWhy) {
  const testing_support::TemporaryHome home;
  const testing_support::ScopedVariable unset(kFrequenciesVariable, nullptr);
  const std::string list = (home.path() / "list").string();
  std::ofstream(list) << "ciao\n";
  const Ran none = run(
      {"--phrases", "--verbose", "--top", "1", "--word-list", list, "--frequencies=none", "2426"});
  EXPECT_EQ(none.errors, "digilex: word frequencies: none (--frequencies none)\n");
  EXPECT_EQ(none.out, "2426: ciao\n");
  const std::string counts = (home.path() / "counts").string();
  std::ofstream(counts) << "ciao 5\n";
  const testing_support::ScopedVariable named(kFrequenciesVariable, counts.c_str());
  EXPECT_EQ(run({"--phrases", "--verbose", "--word-list", list, "2426"}).errors,
            "digilex: word frequencies: " + counts +
                " (DIGILEX_FREQUENCIES); the words they know well join the list's\n");
  EXPECT_EQ(
      run({"--phrases", "--verbose", "--only-list-words", "--word-list", list, "2426"}).errors,
      "digilex: word frequencies: " + counts + " (DIGILEX_FREQUENCIES)\n");
}

// The default follows the language of the word list: the words file of "A" made from the
// Italian list is Italian, the American list English.
TEST(DefaultFrequencies, FollowTheWordListsLanguage) {
  if (!installed("it_IT") || !installed("en_US")) GTEST_SKIP() << "onboard-data is missing";
  if (!std::filesystem::exists(kAmericanList)) GTEST_SKIP() << kAmericanList << " is missing";
  const testing_support::TemporaryHome home;
  const testing_support::ScopedVariable unset(kFrequenciesVariable, nullptr);
  const testing_support::ScopedVariable locale("LC_ALL", nullptr);
  const testing_support::ScopedVariable messages("LC_MESSAGES", nullptr);
  const testing_support::ScopedVariable lang("LANG", nullptr);
  std::filesystem::create_directory(home.path() / "digilex");
  std::ofstream(home.path() / "digilex" / "parole.txt", std::ios::binary)
      << "CASA\r\nDOMANI\r\nPERCHE\r\nCITTA\r\nANDARE\r\nVENIRE\r\nSTRADA\r\nGIORNO\r\n"
         "NOTTE\r\nACQUA\r\nVINO\r\nPANE\r\nAMICO\r\nLAVORO\r\nSCUOLA\r\nFAMIGLIA\r\n";
  const auto verbose = [&](std::vector<std::string> options) {
    std::vector<std::string> arguments = {"--phrases", "--verbose", "--count"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.emplace_back("2");
    return run(arguments, home.path()).errors;
  };
  const std::string wordsFile = verbose({});
  EXPECT_TRUE(wordsFile.starts_with("digilex: word frequencies: it_IT")) << wordsFile;
  EXPECT_NE(wordsFile.find("the word list's language: it_IT knows 16 of 16 words sampled"),
            std::string::npos)
      << wordsFile;
  const std::string american = verbose({"--word-list", kAmericanList});
  EXPECT_TRUE(american.starts_with("digilex: word frequencies: en_US")) << american;
  // The help says the default for the words file.
  const Ran help = run({"--help"}, home.path());
  EXPECT_NE(help.out.find("in force now: it_IT"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace digilex::cli
