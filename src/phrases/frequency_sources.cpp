/*
 * Turns the names or paths of frequency sources into files and reads their counts. Looking up a
 * name and choosing the default both list the folder afresh through installedModelNames, so they
 * go by the same rules and fail alike when it cannot be read. A path with a slash passes through
 * without a listing or a check that it exists.
 */
#include "phrases/frequency_sources.h"

#include <algorithm>
#include <system_error>

#include "phrases/word_frequencies.h"
#include "text/message.h"

namespace digilex::words {

namespace {

constexpr std::string_view kModelExtension = ".lm";

}  // namespace

std::vector<std::string> installedModelNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // Errors land in the error code instead of being thrown, both on opening and on each step, so
  // the loop stops at the first one and the check below decides what it means.
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::filesystem::path& file = entry->path();
    if (file.extension() != kModelExtension || file.stem().empty()) continue;
    // Kept apart from the listing's error, so that an entry whose type cannot be read is passed
    // over and the listing goes on.
    std::error_code typeError;
    if (!entry->is_regular_file(typeError)) continue;
    names.push_back(file.stem().string());
  }
  // No folder: nothing is installed. Any other failure is the folder's own (too many files
  // open, no permission), not the models' absence.
  if (error && error != std::errc::no_such_file_or_directory) {
    throw FrequencyError(text::fileError(folder.native(), error.value()));
  }
  // Folders list their files in no set order, and the binary searches in this file need a sorted
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

std::filesystem::path frequencySourceFile(std::string_view nameOrPath,
                                          const std::filesystem::path& folder) {
  if (nameOrPath.find('/') != std::string_view::npos) return std::filesystem::path(nameOrPath);
  const std::vector<std::string> installed = installedModelNames(folder);
  if (std::binary_search(installed.begin(), installed.end(), nameOrPath)) {
    return folder / (std::string(nameOrPath) + std::string(kModelExtension));
  }
  text::Message message = text::Message("no frequencies named ")
                          << text::shown(nameOrPath) << " are installed";
  // This look at the current folder only shapes the message; a failure of it counts as no such
  // file, and the throw below happens either way.
  std::error_code error;
  if (std::filesystem::is_regular_file(std::filesystem::path(nameOrPath), error)) {
    // The file of that name here is the one meant, as a keymap's: a path names it.
    message << "; ./" << text::shown(nameOrPath)
            << " names the file of that name here (a file is named by a path with a slash)";
  } else if (installed.empty()) {
    message << " (the package " << text::Message::own(kModelsPackage) << " installs models in "
            << text::shown(folder.native()) << "); a file is named by a path with a slash, as ./"
            << text::shown(nameOrPath);
  } else {
    message << "; installed in " << text::shown(folder.native()) << " (the package "
            << text::Message::own(kModelsPackage) << "):";
    for (const std::string& name : installed) message << " " << text::shown(name);
  }
  throw FrequencyError(message);
}

// The first source that fails ends the reading with its exception, so a partial list is not
// returned. A source named twice is read twice.
std::vector<WordFrequencies> readFrequencySources(const std::vector<std::string>& namesOrPaths,
                                                  const std::filesystem::path& folder) {
  std::vector<WordFrequencies> sources;
  sources.reserve(namesOrPaths.size());
  for (const std::string& source : namesOrPaths) {
    sources.push_back(readFrequencies(frequencySourceFile(source, folder)));
  }
  return sources;
}

std::optional<std::string> defaultFrequencySource(const char* environment,
                                                  const std::filesystem::path& folder) {
  if (environment != nullptr && *environment != '\0') {
    // The constant is a string_view, so this compares the text and not the pointers.
    if (environment == kNoFrequencies) return std::nullopt;
    // Not looked up here: a wrong name comes to light in frequencySourceFile.
    return std::string(environment);
  }
  constexpr std::string_view kDefaultModel = "it_IT";
  const std::vector<std::string> installed = installedModelNames(folder);
  if (std::binary_search(installed.begin(), installed.end(), kDefaultModel)) {
    return std::string(kDefaultModel);
  }
  return std::nullopt;
}

}  // namespace digilex::words
