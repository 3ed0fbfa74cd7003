#include "cli/frequencies_in_force.h"

#include <optional>

#include "phrases/frequency_sources.h"

namespace digilex::cli {

std::vector<std::string> frequenciesInForce(const std::vector<std::string>& given,
                                            const char* environment) {
  if (given.size() == 1 && given.front() == words::kNoFrequencies) return {};
  if (!given.empty()) return given;
  const std::optional<std::string> source = words::defaultFrequencySource(environment);
  if (!source) return {};
  return {*source};
}

std::string defaultFrequenciesShown(const char* environment) {
  std::optional<std::string> source;
  try {
    source = words::defaultFrequencySource(environment);
  } catch (const words::FrequencyError& error) {
    // The help is shown all the same, and says why the default is not known.
    return std::string(words::kNoFrequencies) + " (" + error.what() + ")";
  }
  const bool fromEnvironment = environment != nullptr && *environment != '\0';
  std::string shown = source ? *source : std::string(words::kNoFrequencies);
  if (fromEnvironment) return shown + " (" + kFrequenciesVariable + ")";
  return shown + (source ? " (installed)" : " (it_IT is not installed)");
}

}  // namespace digilex::cli
