#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frequencies/installed_texts.h"
#include "frequencies/model_languages.h"
#include "frequencies/word_frequencies.h"

namespace digilex::words {

// Where the language models of Debian's package onboard-data are installed, one NAME.lm a
// language (it_IT.lm, en_US.lm, ...).
inline constexpr std::string_view kInstalledModelsFolder = "/usr/share/onboard/models";
inline constexpr std::string_view kModelsPackage = "onboard-data";

// The names of the models installed in `folder` (it_IT for it_IT.lm), in byte order; none when
// the folder is missing. Throws FrequencyError ("FOLDER: <the system's wording>") when it is
// there but cannot be read.
std::vector<std::string> installedModelNames(
    const std::filesystem::path& folder = kInstalledModelsFolder);

// The file a source of frequencies names: anything with a slash is a path, taken as it is;
// another text is the name of an installed model, `folder`/NAME.lm. Throws FrequencyError when
// no such model is installed, its message listing those that are and naming the package that
// brings them, or, when a file of that name is in the current folder, naming it as ./NAME.
std::filesystem::path frequencySourceFile(
    std::string_view nameOrPath, const std::filesystem::path& folder = kInstalledModelsFolder);

// The counts of each source named (as frequencySourceFile finds them), in order. An installed
// model is completed by the short words of its language that none of the sources counts (see
// short_words.h): it_IT holds no word of one letter. Throws FrequencyError or std::system_error
// (see readFrequencies).
std::vector<WordFrequencies> readFrequencySources(
    const std::vector<std::string>& namesOrPaths,
    const std::filesystem::path& folder = kInstalledModelsFolder);

// The name that means no frequencies at all.
inline constexpr std::string_view kNoFrequencies = "none";

// Where the default frequencies are looked for.
struct DefaultPlaces {
  std::filesystem::path models = std::filesystem::path(kInstalledModelsFolder);
  // The folder of the prepared counts and the models' words (see installed_texts.h); none:
  // nothing is kept, and the default goes without prepared counts.
  std::optional<std::filesystem::path> cache;
  TextFolders texts;
  // The locale's name ("en_US.UTF-8"), which chooses among models that know as many words.
  std::string locale;
};

// The frequencies used when none are asked for, with what --help and --verbose say of them.
struct DefaultFrequencies {
  std::vector<std::string> sources;  // names or paths, mixed; empty: none
  std::string shown;                 // "it_IT + fortunes-it", "none"
  std::string why;                   // where they come from
  std::string note;                  // what was amiss on the way, said on standard error
};

// The default: what `environment` (the value of DIGILEX_FREQUENCIES, or null when it is not set)
// names when it is set and not empty ("none": none); else the installed model of the word list's
// language, the one that knows the most of the words sampled from `list` (see modelOfList, which
// keeps the choice for a list file in the cache; it_IT when no word is sampled), mixed with the
// counts prepared from the texts installed in that language (see installed_texts.h) when there
// are any.
DefaultFrequencies defaultFrequencies(const char* environment, const WordListSample& list,
                                      const DefaultPlaces& places = {});

}  // namespace digilex::words
