/*
 * Turns names and paths into files of word counts, and picks the sources used when none are asked
 * for. defaultFrequencies gives a list that mixes model names and paths, and readFrequencySources
 * takes such a list, finds each file through frequencySourceFile and reads it. The slash rule ties
 * them together: a source without one is an installed model and gets its language's short words, a
 * source with one is read as it stands. Nothing is kept between calls, so the models' folder is
 * listed anew for each name looked up.
 */
#include "frequencies/frequency_sources.h"

#include <algorithm>
#include <system_error>

#include "frequencies/model_languages.h"
#include "frequencies/short_words.h"
#include "frequencies/word_frequencies.h"
#include "text/message.h"

namespace digilex::words {

namespace {

// With its dot, as path::extension() gives it and as a file's name is put together from a model's.
constexpr std::string_view kModelExtension = ".lm";

}  // namespace

std::vector<std::string> installedModelNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // The error_code forms end the loop on a failure instead of throwing, so that the kind of
  // failure can be judged below.
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::filesystem::path& file = entry->path();
    // Only the last extension counts: it_IT.lm gives it_IT, while it_IT.lm.bak is passed over.
    if (file.extension() != kModelExtension || file.stem().empty()) continue;
    // Kept apart from `error`: an entry whose type cannot be read is skipped and does not end the
    // listing. A link to a regular file counts as one.
    std::error_code typeError;
    if (!entry->is_regular_file(typeError)) continue;
    names.push_back(file.stem().string());
  }
  // No folder: nothing is installed. Any other failure is the folder's own (too many files
  // open, no permission), not the models' absence.
  if (error && error != std::errc::no_such_file_or_directory) {
    throw FrequencyError(text::fileError(folder.native(), error.value()));
  }
  // A folder is listed in no set order, and the callers search these names with binary_search.
  std::sort(names.begin(), names.end());
  return names;
}

std::filesystem::path frequencySourceFile(std::string_view nameOrPath,
                                          const std::filesystem::path& folder) {
  if (nameOrPath.find('/') != std::string_view::npos) return std::filesystem::path(nameOrPath);
  const std::vector<std::string> installed = installedModelNames(folder);
  // The whole name must match, byte for byte: neither it nor it_IT.lm finds it_IT.
  if (std::binary_search(installed.begin(), installed.end(), nameOrPath)) {
    return folder / (std::string(nameOrPath) + std::string(kModelExtension));
  }
  text::Message message = text::Message("no frequencies named ")
                          << text::shown(nameOrPath) << " are installed";
  // A failure here counts as no such file: it only changes the message's wording.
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

std::vector<WordFrequencies> readFrequencySources(const std::vector<std::string>& namesOrPaths,
                                                  const std::filesystem::path& folder) {
  std::vector<WordFrequencies> sources;
  sources.reserve(namesOrPaths.size());
  for (const std::string& source : namesOrPaths) {
    sources.push_back(readFrequencies(frequencySourceFile(source, folder)));
  }
  // A second pass, since every source must be read before it is known which short words none of
  // them counts. Both lists share their indices.
  for (std::size_t at = 0; at < sources.size(); ++at) {
    const std::string_view name = namesOrPaths[at];
    if (name.find('/') == std::string_view::npos) {
      addShortWords(sources, at, languageOfModel(name));
    }
  }
  return sources;
}

DefaultFrequencies defaultFrequencies(const char* environment, const WordListSample& list,
                                      const DefaultPlaces& places) {
  DefaultFrequencies chosen;
  if (environment != nullptr && *environment != '\0') {
    chosen.why = "DIGILEX_FREQUENCIES";
    if (environment == kNoFrequencies) {
      chosen.shown = kNoFrequencies;
      return chosen;
    }
    // The value is one source, taken whole and not looked up here: a wrong name fails only when
    // the sources are read.
    chosen.sources.emplace_back(environment);
    chosen.shown = environment;
    return chosen;
  }
  constexpr std::string_view kItalian = "it_IT";
  std::string model;
  const std::optional<ModelChoice> choice =
      modelOfList(list, places.models, places.cache, places.locale, chosen.note);
  // No choice and a choice with an empty name differ: the first still falls back on it_IT, the
  // second ends with no frequencies.
  if (!choice) {
    const std::vector<std::string> installed = installedModelNames(places.models);
    if (std::binary_search(installed.begin(), installed.end(), kItalian)) {
      model = kItalian;
      chosen.why = "installed; no word list to choose by";
    } else {
      chosen.shown = kNoFrequencies;
      chosen.why = "it_IT is not installed";
      return chosen;
    }
  } else {
    if (choice->name.empty()) {
      chosen.shown = kNoFrequencies;
      chosen.why = "no model is installed in " + places.models.string();
      return chosen;
    }
    model = choice->name;
    chosen.why = "the word list's language: " + model + " knows " + std::to_string(choice->known) +
                 " of " + std::to_string(choice->sampled) + " words sampled from it";
    if (!choice->runnerUp.empty()) {
      chosen.why += ", " + choice->runnerUp + " " + std::to_string(choice->runnerUpKnown);
    }
  }
  chosen.sources.push_back(model);
  chosen.shown = model;
  const std::string_view language = languageOfModel(model);
  if (places.cache) {
    // Without prepared counts the model stands alone.
    if (const auto prepared = preparedCounts(language, *places.cache, places.texts)) {
      chosen.sources.push_back(prepared->string());
      std::string packages;
      for (const std::string_view package : textPackagesOf(language)) {
        packages += packages.empty() ? "" : ", ";
        packages += package;
      }
      chosen.shown += " + the texts of " + packages + " (" + prepared->string() + ")";
    }
  }
  return chosen;
}

}  // namespace digilex::words
