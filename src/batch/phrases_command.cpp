#include "batch/phrases_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>

#include "batch/input_run.h"
#include "batch/number_printer.h"
#include "batch/number_ranking.h"
#include "batch/ordered_output.h"
#include "batch/phrase_words_reading.h"
#include "modes/exit_status.h"
#include "modes/frequency_scoring.h"
#include "modes/heap_policy.h"
#include "modes/mode_error.h"
#include "modes/words_file_hints.h"
#include "modes/worker_count.h"
#include "phrases/digit_index.h"
#include "phrases/keymap.h"

namespace digilex::words {

namespace {

// Prints the phrases of the request's numbers, in their order, those of standard input after
// the numbers before the "-".
Outcome printNumbers(const DigitIndex& index, const PhrasesRequest& request,
                     const PhraseScores* scores, NumberRanking* ranking, int input,
                     OrderedOutput& output, std::ostream& errors) {
  Outcome outcome;
  Turn turn = 0;
  for (const std::string& number : request.numbers) {
    if (output.stopped()) break;
    if (number == "-") {
      // The batches of standard input take their turns after those before.
      InputRun run(index, request, scores, ranking, output);
      outcome.add(run.run(input, errors, turn));
      continue;
    }
    NumberPrinter printer(index, request, scores, ranking);
    std::string text;
    Notes notes;
    const auto drain = [&] { return output.write(turn, text, notes); };
    if (printer.print(number, false, Origin{0, turn}, text, notes, outcome, drain)) {
      output.finish(BatchEnd{turn, turn + 1, 0, false}, text, notes);
    }
    ++turn;
  }
  return outcome;
}

ModeError noScores() {
  return ModeError(text::Message("--scores: the phrases have no scores without word frequencies"));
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
    throw ModeError(request.wordList->native(),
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
  // Ended by a signal, the output ends at a line.
  const WholeLineEndings endings;
  handLargeBlocksBack();
  try {
    // No frequencies in force (none asked for, or none installed): said before any file is read.
    if (request.scores && !request.scoring && request.frequencies.empty()) throw noScores();
    refuseTheInputAsWordList(request, input);
    const Keymap keymap = loadKeymap(request.keymap);
    // Only a ranking asks for the scores: every phrase and the count are listed unranked. The
    // frequencies are read while the list is read, and the scores made while its index is. The
    // words the frequencies know well join the list's in every listing, so that the count and
    // every phrase are those of the words the best phrases are chosen from.
    const bool ranked = request.rank || request.listing == PhraseListing::kBest;
    const bool joining = !request.listWordsOnly && !request.scoring;
    FrequencyLoading frequencies(
        (ranked || joining) && !request.scoring ? request.frequencies : std::vector<std::string>(),
        joining);
    WordsToJoin join;
    if (joining) join = [&] { return frequencies.wellKnownWords(); };
    std::optional<WordsFileRead> wordsFile;
    // The set-up's threads, started when a pass of it is long enough to share out, and gone
    // before the batch's workers start.
    std::optional<SideBySide> setUp(std::in_place, std::max(workersToUse(), 1u));
    PhraseWords listed = readWords(request, keymap, driveC, errors, join, &wordsFile, &*setUp);
    if (!ranked) frequencies.release();
    IndexMaking making;
    making.side = &*setUp;
    const DigitIndex index(
        std::move(listed), keymap,
        [&](const PhraseWords& words) { frequencies.beginScores(words); }, making);
    setUp.reset();
    // What the set-up's threads freed stays in their pools of memory, unused by the batch:
    // given back to the system.
    handFreedMemoryBack();
    const PhraseWords& words = index.words();
    std::optional<PhraseScores> scores;
    if (ranked) scores = request.scoring ? request.scoring(words) : frequencies.scoresFor(words);
    if (request.scores && !scores) throw noScores();
    const PhraseScores* scoresOfWords = scores ? &*scores : nullptr;
    std::optional<NumberRanking> ranking;
    if (request.rank) {
      ranking.emplace(scores ? PhraseOrder::kByScore : PhraseOrder::kByShape, request.top);
    }
    // Set up: the output's buffers are kept for reuse from here on.
    reuseBlocksUpTo(4 * kPendingOutput);
    OrderedOutput output(out, errors);
    Outcome outcome = printNumbers(index, request, scoresOfWords, ranking ? &*ranking : nullptr,
                                   input, output, errors);
    if (ranking && !output.stopped()) {
      std::string text = ranking->lines(request.scores);
      Notes notes;
      const Turn turn = output.turnAfterAll();
      output.finish(BatchEnd{turn, turn + 1, 0, false}, text, notes);
    }
    output.flush();
    // What the words file of "A" gave when it is not one as meant, as --list tells it.
    if (wordsFile && !output.stopped()) {
      if (const std::optional<std::string> hint =
              wordsFileHint(wordsFile->sample, wordsFile->items, outcome.found)) {
        reportError(ModeError(wordsFile->path.native(), text::Message::own(*hint)), errors);
      }
    }
    if (outcome.error || output.failed()) return kStatusError;
    return outcome.found ? kStatusFound : kStatusNothingFound;
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    const int status = reportFailure(failure, errors);
    if (!request.wordList && isMissingWordsFile(failure)) {
      reportError(
          ModeError(text::Message::own(missingWordsFileHint("a word list with --word-list=FILE"))),
          errors);
    }
    return status;
  }
}

}  // namespace digilex::words
