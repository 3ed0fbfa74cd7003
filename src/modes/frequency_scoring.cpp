#include "modes/frequency_scoring.h"

#include <system_error>
#include <utility>

#include "modes/worker_count.h"
#include "phrases/frequency_sources.h"
#include "phrases/word_frequencies.h"

namespace digilex::words {

namespace {

// The counts as read are let go once the model holds them.
FrequencyModel modelOf(const std::vector<std::string>& sources) {
  std::vector<WordFrequencies> read;
  read.reserve(sources.size());
  for (const std::string& source : sources) {
    read.push_back(readFrequencies(frequencySourceFile(source)));
  }
  return FrequencyModel(read);
}

}  // namespace

FrequencyLoading::FrequencyLoading(std::vector<std::string> sources)
    : sources_(std::move(sources)) {
  if (sources_.empty() || !threadBesideFits()) return;
  try {
    model_ = std::async(std::launch::async, [this] { return modelOf(sources_); });
  } catch (const std::system_error&) {
    // no thread could start: the model is made when the scores are asked for
  }
}

FrequencyLoading::~FrequencyLoading() {
  if (scores_.valid()) scores_.wait();
  if (model_.valid()) model_.wait();
}

void FrequencyLoading::beginScores(const PhraseWords& words) {
  if (sources_.empty() || !model_.valid() || scores_.valid()) return;
  try {
    // The model's thread has ended or ends soon: this one takes over from it.
    scores_ = std::async(std::launch::async, [this, &words] {
      const FrequencyModel model = model_.get();
      return model.scoresFor(words);
    });
  } catch (const std::system_error&) {
    // no thread could start: the scores are made when they are asked for
  }
}

std::optional<PhraseScores> FrequencyLoading::scoresFor(const PhraseWords& words) {
  if (sources_.empty()) return std::nullopt;
  if (scores_.valid()) return scores_.get();
  const FrequencyModel model = model_.valid() ? model_.get() : modelOf(sources_);
  return model.scoresFor(words);
}

}  // namespace digilex::words
