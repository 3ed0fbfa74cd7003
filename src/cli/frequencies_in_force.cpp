/*
 * Settles which word frequencies rank the phrases and how that choice is described to the user.
 * Values given on the command line win over everything; otherwise the value of the variable, a
 * sample of the word list and the places from the environment go to words::defaultFrequencies. The
 * text for the help goes through the same choice, but first checks the variable and turns failures
 * into words instead of passing them on.
 */
#include "cli/frequencies_in_force.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "frequencies/model_languages.h"
#include "text/message.h"
#include "words_file/dos_path.h"
#include "words_file/words_file.h"

namespace digilex::cli {

namespace {

// An empty variable counts as unset: with LC_ALL="" and LANG="it_IT" the result is "it_IT". It is
// never null, but "" when no name has a value.
const char* firstSet(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

}  // namespace

words::DefaultPlaces defaultPlaces() {
  words::DefaultPlaces places;
  // Either variable may be unset, and its null pointer is then handed on as it is.
  places.cache = words::preparedCountsFolder(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
  places.locale = firstSet({"LC_ALL", "LC_MESSAGES", "LANG"});
  return places;
}

FrequenciesChoice frequenciesInForce(const std::vector<std::string>& given, const char* environment,
                                     const words::WordListSample& list,
                                     const words::DefaultPlaces& places) {
  FrequenciesChoice choice;
  // Only a lone "none" leaves the sources empty; next to another value it does not take this
  // branch.
  if (given.size() == 1 && given.front() == words::kNoFrequencies) {
    choice.shown = words::kNoFrequencies;
    choice.why = "--frequencies none";
    return choice;
  }
  if (!given.empty()) {
    choice.sources = given;
    for (const std::string& source : given) {
      // The separator goes before every source but the first: "it_IT" and "./mine.lm" are shown as
      // "it_IT + ./mine.lm".
      choice.shown += choice.shown.empty() ? "" : " + ";
      choice.shown += source;
    }
    choice.why = "--frequencies";
    return choice;
  }
  // Reached only without --frequencies. A words::FrequencyError from here goes to the caller,
  // which defaultFrequenciesShown relies on.
  words::DefaultFrequencies chosen = words::defaultFrequencies(environment, list, places);
  choice.sources = std::move(chosen.sources);
  choice.shown = std::move(chosen.shown);
  choice.why = std::move(chosen.why);
  choice.note = std::move(chosen.note);
  return choice;
}

std::vector<std::string> frequenciesInForce(const std::vector<std::string>& given,
                                            const char* environment) {
  // The empty sample stands for no word list, so its language cannot guide the default here.
  return frequenciesInForce(given, environment, {}, defaultPlaces()).sources;
}

words::WordListSample listSample(const std::optional<std::filesystem::path>& wordList,
                                 const std::filesystem::path& driveC) {
  // A list named by the user comes first, and drive C: is then not looked at.
  if (wordList) return words::WordListSample::ofFile(*wordList, false);
  const words::HostPath file = words::resolveDosPath(words::kWordsFileDosPath, driveC);
  if (file.status != words::HostPath::Status::Found) return {};
  return words::WordListSample::ofFile(file.path, true);
}

// What is wrong with the frequencies DIGILEX_FREQUENCIES names (its value `variable`), told
// before anything is read so that the message can name the variable: no such model installed,
// or no such file.
std::optional<text::Message> frequenciesVariableError(const char* variable) {
  if (variable == nullptr || *variable == '\0') return std::nullopt;
  try {
    const std::filesystem::path file = words::frequencySourceFile(variable);
    std::error_code error;
    // With an error_code, exists returns false on failure instead of throwing a filesystem_error,
    // which the handler below would not catch.
    if (!std::filesystem::exists(file, error)) {
      return text::systemWording(ENOENT)
             << "; unset " << text::Message::own(kFrequenciesVariable)
             << " for the default, or name an installed model or a file";
    }
  } catch (const words::FrequencyError& error) {
    return text::Message(error.message())
           << "; unset " << text::Message::own(kFrequenciesVariable) << " for the default";
  }
  return std::nullopt;
}

std::string defaultFrequenciesShown(const char* environment, const std::filesystem::path& driveC) {
  const bool byDefault = environment == nullptr || *environment == '\0';
  // An error here implies that the variable is set and not empty, so `environment` is not null
  // where the message shows it.
  if (std::optional<text::Message> error = frequenciesVariableError(environment)) {
    // A value that names nothing usable is not in force: the listings refuse it.
    return (text::Message::own(words::kNoFrequencies)
            << " (" << text::Message::own(kFrequenciesVariable) << "=" << text::shown(environment)
            << ": " << *error << ")")
        .text();
  }
  try {
    // The word list is sampled only when the variable is unset or empty; a value that names the
    // frequencies makes its language needless.
    const FrequenciesChoice choice = frequenciesInForce(
        {}, environment, byDefault ? listSample(std::nullopt, driveC) : words::WordListSample(),
        defaultPlaces());
    // (The variable's value and the cache's folder come from outside.)
    return (text::Message() << text::shown(choice.shown) << " (" << text::shown(choice.why) << ")")
        .text();
  } catch (const words::FrequencyError& error) {
    // The help is shown all the same, and says why the default is not known.
    return (text::Message::own(words::kNoFrequencies)
            << " (" << text::Message(error.message()) << ")")
        .text();
  }
}

}  // namespace digilex::cli
