// The phrases' parts on real lists: the digit index of the phonecode task's 73,113 words (read,
// folded, each text once, the trie built), and the count of a 64-digit number over the Italian
// list. Each has its yardstick in the same run: reading the same file's lines into strings.
// Skipped, with the reason, when a list is missing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "phrases/digit_index.h"
#include "phrases/keymap.h"
#include "phrases/phrase_search.h"
#include "phrases/phrase_words.h"

namespace {

using namespace digilex::words;

const std::filesystem::path kDictionary =
    std::filesystem::path(DIGILEX_PHONECODE_DIR) / "dictionary.txt";
const std::filesystem::path kItalian = "/usr/share/dict/italian";
const Keymap kPhonecode =
    Keymap::parse("0 e\n1 jnq\n2 rwx\n3 dsy\n4 ft\n5 am\n6 civ\n7 bku\n8 lop\n9 ghz\n");

bool missing(benchmark::State& state, const std::filesystem::path& file) {
  if (std::filesystem::exists(file)) return false;
  state.SkipWithError((file.string() + " is missing").c_str());
  return true;
}

DigitIndex indexOf(const std::filesystem::path& file, const Keymap& keymap) {
  PhraseWords words;
  NotUtf8Lines notUtf8;
  addListFileWords(file, words, notUtf8);
  return DigitIndex(std::move(words), keymap);
}

void BM_PhrasesLinesOfTheDictionary(benchmark::State& state) {
  if (missing(state, kDictionary)) return;
  for (auto _ : state) {
    std::ifstream in(kDictionary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_PhrasesLinesOfTheDictionary)->Unit(benchmark::kMillisecond);

void BM_PhrasesIndexOfTheDictionary(benchmark::State& state) {
  if (missing(state, kDictionary)) return;
  std::size_t words = 0;
  for (auto _ : state) {
    const DigitIndex index = indexOf(kDictionary, kPhonecode);
    words = index.size();
    benchmark::DoNotOptimize(&index);
  }
  state.counters["words"] = static_cast<double>(words);
}
BENCHMARK(BM_PhrasesIndexOfTheDictionary)->Unit(benchmark::kMillisecond);

void BM_PhrasesLinesOfTheItalianList(benchmark::State& state) {
  if (missing(state, kItalian)) return;
  for (auto _ : state) {
    std::ifstream in(kItalian);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_PhrasesLinesOfTheItalianList)->Unit(benchmark::kMillisecond);

void BM_PhrasesCountOf64DigitsOverTheItalianList(benchmark::State& state) {
  if (missing(state, kItalian)) return;
  const DigitIndex index = indexOf(kItalian, Keymap::e161());
  PhraseSearch search(index, {DigitRule::kAny, {}});
  const std::string number = "2345678923456789234567892345678923456789234567892345678923456789";
  std::string count;
  for (auto _ : state) {
    search.setNumber(number);
    count = search.count().decimal();
    benchmark::DoNotOptimize(count.data());
  }
  state.SetLabel(count + " phrases");
}
BENCHMARK(BM_PhrasesCountOf64DigitsOverTheItalianList)->Unit(benchmark::kMillisecond);

}  // namespace
