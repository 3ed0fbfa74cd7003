#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frequencies/frequency_sources.h"
#include "frequencies/model_languages.h"
#include "text/message.h"

namespace digilex::cli {

// The variable that names the frequencies --phrases ranks by when --frequencies is not given.
inline constexpr const char* kFrequenciesVariable = "DIGILEX_FREQUENCIES";

// Where the default frequencies are looked for, from the environment: the installed models, the
// cache of prepared counts ($XDG_CACHE_HOME/digilex, else ~/.cache/digilex) and the locale
// (LC_ALL, else LC_MESSAGES, else LANG).
words::DefaultPlaces defaultPlaces();

// The frequencies --phrases ranks by, and what --help and --verbose say of them.
struct FrequenciesChoice {
  std::vector<std::string> sources;  // empty: none
  std::string shown;                 // "it_IT + the texts of fortunes-it (...)", "none"
  std::string why;                   // "given", "DIGILEX_FREQUENCIES", the list's language...
  std::string note;                  // what was amiss on the way (a damaged file of the cache)
};

// Those given (`given`, the values of --frequencies; "none" alone gives none), or else the
// default (see words::defaultFrequencies): what `environment` (the value of
// DIGILEX_FREQUENCIES, null when unset) names, or the installed model of the language of the
// word list `list`, with the counts of the installed texts of that language.
FrequenciesChoice frequenciesInForce(const std::vector<std::string>& given, const char* environment,
                                     const words::WordListSample& list,
                                     const words::DefaultPlaces& places);

// The same without a sample of the word list, the places from the environment: the sources.
std::vector<std::string> frequenciesInForce(const std::vector<std::string>& given,
                                            const char* environment);

// The word list of a request, whose language the default follows: `wordList`, or the words file
// of "A" (drive C: being `driveC`); no list when that is not found.
words::WordListSample listSample(const std::optional<std::filesystem::path>& wordList,
                                 const std::filesystem::path& driveC);

// What is wrong with the frequencies DIGILEX_FREQUENCIES names (its value `variable`, null when
// unset), told before anything is read so that the message can name the variable: no such model
// installed, or no such file. None when it is unset or names something that is there.
std::optional<text::Message> frequenciesVariableError(const char* variable);

// The default sources for the words file of "A" (drive C: being `driveC`) as --help says them,
// after where they come from: "./mine.lm (DIGILEX_FREQUENCIES)", "it_IT + the texts of
// fortunes-it (...) (the word list's language: ...)", "none (it_IT is not installed)".
std::string defaultFrequenciesShown(const char* environment, const std::filesystem::path& driveC);

}  // namespace digilex::cli
