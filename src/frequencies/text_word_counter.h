#pragma once

#include <cstddef>
#include <memory>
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
  // Lets go of the pairs counted once so far; gives how many there were.
  std::size_t dropPairsSeenOnce() { return counts_.pairs.dropSeenOnce(); }
  // The counts, taken away.
  WordFrequencies takeCounts() { return std::move(counts_); }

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

// The settings of a count of texts on several processors.
struct CountSettings {
  // The most memory the counts may take, about. Beyond it the pairs counted once so far are let
  // go (a pair of words seldom written; the words are all kept).
  std::size_t memory = std::size_t{1} << 30;
  // The threads that count: 0, as many as there are processors.
  unsigned threads = 0;
  // The bytes of text a thread is given at a time, about.
  std::size_t block = std::size_t{2} << 20;
};

// Counts as TextWordCounter counts, the text cut into blocks that threads count side by side:
// a block ends just after a mark that ends words and pairs alike (an ASCII punctuation mark,
// symbol or digit), so that each block counts what it would have counted in turn. The counts
// are added up, sorted and written on every thread too. Its model is modelText's of
// TextWordCounter's counts unless the memory ran short (see droppedPairs()).
class ParallelWordCounter {
 public:
  explicit ParallelWordCounter(const CountSettings& settings = {});
  ~ParallelWordCounter();
  ParallelWordCounter(const ParallelWordCounter&) = delete;
  ParallelWordCounter& operator=(const ParallelWordCounter&) = delete;

  void add(std::string_view piece);
  // Ends the text, waits for the threads and makes the model of the counts; the counts are let
  // go.
  void finish();

  // The model's text, in pieces one after another (see modelText), once finished.
  const std::vector<std::string>& model() const { return model_; }
  std::size_t words() const { return words_; }
  std::size_t spellings() const { return spellings_; }
  std::size_t pairs() const { return pairs_; }
  std::size_t notUtf8() const { return notUtf8_; }
  // How many pairs counted once were let go when the memory ran short: 0 when it did not.
  std::size_t droppedPairs() const { return dropped_; }

 private:
  struct Shared;
  // Hands the block to the threads up to its last mark that ends pairs, and keeps the rest.
  void handOver(bool last);

  std::unique_ptr<Shared> shared_;
  std::size_t block_size_;
  std::string block_;
  std::vector<std::string> model_;
  std::size_t words_ = 0;
  std::size_t spellings_ = 0;
  std::size_t pairs_ = 0;
  std::size_t notUtf8_ = 0;
  std::size_t dropped_ = 0;
};

}  // namespace digilex::words
