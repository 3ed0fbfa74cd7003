#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "modes/text_writer.h"
#include "phrases/phrase_rules.h"
#include "phrases/phrase_scores.h"
#include "phrases/phrase_words.h"

namespace digilex::words {

// What is printed for each number.
enum class PhraseListing {
  kBest,   // the best `top` phrases, best first
  kAll,    // every phrase, each once
  kCount,  // how many phrases there are
};

// digilex --phrases: the phrases of words that spell each number whole.
struct PhrasesRequest {
  // A plain UTF-8 list, one word a line; none: the words file of "A".
  std::optional<std::filesystem::path> wordList;
  // The name of a shipped keymap, or a keymap file.
  std::string keymap = "e161";
  DigitRule digits = DigitRule::kAny;
  // At most this many digits stand for themselves (those of letterless keys not counted).
  std::optional<std::size_t> maxDigits;
  PhraseListing listing = PhraseListing::kBest;
  std::size_t top = 10;
  // The numbers ranked against each other by their best phrase, the best `top` of them, one
  // line each (kBest only).
  bool rank = false;
  // Each line ends with a TAB and the phrase's score (only with scores).
  bool scores = false;
  // The sources of the words' frequencies, mixed: names of installed models (it_IT) or files (a
  // path with a slash). Empty: none, the phrases ranked by their shape (PhraseOrder::kByShape).
  std::vector<std::string> frequencies;
  // Only the words of the list: none of the words the frequencies know well that it lacks join
  // them (see readWords).
  bool listWordsOnly = false;
  // The scores of the words of the list read, in place of those of `frequencies` when set; none:
  // the phrases are ranked by their shape.
  std::function<std::optional<PhraseScores>(const PhraseWords& words)> scoring;
  // The numbers as given; "-" alone: the numbers of standard input, one a line.
  std::vector<std::string> numbers;
};

// The rule named on the command line ("any", "none", "fallback"), or none.
std::optional<DigitRule> digitRuleNamed(std::string_view name);

// Runs a request: numbers from the request, or from `input` for "-". The default words file is
// the one "A" reads, drive C: being `driveC`. Gives grep's exit status: 0 when a phrase was
// found, 1 when none was, 2 on an error; errors go to `errors` as "digilex: ...".
int runPhrases(const PhrasesRequest& request, const std::filesystem::path& driveC, int input,
               TextWriter& out, std::ostream& errors);

}  // namespace digilex::words
