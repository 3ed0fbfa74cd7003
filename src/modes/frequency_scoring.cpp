#include "modes/frequency_scoring.h"

#include <future>
#include <system_error>
#include <thread>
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
    // The thread owns what it reads, so that it can be left to itself (see the destructor).
    std::packaged_task<FrequencyModel()> task([sources = sources_] { return modelOf(sources); });
    std::future<FrequencyModel> model = task.get_future();
    std::thread(std::move(task)).detach();
    model_ = std::move(model);
  } catch (const std::system_error&) {
    // no thread could start: the model is made when the scores are asked for
  }
}

// A reading not yet taken is left to end by itself, unwaited for: the command has failed
// otherwise (the word list's error is said at once, even while a source blocks: a FIFO without
// a writer), and the process ends with it.
FrequencyLoading::~FrequencyLoading() = default;

std::optional<PhraseScores> FrequencyLoading::scoresFor(const PhraseWords& words) {
  if (sources_.empty()) return std::nullopt;
  const FrequencyModel model = model_.valid() ? model_.get() : modelOf(sources_);
  return model.scoresFor(words);
}

}  // namespace digilex::words
