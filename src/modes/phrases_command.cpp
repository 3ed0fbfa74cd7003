#include "modes/phrases_command.h"

#include <string>
#include <utility>

#include "modes/input_run.h"
#include "modes/number_printer.h"
#include "modes/ordered_output.h"
#include "modes/phrase_words_reading.h"
#include "phrases/digit_index.h"
#include "phrases/keymap.h"

namespace digilex::words {

namespace {

constexpr int kFound = 0;
constexpr int kNothingFound = 1;
constexpr int kError = 2;

}  // namespace

std::optional<DigitRule> digitRuleNamed(std::string_view name) {
  if (name == "any") return DigitRule::kAny;
  if (name == "none") return DigitRule::kNone;
  if (name == "fallback") return DigitRule::kFallback;
  return std::nullopt;
}

int runPhrases(const PhrasesRequest& request, const std::filesystem::path& driveC, int input,
               TextWriter& out, std::ostream& errors) {
  std::optional<Keymap> keymap;
  try {
    keymap = loadKeymap(request.keymap);
  } catch (const KeymapError& error) {
    errors << "digilex: " << error.what() << "\n";
    return kError;
  }
  std::optional<PhraseWords> words = readWords(request, *keymap, driveC, errors);
  if (!words) return kError;
  const DigitIndex index(std::move(*words), *keymap);

  OrderedOutput output(out, errors);
  Outcome outcome;
  std::size_t batch = 0;
  for (const std::string& number : request.numbers) {
    if (output.stopped()) break;
    if (number == "-") {
      // The batches of standard input take their turns after those before.
      InputRun run(index, request, output);
      outcome.add(run.run(input, errors, batch));
      continue;
    }
    NumberPrinter printer(index, request);
    std::string text;
    std::string messages;
    const auto drain = [&] { return output.write(batch, text, messages); };
    if (printer.print(number, false, Origin{}, text, messages, outcome, drain)) {
      output.write(batch, text, messages);
    }
    output.endTurn(batch);
    ++batch;
  }
  output.flush();
  if (outcome.error || output.failed()) return kError;
  return outcome.found ? kFound : kNothingFound;
}

}  // namespace digilex::words
