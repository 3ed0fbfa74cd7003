#include "modes/frequency_scoring.h"

#include "phrases/frequency_model.h"
#include "phrases/frequency_sources.h"
#include "phrases/word_frequencies.h"

namespace digilex::words {

std::optional<PhraseScores> scoresOfFrequencies(const std::vector<std::string>& sources,
                                                const PhraseWords& words) {
  if (sources.empty()) return std::nullopt;
  // The counts as read are let go once the model holds them, before the scores are made.
  const FrequencyModel model = [&] {
    std::vector<WordFrequencies> read;
    read.reserve(sources.size());
    for (const std::string& source : sources) {
      read.push_back(readFrequencies(frequencySourceFile(source)));
    }
    return FrequencyModel(read);
  }();
  return model.scoresFor(words);
}

}  // namespace digilex::words
