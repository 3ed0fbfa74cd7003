#pragma once

#include <optional>
#include <string>
#include <vector>

#include "phrases/phrase_scores.h"
#include "phrases/phrase_words.h"

namespace digilex::words {

// The scores of the tokens of phrases over `words` from the word frequencies of `sources`, each
// the name of an installed model (it_IT) or a file (a path with a slash), mixed each scaled to
// the same total; none when `sources` is empty. Throws what the frequency reader throws: a
// FrequencyError ("FILE: line N: ...", or a model name not installed) or a std::system_error
// ("FILE: <the system's wording>").
std::optional<PhraseScores> scoresOfFrequencies(const std::vector<std::string>& sources,
                                                const PhraseWords& words);

}  // namespace digilex::words
