#include "modes/phrases_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>

#include "modes/exit_status.h"
#include "modes/input_run.h"
#include "modes/mode_error.h"
#include "modes/number_printer.h"
#include "modes/ordered_output.h"
#include "modes/phrase_words_reading.h"
#include "phrases/digit_index.h"
#include "phrases/keymap.h"

namespace digilex::words {

namespace {

// Prints the phrases of the request's numbers, in their order, those of standard input after
// the numbers before the "-".
Outcome printNumbers(const DigitIndex& index, const PhrasesRequest& request, int input,
                     OrderedOutput& output, std::ostream& errors) {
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
  return outcome;
}

// The word list may not be standard input (its path, /dev/stdin, /proc/self/fd/0, or any other
// name of the same file) when standard input holds the numbers: the words would take them.
void refuseTheInputAsWordList(const PhrasesRequest& request, int input) {
  if (!request.wordList ||
      std::find(request.numbers.begin(), request.numbers.end(), "-") == request.numbers.end()) {
    return;
  }
  struct stat list {};
  struct stat numbers {};
  if (::stat(request.wordList->c_str(), &list) != 0 || ::fstat(input, &numbers) != 0) return;
  if (list.st_dev == numbers.st_dev && list.st_ino == numbers.st_ino) {
    throw ModeError(request.wordList->string(),
                    "is standard input, which holds the numbers (-): the word list must be "
                    "another file");
  }
}

}  // namespace

std::optional<DigitRule> digitRuleNamed(std::string_view name) {
  if (name == "any") return DigitRule::kAny;
  if (name == "none") return DigitRule::kNone;
  if (name == "fallback") return DigitRule::kFallback;
  return std::nullopt;
}

int runPhrases(const PhrasesRequest& request, const std::filesystem::path& driveC, int input,
               TextWriter& out, std::ostream& errors) {
  try {
    refuseTheInputAsWordList(request, input);
    const Keymap keymap = loadKeymap(request.keymap);
    const DigitIndex index(readWords(request, keymap, driveC, errors), keymap);
    OrderedOutput output(out, errors);
    const Outcome outcome = printNumbers(index, request, input, output, errors);
    output.flush();
    if (outcome.error || output.failed()) return kStatusError;
    return outcome.found ? kStatusFound : kStatusNothingFound;
  } catch (...) {
    return reportFailure(std::current_exception(), errors);
  }
}

}  // namespace digilex::words
