// The frequencies --phrases ranks by: those given, or the default that DIGILEX_FREQUENCIES
// names, as the command runs them.
#include "cli/frequencies_in_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "frequencies/frequency_sources.h"
#include "support/case_names.h"
#include "support/scoped_variable.h"
#include "support/string_writer.h"
#include "support/temporary_home.h"

namespace digilex::cli {
namespace {

struct Case {
  const char* name;
  std::vector<std::string> given;
  const char* environment;
  std::vector<std::string> inForce;
};

class FrequenciesInForce : public testing::TestWithParam<Case> {};

TEST_P(FrequenciesInForce, AreTheGivenOrTheDefault) {
  const Case& c = GetParam();
  EXPECT_EQ(frequenciesInForce(c.given, c.environment), c.inForce) << c.name;
}

// The default without the variable depends on what is installed: the command's cases below
// name their frequencies.
const Case kCases[] = {
    {"given, over the variable", {"./mine.lm"}, "en_US", {"./mine.lm"}},
    {"several given, in their order", {"it_IT", "./mine.lm"}, nullptr, {"it_IT", "./mine.lm"}},
    {"none given, over the variable", {"none"}, "en_US", {}},
    {"the variable's name", {}, "en_US", {"en_US"}},
    {"the variable's file", {}, "./mine.lm", {"./mine.lm"}},
    {"the variable says none", {}, "none", {}},
};
INSTANTIATE_TEST_SUITE_P(Table, FrequenciesInForce, testing::ValuesIn(kCases),
                         testing_support::CaseName());

// The run itself: ciao and cibo are both 2426, ciao first by its text, cibo first by the
// frequencies of the file the variable names, unless --frequencies none says otherwise.
TEST(FrequenciesInForce, TheVariableRanksTheCommandsPhrases) {
  const testing_support::TemporaryHome home;
  const std::string list = (home.path() / "list").string();
  const std::string counts = (home.path() / "counts").string();
  std::ofstream(list) << "ciao\ncibo\n";
  std::ofstream(counts) << "cibo 100\nciao 1\n";
  const testing_support::ScopedVariable variable(kFrequenciesVariable, counts.c_str());
  struct Run {
    std::vector<std::string> options;
    std::string out;
  };
  const Run runs[] = {
      {{}, "2426: cibo\n2426: ciao\n"},
      {{"--frequencies", "none"}, "2426: ciao\n2426: cibo\n"},
  };
  for (const Run& run : runs) {
    std::vector<std::string> arguments = {"--phrases", "--word-list", list, "--top", "2"};
    arguments.insert(arguments.end(), run.options.begin(), run.options.end());
    arguments.push_back("2426");
    testing_support::StringWriter out;
    std::ostringstream errors;
    EXPECT_EQ(runCommand(parseCommandLine(arguments), home.path(), -1, out, errors), 0);
    EXPECT_EQ(out.text(), run.out) << run.options.size();
    EXPECT_EQ(errors.str(), "");
  }
}

// A variable that names no installed model or no file: the error names the variable, before
// anything is read; a listing that reads no frequencies runs all the same.
TEST(FrequenciesInForce, AWrongVariableIsNamedInItsError) {
  const testing_support::TemporaryHome home;
  const std::string list = (home.path() / "list").string();
  std::ofstream(list) << "ciao\n";
  const struct {
    const char* variable;
    std::vector<std::string> options;
    int status;
    std::string errors;
  } cases[] = {
      {"xx_XX",
       {},
       2,
       "digilex: DIGILEX_FREQUENCIES=xx_XX: no frequencies named xx_XX are installed"},
      {"/nonexistent/counts.lm",
       {},
       2,
       "digilex: DIGILEX_FREQUENCIES=/nonexistent/counts.lm: No such file or directory; unset "
       "DIGILEX_FREQUENCIES for the default"},
      // The count is of the words in force, those the frequencies know well too: it reads them.
      {"xx_XX",
       {"--count"},
       2,
       "digilex: DIGILEX_FREQUENCIES=xx_XX: no frequencies named xx_XX are installed"},
      {"xx_XX", {"--count", "--only-list-words"}, 0, ""},
      {"xx_XX", {"--frequencies", "none"}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable);
    const testing_support::ScopedVariable variable(kFrequenciesVariable, c.variable);
    std::vector<std::string> arguments = {"--phrases", "--word-list", list};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("2426");
    testing_support::StringWriter out;
    std::ostringstream errors;
    EXPECT_EQ(runCommand(parseCommandLine(arguments), home.path(), -1, out, errors), c.status);
    if (c.errors.empty()) {
      EXPECT_EQ(errors.str(), "");
    } else {
      EXPECT_TRUE(errors.str().starts_with(c.errors)) << errors.str();
      EXPECT_NE(errors.str().find("unset DIGILEX_FREQUENCIES for the default"), std::string::npos)
          << errors.str();
      EXPECT_EQ(out.text(), "");
    }
  }
}

// --help says which frequencies are in force without --frequencies: what the variable names
// when that is there, and none, with the reason, when it names nothing usable (the listings
// refuse such a value), its value shown escaped.
TEST(FrequenciesInForce, HelpSaysTheDefault) {
  const testing_support::TemporaryHome home;
  const std::string mine = (home.path() / "mine.lm").string();
  std::ofstream(mine) << "casa 3\n";
  const struct {
    std::string variable;
    std::string shown;
  } cases[] = {
      {mine, "in force now: " + mine + " (DIGILEX_FREQUENCIES)\n"},
      {"bogus",
       "in force now: none (DIGILEX_FREQUENCIES=bogus: no frequencies named bogus are installed"},
      {home.path().string() + "/missing.lm",
       "in force now: none (DIGILEX_FREQUENCIES=" + home.path().string() +
           "/missing.lm: No such file or directory"},
      {"bo\x1b[7mgus", "in force now: none (DIGILEX_FREQUENCIES=bo\\x1B[7mgus: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable);
    const testing_support::ScopedVariable variable(kFrequenciesVariable, c.variable.c_str());
    const Command help = parseCommandLine(std::vector<std::string>{"--help"});
    testing_support::StringWriter out;
    std::ostringstream errors;
    ASSERT_EQ(runCommand(help, "/nonexistent", -1, out, errors), 0);
    // The help's lines are wrapped at 79 columns: compare with the blanks of the wrap undone.
    std::string unwrapped;
    for (std::size_t at = 0; at < out.text().size(); ++at) {
      const char c2 = out.text()[at];
      if (c2 == '\n' && at + 1 < out.text().size() && out.text()[at + 1] == ' ') {
        unwrapped += ' ';
        while (at + 1 < out.text().size() && out.text()[at + 1] == ' ') ++at;
      } else {
        unwrapped += c2;
      }
    }
    EXPECT_NE(unwrapped.find(c.shown), std::string::npos) << out.text();
    EXPECT_EQ(out.text().find('\x1b'), std::string::npos);
  }
}

// The default's choice of a model for the word list is kept in the cache; a damaged file of
// kept choices is said on standard error, once, and the phrases are those of the same choice.
TEST(FrequenciesInForce, ADamagedKeptChoiceIsSaidAndTheSameModelChosen) {
  const auto installed = words::installedModelNames();
  if (std::find(installed.begin(), installed.end(), "it_IT") == installed.end()) {
    GTEST_SKIP() << "the model it_IT (onboard-data) is not installed";
  }
  const testing_support::TemporaryHome home;
  const std::string list = (home.path() / "list").string();
  std::ofstream(list) << "casa\nmia\ncara\nvino\nmare\nsole\nciao\nbuona\nsera\n";
  const testing_support::ScopedVariable unset(kFrequenciesVariable, nullptr);
  const testing_support::ScopedVariable cache("XDG_CACHE_HOME", home.path().c_str());
  const std::vector<std::string> arguments = {"--phrases", "--verbose", "--word-list", list,
                                              "2272"};
  const auto run = [&](std::string& said) {
    testing_support::StringWriter out;
    std::ostringstream errors;
    EXPECT_EQ(runCommand(parseCommandLine(arguments), "/nonexistent", -1, out, errors), 0);
    said = errors.str();
    return out.text();
  };
  std::string said;
  const std::string first = run(said);
  EXPECT_NE(said.find("the word list's language: it_IT"), std::string::npos) << said;
  const std::filesystem::path kept = home.path() / "digilex" / "lists.choices";
  ASSERT_TRUE(std::filesystem::exists(kept));
  std::string bytes;
  {
    std::ifstream in(kept, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    bytes = std::move(text).str();
  }
  bytes.back() ^= 1;
  std::ofstream(kept, std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_EQ(run(said), first);
  EXPECT_NE(said.find("digilex: " + kept.string() +
                      ": damaged (its checksum does not match): made anew\n"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("the word list's language: it_IT"), std::string::npos) << said;
  EXPECT_EQ(run(said), first);
  EXPECT_EQ(said.find("damaged"), std::string::npos) << said;
}

}  // namespace
}  // namespace digilex::cli
