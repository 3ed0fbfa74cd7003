// Stands in for the phrases mode until it is built: the command line takes its options, and the
// mode says it is not there yet.

#include "words/phrases_command.h"

namespace digilex::words {

std::optional<DigitRule> digitRuleNamed(std::string_view name) {
  if (name == "any") return DigitRule::kAny;
  if (name == "none") return DigitRule::kNone;
  if (name == "fallback") return DigitRule::kFallback;
  return std::nullopt;
}

int runPhrases(const PhrasesRequest& /*request*/, const std::filesystem::path& /*driveC*/,
               int /*input*/, TextWriter& /*out*/, std::ostream& errors) {
  errors << "digilex: --phrases: not built yet\n";
  return 2;
}

}  // namespace digilex::words
