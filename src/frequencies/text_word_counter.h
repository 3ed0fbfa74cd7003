#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "frequencies/word_frequencies.h"

namespace digilex::words {

// Counts the words and word pairs of a UTF-8 text given in pieces of any size (a character or
// a word may straddle two pieces):
// - a word is a row of letters (with the marks that follow them), an apostrophe (' or U+2019)
//   between two letters included (l'amore, don't) and written as '; it is counted as written
//   (case kept, in NFC);
// - a pair is two words with nothing but white space between them, a single line end included:
//   punctuation (a sentence's end too), digits, symbols and a blank line end the pairs;
// - bytes that are not UTF-8 end a word and the pairs, and are counted in notUtf8().
class TextWordCounter {
 public:
  void add(std::string_view piece);
  // Ends the text (a word at its very end is counted); the counts are whole after it.
  void finish();

  const WordFrequencies& counts() const { return counts_; }
  std::size_t words() const { return words_; }
  std::size_t notUtf8() const { return notUtf8_; }

 private:
  void take(char32_t c);
  void endWord();
  void breakPairs();

  WordFrequencies counts_;
  std::string carried_;      // the start of a character the piece before ended in
  std::string word_;         // the word being read
  bool apostrophe_ = false;  // the word so far is followed by an apostrophe, held back
  std::string previous_;     // the word before, while a pair can still follow it
  bool hasPrevious_ = false;
  bool lineEnded_ = false;  // a line end since the word before
  std::size_t words_ = 0;
  std::size_t notUtf8_ = 0;
};

}  // namespace digilex::words
