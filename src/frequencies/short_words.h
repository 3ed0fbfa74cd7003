#pragma once

#include <span>
#include <string_view>

#include "frequencies/word_frequencies.h"

namespace digilex::words {

// A word of one letter that a language writes often, with its share of all the words of a
// published count.
struct ShortWord {
  std::string_view language;  // as the installed models' names begin: "it" for it_IT
  std::string_view word;      // as the language writes it: "è", "I"
  double share;
};

// The words of one letter written at least once in a thousand words, of the languages whose
// counts are at hand, with their shares of the word counts of film and television subtitles
// (the FrequencyWords lists it_50k.txt and en_50k.txt, counted from OpenSubtitles 2018: P.
// Lison and J. Tiedemann, LREC 2016; licence CC BY-SA 4.0). The installed models are counted
// from encyclopedic text, and some (it_IT) hold no word of one letter at all.
std::span<const ShortWord> shortWords();

// The language of an installed model's name: "it" for it_IT, the name itself without a "_".
std::string_view languageOfModel(std::string_view name);

// Adds to `sources[at]` the short words of `language` that every one of `sources` lacks in every
// case (counts of "A" count for "a"), each counted as its share of the total of `sources[at]`'s
// words: a source that counts the word, with the pairs it is in, is not diluted. Gives how many
// were added.
std::size_t addShortWords(std::span<WordFrequencies> sources, std::size_t at,
                          std::string_view language);

}  // namespace digilex::words
