// Loading the word counts of the installed Italian model (onboard-data's it_IT, 55,976 words):
// read and checked, the counts smoothed into a model, and the scores of the Italian list's
// words; the default of the Italian and the American lists, with the prepared counts. The yardstick
// in the same run: reading the same file's lines into strings. The default's model kept ready in
// the cache, read back. Skipped, with the reason, when the
// model or the list is missing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frequencies/frequency_model.h"
#include "frequencies/frequency_sources.h"
#include "frequencies/installed_texts.h"
#include "frequencies/model_cache.h"
#include "frequencies/model_languages.h"
#include "frequencies/word_frequencies.h"
#include "phrases/phrase_words.h"

namespace {

using namespace digilex::words;

const std::string kItalianModel = std::string(kInstalledModelsFolder) + "/it_IT.lm";
const std::filesystem::path kItalianList = "/usr/share/dict/italian";

bool missing(benchmark::State& state, const std::filesystem::path& file) {
  if (std::filesystem::exists(file)) return false;
  state.SkipWithError((file.string() + " is missing").c_str());
  return true;
}

void BM_FrequenciesLinesOfItIT(benchmark::State& state) {
  if (missing(state, kItalianModel)) return;
  for (auto _ : state) {
    std::ifstream in(kItalianModel);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_FrequenciesLinesOfItIT)->Unit(benchmark::kMillisecond);

void BM_FrequenciesReadItIT(benchmark::State& state) {
  if (missing(state, kItalianModel)) return;
  for (auto _ : state) {
    const WordFrequencies counts = readFrequencies(kItalianModel);
    benchmark::DoNotOptimize(&counts);
  }
}
BENCHMARK(BM_FrequenciesReadItIT)->Unit(benchmark::kMillisecond);

void BM_FrequenciesModelOfItIT(benchmark::State& state) {
  if (missing(state, kItalianModel)) return;
  for (auto _ : state) {
    const FrequencyModel model(readFrequencySources({kItalianModel}));
    benchmark::DoNotOptimize(&model);
  }
}
BENCHMARK(BM_FrequenciesModelOfItIT)->Unit(benchmark::kMillisecond);

void BM_FrequenciesScoresOfTheItalianList(benchmark::State& state) {
  if (missing(state, kItalianModel) || missing(state, kItalianList)) return;
  PhraseWords words;
  NotUtf8Lines notUtf8;
  addListFileWords(kItalianList, words, notUtf8);
  for (auto _ : state) {
    const FrequencyModel model(readFrequencySources({kItalianModel}));
    const PhraseScores scores = model.scoresFor(words);
    benchmark::DoNotOptimize(scores);
  }
  state.counters["words"] = static_cast<double>(words.size());
}
BENCHMARK(BM_FrequenciesScoresOfTheItalianList)->Unit(benchmark::kMillisecond);

// The default of a language as a run finds it: the sample of the list and the model chosen by
// it (the models' words kept in the cache), the prepared counts of the installed texts checked
// against their sources, then read, mixed with the model and smoothed.
void defaultModelOf(benchmark::State& state, const std::filesystem::path& list) {
  if (missing(state, list)) return;
  DefaultPlaces places;
  places.cache = preparedCountsFolder(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
  // Prepared before the timing, as tools/setup does.
  const DefaultFrequencies prepared =
      defaultFrequencies(nullptr, sampleListWords(list, false), places);
  if (prepared.sources.size() < 2) {
    state.SkipWithError("no prepared counts: the texts are not installed, or no cache");
    return;
  }
  for (auto _ : state) {
    const DefaultFrequencies chosen =
        defaultFrequencies(nullptr, sampleListWords(list, false), places);
    const FrequencyModel model(readFrequencySources(chosen.sources));
    benchmark::DoNotOptimize(&model);
  }
  state.SetLabel(prepared.shown);
}

// The choice alone: the sample of the Italian list, the models' words from the cache, the model
// that knows the most of the sample.
void BM_FrequenciesChoiceOfTheItalianList(benchmark::State& state) {
  if (missing(state, kItalianList)) return;
  const auto cache = preparedCountsFolder(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
  installedModelWords(kInstalledModelsFolder, cache);
  for (auto _ : state) {
    const ModelChoice choice = chooseModel(sampleListWords(kItalianList, false),
                                           installedModelWords(kInstalledModelsFolder, cache), "");
    benchmark::DoNotOptimize(&choice);
  }
}
BENCHMARK(BM_FrequenciesChoiceOfTheItalianList)->Unit(benchmark::kMillisecond);

void BM_FrequenciesDefaultOfTheItalianList(benchmark::State& state) {
  defaultModelOf(state, kItalianList);
}
BENCHMARK(BM_FrequenciesDefaultOfTheItalianList)->Unit(benchmark::kMillisecond);

void BM_FrequenciesDefaultOfTheAmericanList(benchmark::State& state) {
  defaultModelOf(state, "/usr/share/dict/american-english");
}
BENCHMARK(BM_FrequenciesDefaultOfTheAmericanList)->Unit(benchmark::kMillisecond);

// The default's model as a run after the first reads it: kept ready in the cache, mapped and
// checked (see model_cache.h), made and kept before the timing.
void BM_FrequenciesKeptDefaultOfTheItalianList(benchmark::State& state) {
  if (missing(state, kItalianList)) return;
  DefaultPlaces places;
  places.cache = preparedCountsFolder(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
  const DefaultFrequencies chosen =
      defaultFrequencies(nullptr, sampleListWords(kItalianList, false), places);
  std::string note;
  preparedModelOf(chosen.sources, places.cache, note);
  for (auto _ : state) {
    const FrequencyModel model = preparedModelOf(chosen.sources, places.cache, note);
    benchmark::DoNotOptimize(&model);
  }
  state.SetLabel(chosen.shown);
}
BENCHMARK(BM_FrequenciesKeptDefaultOfTheItalianList)->Unit(benchmark::kMillisecond);

}  // namespace
