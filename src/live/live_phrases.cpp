/*
 * Finds the phrases for a typed number and reports them with their count. The constructor loads
 * everything once: one word index, then for each choice of frequency sources the scores of that
 * index's words, kept at the choice's own position. Each question then runs its own search over
 * the shared index with the scores it picks, and the caller's callback can end it early.
 */
#include "live/live_phrases.h"

#include <algorithm>
#include <utility>

#include "batch/phrase_words_reading.h"
#include "modes/frequency_scoring.h"
#include "phrases/keymap.h"
#include "phrases/phrase_search.h"

namespace digilex::live {

namespace {

std::string joined(const std::vector<std::string>& sources) {
  std::string name;
  for (const std::string& source : sources) {
    if (!name.empty()) name += '+';
    name += source;
  }
  return name.empty() ? std::string("none") : name;
}

// The phrase's tokens: which are digits standing for themselves (a token of one digit; no word
// of a list is a digit).
std::vector<bool> digitTokensOf(std::string_view text) {
  std::vector<bool> tokens;
  std::size_t from = 0;
  // The <= lets an empty text give one token, which is no digit. After the last token, from is
  // size + 1 and the loop ends. "ciao 7 casa" gives false, true, false.
  while (from <= text.size()) {
    std::size_t end = text.find(' ', from);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view token = text.substr(from, end - from);
    tokens.push_back(token.size() == 1 && token[0] >= '0' && token[0] <= '9');
    from = end + 1;
  }
  return tokens;
}

}  // namespace

std::vector<FrequencyChoice> frequencyChoices(const std::vector<std::string>& inForce,
                                              const std::vector<std::string>& given) {
  std::vector<FrequencyChoice> choices;
  const auto add = [&](std::vector<std::string> sources) {
    FrequencyChoice choice{sources, joined(sources)};
    if (std::find(choices.begin(), choices.end(), choice) == choices.end()) {
      choices.push_back(std::move(choice));
    }
  };
  // With a and b both in force and given, the choices are a+b, none, a and b. With nothing in
  // force the second add finds its equal and adds nothing.
  add(inForce);
  add({});
  if (given.size() > 1) {
    for (const std::string& source : given) add({source});
  }
  return choices;
}

LivePhrases::LivePhrases(const words::PhrasesRequest& request, std::vector<FrequencyChoice> choices,
                         const std::filesystem::path& driveC, std::ostream& errors)
    : choices_(std::move(choices)) {
  words::PhrasesRequest reading = request;
  reading.numbers = {"-"};  // any number may be typed: every word of the list is kept
  const words::Keymap keymap = words::loadKeymap(request.keymap);
  index_ = std::make_unique<words::DigitIndex>(words::readWords(reading, keymap, driveC, errors),
                                               keymap);
  // The scores are made for the words as the index holds them, so the index must be built first.
  for (const FrequencyChoice& choice : choices_) {
    words::FrequencyLoading loading(choice.sources);
    scores_.push_back(loading.scoresFor(index_->words()));
  }
}

Answer LivePhrases::answer(const Question& question, const std::function<bool()>& cancelled) const {
  Answer answer;
  answer.question = question;
  // A choice past the end becomes the last one. At least one choice must exist, as size() - 1
  // would wrap at 0.
  const std::size_t choice = std::min(question.choice, scores_.size() - 1);
  const words::PhraseScores* scores = scores_[choice] ? &*scores_[choice] : nullptr;
  words::PhraseSearch search(*index_, words::PhraseRules{question.rule, question.maxDigits},
                             scores);
  answer.byScore = search.order() == words::PhraseOrder::kByScore;
  search.setNumber(question.digits);
  if (question.digits.empty()) {
    answer.count.push_back('0');
    return answer;
  }
  answer.count = search.count().decimal();
  if (cancelled()) {
    answer.cancelled = true;
    return answer;
  }
  // Once set, answer.cancelled stays set, so the search is told to stop even if the callback later
  // gives false.
  search.setInterrupt([&] {
    if (cancelled()) answer.cancelled = true;
    return answer.cancelled;
  });
  search.forEachBest(question.wanted, [&](std::string_view text, const words::PhraseRank& rank) {
    FoundPhrase found;
    found.text = std::string(text);
    found.digitTokens = digitTokensOf(text);
    found.score = rank.score;
    found.words =
        static_cast<int>(std::count(found.digitTokens.begin(), found.digitTokens.end(), false));
    found.longest = rank.longest;
    answer.phrases.push_back(std::move(found));
    // Looked at after the push, so the phrase in hand is kept in a cancelled answer.
    if (cancelled()) answer.cancelled = true;
    return !answer.cancelled;
  });
  return answer;
}

}  // namespace digilex::live
