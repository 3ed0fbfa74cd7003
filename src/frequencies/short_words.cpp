/*
 * Completes word counts that hold no one-letter words: a fixed table gives each such word's share
 * of running text, and addShortWords turns that share into a count on the scale of one source. A
 * word that any source already counts, in either case, is left alone, so real counts are not mixed
 * with estimated ones.
 */
#include "frequencies/short_words.h"

#include <array>
#include <cmath>

#include "text/word_characters.h"

namespace digilex::words {

namespace {

// it_50k.txt: 241,736,295 words in all (e 7,389,373, a 3,451,723, è 2,559,257, i 1,281,797,
// o 468,425); en_50k.txt: 725,119,374 (i 27,086,011, a 14,484,562), the English I written as it
// is written.
constexpr std::array kShortWords = {
    ShortWord{"it", "e", 0.030568}, ShortWord{"it", "a", 0.014279}, ShortWord{"it", "è", 0.010587},
    ShortWord{"it", "i", 0.005302}, ShortWord{"it", "o", 0.001938}, ShortWord{"en", "I", 0.037354},
    ShortWord{"en", "a", 0.019975},
};

}  // namespace

std::span<const ShortWord> shortWords() {
  return kShortWords;
}

std::string_view languageOfModel(std::string_view name) {
  return name.substr(0, name.find('_'));
}

std::size_t addShortWords(std::span<WordFrequencies> sources, std::size_t at,
                          std::string_view language) {
  std::vector<bool> counted(kShortWords.size(), false);
  for (const WordFrequencies& source : sources) {
    for (const auto& [spelling, count] : source.words) {
      // Only spellings of one character can be one of the short words.
      if (spelling.size() > 4 || count == 0) continue;
      // Compared in small letters, so that a counted "i" also stands for the table's "I".
      const std::string small = text::smallLetters(spelling);
      for (std::size_t i = 0; i < kShortWords.size(); ++i) {
        if (kShortWords[i].language == language &&
            text::smallLetters(kShortWords[i].word) == small) {
          counted[i] = true;
        }
      }
    }
  }
  WordFrequencies& counts = sources[at];
  // Summed before anything is added, so that the shares all refer to the same total: with
  // 1,000,000 words counted, the Italian "e" gets 30,568. A total of 0 gives no scale, and nothing
  // is added.
  double total = 0;
  for (const auto& [spelling, count] : counts.words) total += static_cast<double>(count);
  std::size_t added = 0;
  for (std::size_t i = 0; i < kShortWords.size(); ++i) {
    const ShortWord& word = kShortWords[i];
    if (word.language != language || counted[i] || total <= 0) continue;
    counts.addWord(word.word, static_cast<std::uint64_t>(std::llround(word.share * total)));
    ++added;
  }
  return added;
}

}  // namespace digilex::words
