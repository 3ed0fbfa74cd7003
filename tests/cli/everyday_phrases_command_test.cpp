// The command a user types for numbers spelled by everyday phrases, `digilex --phrases
// --word-list LIST NUMBER...`, with the frequencies in force by default (Italian) or named
// (English): its best phrase must be the one meant for most of the phrases. Skipped where the
// word list or the model is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/frequencies_in_force.h"
#include "frequencies/frequency_sources.h"
#include "phrases/digit_index.h"
#include "phrases/keymap.h"
#include "support/case_names.h"
#include "support/everyday_phrases.h"
#include "support/scoped_variable.h"
#include "support/string_writer.h"

namespace digilex::cli {
namespace {

// The number of a phrase, its words' digits apart as a person writes it: "8466 76776"; a run of
// digits stands for itself ("8466 333").
std::string numberOf(const std::string& phrase, const words::Keymap& keymap) {
  std::string number;
  std::istringstream words(phrase);
  for (std::string word; words >> word;) {
    if (!number.empty()) number += ' ';
    const bool digits =
        std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
    number += digits ? word : words::phraseDigitsOf(word, keymap);
  }
  return number;
}

// A phrase as the command prints it: each digit standing for itself a token ("vino 3 3 3").
std::string printedOf(const std::string& phrase) {
  std::string printed;
  std::istringstream words(phrase);
  for (std::string word; words >> word;) {
    const bool digits =
        std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
    for (std::size_t at = 0; at < (digits ? word.size() : 1); ++at) {
      if (!printed.empty()) printed += ' ';
      printed += digits ? word.substr(at, 1) : word;
    }
  }
  return printed;
}

struct Language {
  const char* name;
  const testing_support::EverydayPhrases* phrases;
  // The options that choose the frequencies; none: the default in force.
  std::vector<std::string> frequencies;
};

class EverydayPhrasesCommand : public testing::TestWithParam<Language> {};

TEST_P(EverydayPhrasesCommand, PrintsThePhraseMeantFirst) {
  const Language& language = GetParam();
  const testing_support::EverydayPhrases& phrases = *language.phrases;
  if (!std::filesystem::exists(phrases.wordList)) {
    GTEST_SKIP() << phrases.wordList << " is not installed";
  }
  const auto installed = words::installedModelNames();
  if (std::find(installed.begin(), installed.end(), phrases.model) == installed.end()) {
    GTEST_SKIP() << "the model " << phrases.model << " (onboard-data) is not installed";
  }
  const testing_support::ScopedVariable unset(kFrequenciesVariable, nullptr);
  const words::Keymap keymap = words::Keymap::e161();
  // The numbers in one run, as a user would give them, each answered by its best phrase alone.
  std::vector<std::string> arguments = {"--phrases", "--word-list", phrases.wordList};
  arguments.insert(arguments.end(), language.frequencies.begin(), language.frequencies.end());
  for (const std::string& phrase : phrases.phrases) arguments.push_back(numberOf(phrase, keymap));
  testing_support::StringWriter out;
  std::ostringstream errors;
  ASSERT_EQ(runCommand(parseCommandLine(arguments), "/nonexistent", -1, out, errors), 0)
      << errors.str();
  // Each number's best 10, in the order of the numbers.
  std::vector<std::pair<std::string, std::vector<std::string>>> best;
  std::istringstream lines(out.text());
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(": ");
    ASSERT_NE(colon, std::string::npos) << line;
    const std::string number = line.substr(0, colon);
    if (best.empty() || best.back().first != number)
      best.emplace_back(number, std::vector<std::string>());
    best.back().second.push_back(line.substr(colon + 2));
  }
  ASSERT_EQ(best.size(), phrases.phrases.size()) << out.text();
  std::size_t first = 0;
  std::size_t inBest = 0;
  std::string misses;
  for (std::size_t i = 0; i < best.size(); ++i) {
    const std::string& phrase = phrases.phrases[i];
    const auto& [number, found] = best[i];
    EXPECT_EQ(number, numberOf(phrase, keymap));
    const auto place = std::find(found.begin(), found.end(), printedOf(phrase));
    if (place == found.begin()) {
      ++first;
    } else {
      misses += "  " + phrase + ": " + found.front() +
                (place == found.end() ? " (not in the best 10)"
                                      : " (" + std::to_string(place - found.begin() + 1) + ")") +
                "\n";
    }
    if (place != found.end()) ++inBest;
  }
  std::cout << phrases.name << ": " << first << " of " << phrases.phrases.size() << " first, "
            << inBest << " in the best 10\n"
            << misses;
  EXPECT_GE(first, phrases.leastFirst) << misses;
  EXPECT_GE(inBest, phrases.leastInBest) << misses;
}

INSTANTIATE_TEST_SUITE_P(
    Table, EverydayPhrasesCommand,
    testing::Values(
        Language{"Italian by default", &testing_support::kItalianPhrases, {}},
        Language{"English by name", &testing_support::kEnglishPhrases, {"--frequencies", "en_US"}},
        Language{"English by default", &testing_support::kEnglishDefaultPhrases, {}},
        Language{"Italian words of one letter", &testing_support::kItalianShortWordPhrases, {}},
        Language{"Italian once held out", &testing_support::kItalianOnceHeldOut, {}},
        Language{"English once held out", &testing_support::kEnglishOnceHeldOut, {}},
        Language{"Italian digits once held out", &testing_support::kItalianDigitsOnceHeldOut, {}},
        Language{"English digits once held out", &testing_support::kEnglishDigitsOnceHeldOut, {}},
        Language{"Italian held out", &testing_support::kItalianHeldOut, {}},
        Language{"English held out", &testing_support::kEnglishHeldOut, {}},
        Language{"Italian digits held out", &testing_support::kItalianDigitsHeldOut, {}},
        Language{"English digits held out", &testing_support::kEnglishDigitsHeldOut, {}},
        Language{"Italian held out second", &testing_support::kItalianHeldOutSecond, {}},
        Language{"English held out second", &testing_support::kEnglishHeldOutSecond, {}},
        Language{
            "Italian digits held out second", &testing_support::kItalianDigitsHeldOutSecond, {}},
        Language{
            "English digits held out second", &testing_support::kEnglishDigitsHeldOutSecond, {}}),
    testing_support::CaseName());

}  // namespace
}  // namespace digilex::cli
