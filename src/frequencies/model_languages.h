#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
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

// The word list whose language is chosen: words sampled from it, or the list file itself, which
// is sampled (see sampleListWords) only when no choice is kept for it (see modelOfList).
class WordListSample {
 public:
  WordListSample() = default;
  // The words sampled, as their folded letters.
  WordListSample(std::vector<std::string> words) : words_(std::move(words)) {}  // NOLINT
  WordListSample(std::initializer_list<std::string> words) : words_(words) {}
  // The list file `file`: the words file of "A" when `wordsFile`, else a plain UTF-8 list.
  static WordListSample ofFile(std::filesystem::path file, bool wordsFile);

  // The list file, if it is one.
  const std::optional<std::filesystem::path>& file() const { return file_; }
  bool wordsFile() const { return wordsFile_; }
  // The words sampled, from the file the first time they are asked for.
  const std::vector<std::string>& words() const;

 private:
  std::optional<std::filesystem::path> file_;
  bool wordsFile_ = false;
  mutable std::optional<std::vector<std::string>> words_;
};

// The model of the language of `list` among those installed in `models` (chooseModel, the
// locale `locale`); none when no word is sampled from it (no list, one that cannot be read, or
// one without words). The choice for a list file is kept in `cache` (lists.choices), when that
// is given and can be written, for the file as it is then (its size, times of change and
// identity) and the locale, with what every choice there was made by (the installed models'
// names, sizes and times, and the program's own): a list chosen for before is not sampled again,
// nor are the installed models' words read back. A damaged file of choices is made anew, and
// `note` says so ("FILE: damaged (...): made anew"); it is empty otherwise. Throws
// FrequencyError when `models` is there but cannot be read.
std::optional<ModelChoice> modelOfList(const WordListSample& list,
                                       const std::filesystem::path& models,
                                       const std::optional<std::filesystem::path>& cache,
                                       std::string_view locale, std::string& note);

// The file of kept choices: the 8 bytes "DGLXLANG", the format's version and 0x01020304 (the
// byte order) as 32-bit numbers, the stamp of what every choice was made by (its length as a
// 64-bit number, then its text), the choices' bytes' length and checksum (64-bit numbers), then
// the choices, the latest first: each the list's stamp, the chosen model, the runner-up (each a
// 32-bit length and its text) and the counts known, sampled and known by the runner-up (64-bit
// numbers).

// A choice kept for a list: `list` is what identifies the list file (and the locale).
struct KeptChoice {
  std::string list;
  ModelChoice choice;
};

// The bytes of a file of `choices`, all made by what `stamp` says.
std::string keptChoicesBytes(std::string_view stamp, const std::vector<KeptChoice>& choices);

// What reading a file of choices gives: its choices, or why none are taken. A file of another
// version or stamp is outdated (no problem to say); any other that is not whole and sound is
// damaged: `problem` says how ("cut short", "its checksum does not match"...). A sound file
// names only models of `installed` (the names in its stamp) and counts no more known words
// than it sampled.
struct KeptChoices {
  std::vector<KeptChoice> choices;
  std::string problem;
};
KeptChoices keptChoicesOf(std::string_view bytes, std::string_view stamp,
                          const std::vector<std::string>& installed);

}  // namespace digilex::words
