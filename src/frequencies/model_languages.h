#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace digilex::words {

// Which installed model is of the language of a word list: the one that knows the most of a
// sample of the list's words.

// Up to `count` words of a list taken from a few places spread over the file (blocks read at
// even offsets, whole lines of each), as their folded letters (see text::foldedLetters); none
// when the file cannot be read. `wordsFile`: the words file of "A" (code page 437, items
// separated by line ends or commas), else a plain UTF-8 list.
std::vector<std::string> sampleListWords(const std::filesystem::path& list, bool wordsFile,
                                         std::size_t count = 256);

// The same of a whole text: its first `count` items.
std::vector<std::string> sampleWordsOf(std::string_view text, bool wordsFile, std::size_t count);

// The words of each installed model, as a Bloom filter of their folded letters: a word it holds
// is always found, another at a rate of about 2 in 100.
class ModelWords {
 public:
  static constexpr std::size_t kBytes = 64 * 1024;
  ModelWords() : bits_(kBytes, 0) {}
  void add(std::string_view folded);
  bool mayHold(std::string_view folded) const;
  const std::vector<std::uint8_t>& bytes() const { return bits_; }
  static ModelWords fromBytes(std::vector<std::uint8_t> bytes);

 private:
  std::vector<std::uint8_t> bits_;
};

// The words of the model file `model` (its 1-grams). Throws what readFrequencies throws.
ModelWords modelWordsOf(const std::filesystem::path& model);

// The words of every model installed in `models`, by name, kept in `cache` (models.words,
// with the models' sizes and times, made anew when they change) when that is given and can be
// written: counting them takes a tenth of a second, reading them back a millisecond.
std::vector<std::pair<std::string, ModelWords>> installedModelWords(
    const std::filesystem::path& models, const std::optional<std::filesystem::path>& cache);

// The model chosen for a sample, and how many of its words each knew.
struct ModelChoice {
  std::string name;         // empty when no model is installed
  std::size_t known = 0;    // of the sample's words, those the chosen model knows
  std::size_t sampled = 0;  // the sample's words
  std::string runnerUp;     // the model that knew the most after it, if any
  std::size_t runnerUpKnown = 0;
};

// The model of `models` for `sample`: the language whose model knows the most of its words,
// then of that language's models (en_US, en_GB, en_CA differ in a few spellings that a sample
// seldom meets) the one of `locale` (a locale's name, "en_GB.UTF-8", the part before the dot
// compared), else the one of the language's own country (it_IT, de_DE; for English en_US),
// else the one that knows the most; ties in byte order of the names.
ModelChoice chooseModel(const std::vector<std::string>& sample,
                        const std::vector<std::pair<std::string, ModelWords>>& models,
                        std::string_view locale);

}  // namespace digilex::words
