#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "phrases/word_frequencies.h"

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

// The counts of each source named (as frequencySourceFile finds them), in order. Throws
// FrequencyError or std::system_error (see readFrequencies).
std::vector<WordFrequencies> readFrequencySources(
    const std::vector<std::string>& namesOrPaths,
    const std::filesystem::path& folder = kInstalledModelsFolder);

// The name that means no frequencies at all.
inline constexpr std::string_view kNoFrequencies = "none";

// The frequencies used when none are asked for: what `environment` (the value of
// DIGILEX_FREQUENCIES, or null when it is not set) names when it is set and not empty, else
// it_IT when it is installed in `folder`. Gives the name or path, or nothing for none (also when
// the variable says "none"). Throws FrequencyError when the folder cannot be read.
std::optional<std::string> defaultFrequencySource(
    const char* environment, const std::filesystem::path& folder = kInstalledModelsFolder);

}  // namespace digilex::words
