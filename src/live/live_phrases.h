#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/phrases_command.h"
#include "phrases/digit_index.h"
#include "phrases/fixed_score.h"
#include "phrases/phrase_rules.h"
#include "phrases/phrase_scores.h"

namespace digilex::live {

// One choice of Ctrl+F: the sources of frequencies mixed (none: the phrases ranked by their
// shape), and how the status line names it.
struct FrequencyChoice {
  std::vector<std::string> sources;
  std::string name;
  friend bool operator==(const FrequencyChoice&, const FrequencyChoice&) = default;
};

// The choices of Ctrl+F, the one in force first: `inForce` (the sources given or the default),
// then none, then each source given on its own when more than one was given mixed.
std::vector<FrequencyChoice> frequencyChoices(const std::vector<std::string>& inForce,
                                              const std::vector<std::string>& given);

// What the view asks for: the best phrases of a number and its count.
struct Question {
  std::string digits;  // the number's digits only
  words::DigitRule rule = words::DigitRule::kAny;
  std::optional<std::size_t> maxDigits;
  std::size_t choice = 0;  // of the frequency choices
  std::size_t wanted = 0;  // the best this many
  friend bool operator==(const Question&, const Question&) = default;
};

// One phrase found: its text, its tokens (the blanks between them dropped) with those that are
// digits standing for themselves marked, and what it is ranked by.
struct FoundPhrase {
  std::string text;
  std::vector<bool> digitTokens;  // by token
  words::Score score;             // with frequencies: the log10 of its probability
  int words = 0;                  // the tokens that are words
  int longest = 0;                // the longest word, in digits
};

// The answer to a question: the phrases best first (fewer than wanted: there are no more),
// and the count of all of them in decimal.
struct Answer {
  Question question;
  std::vector<FoundPhrase> phrases;
  std::string count;
  bool byScore = false;
  bool cancelled = false;  // stopped by a newer question: the phrases are only a beginning
};

// The word list and its index, with the scores of each frequency choice: everything loaded
// before the view opens, so that a search is all a key costs.
class LivePhrases {
 public:
  // Reads the words of `request` (its word list, or the words file of "A" of drive C:
  // `driveC`) and the frequencies of each choice; throws what the batch's readers throw.
  // Messages about the list (lines that are not UTF-8) go to `errors`.
  LivePhrases(const words::PhrasesRequest& request, std::vector<FrequencyChoice> choices,
              const std::filesystem::path& driveC, std::ostream& errors);

  const std::vector<FrequencyChoice>& choices() const { return choices_; }
  const words::Keymap& keymap() const { return index_->keymap(); }
  std::size_t wordCount() const { return index_->size(); }

  // Answers `question`; `cancelled` is asked between phrases and gives true to stop.
  Answer answer(const Question& question, const std::function<bool()>& cancelled) const;

 private:
  std::unique_ptr<words::DigitIndex> index_;
  std::vector<FrequencyChoice> choices_;
  std::vector<std::optional<words::PhraseScores>> scores_;  // by choice
};

}  // namespace digilex::live
