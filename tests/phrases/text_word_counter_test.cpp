/*
 * Checks that a text gives the same words and neighbouring pairs however it reaches the counters.
 * Each row of the table is first counted by one TextWordCounter in a single call and compared with
 * the expected lists; that result is then the reference for the same text in small pieces and for
 * ParallelWordCounter with several thread and block settings. Every counter is fed with add(),
 * closed with finish() and only then read. Two more tests cover a memory limit that forces pairs
 * out and a model that parses back to its counts.
 */
#include "frequencies/text_word_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "phrases/sorted_counts.h"
#include "support/case_names.h"

namespace digilex::words {
namespace {

using namespace std::string_literals;

// Words and pairs are written in the byte order that sorted() gives, capitals before small
// letters: CASA, Casa, casa. A row in another order fails even when its counts are right.
struct CountCase {
  const char* name;
  std::string text;
  Counts words;
  Counts pairs;
  // Last and with a default, so that rows of valid text leave it out. The row that ends in \xC3
  // expects 2: one for \xFF and one for the character the text breaks off in.
  std::size_t notUtf8 = 0;
};

class CountedTexts : public testing::TestWithParam<CountCase> {};

TEST_P(CountedTexts, GiveTheirWordsAndPairs) {
  const CountCase& c = GetParam();
  TextWordCounter whole;
  whole.add(c.text);
  whole.finish();
  EXPECT_EQ(sorted(whole.counts().words), c.words);
  EXPECT_EQ(sorted(whole.counts().pairs), c.pairs);
  EXPECT_EQ(whole.notUtf8(), c.notUtf8);
  // The same text in pieces of every size, split anywhere, even inside a character.
  for (std::size_t size = 1; size <= 4; ++size) {
    TextWordCounter pieces;
    // Pieces of one byte split every character of several bytes: the typographic apostrophe
    // arrives in three calls.
    for (std::size_t at = 0; at < c.text.size(); at += size) pieces.add(c.text.substr(at, size));
    pieces.finish();
    EXPECT_EQ(pieces.counts(), whole.counts()) << "pieces of " << size;
    EXPECT_EQ(pieces.notUtf8(), c.notUtf8) << "pieces of " << size;
  }
  // Counted on several threads, in blocks so small that every mark that ends the pairs cuts
  // them (and a block without one is counted in turn), the model is the same.
  for (const unsigned threads : {1u, 3u}) {
    for (const std::size_t block : {1u, 2u, 5u, 64u}) {
      CountSettings settings;
      settings.threads = threads;
      settings.block = block;
      ParallelWordCounter parallel(settings);
      for (std::size_t at = 0; at < c.text.size(); at += 3) parallel.add(c.text.substr(at, 3));
      parallel.finish();
      std::string model;
      for (const std::string& piece : parallel.model()) model += piece;
      const std::string where =
          std::to_string(threads) + " threads, blocks of " + std::to_string(block);
      // modelText lists its entries sorted, so the order in which threads finish must not show.
      // The empty row compares two models without words, which parseFrequencies would refuse.
      EXPECT_EQ(model, modelText(whole.counts())) << where;
      EXPECT_EQ(parallel.words(), whole.words()) << where;
      EXPECT_EQ(parallel.spellings(), whole.counts().words.size()) << where;
      EXPECT_EQ(parallel.pairs(), whole.counts().pairs.size()) << where;
      EXPECT_EQ(parallel.notUtf8(), c.notUtf8) << where;
      EXPECT_EQ(parallel.droppedPairs(), 0u) << where;
    }
  }
}

// A mark that ends the pairs still leaves the words on both sides counted: mp3 player gives mp and
// player but no pair, as the 3 stands between. The literals are broken after \xFF and \x1b because
// the c or d that follows would be read as one more hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    Table, CountedTexts,
    testing::Values(
        CountCase{"words and the pairs between them",
                  "casa mia casa",
                  {{"casa", 2}, {"mia", 1}},
                  {{"casa mia", 1}, {"mia casa", 1}}},
        CountCase{"case kept as written",
                  "Casa casa CASA",
                  {{"CASA", 1}, {"Casa", 1}, {"casa", 1}},
                  {{"Casa casa", 1}, {"casa CASA", 1}}},
        CountCase{"a sentence's end and other punctuation end the pairs",
                  "uno. due! tre? quattro, cinque; sei: sette (otto) \"nove\"",
                  {{"cinque", 1},
                   {"due", 1},
                   {"nove", 1},
                   {"otto", 1},
                   {"quattro", 1},
                   {"sei", 1},
                   {"sette", 1},
                   {"tre", 1},
                   {"uno", 1}},
                  {}},
        CountCase{"a line end keeps a pair, a blank line (blanks alone too) ends it",
                  "vino\r\nrosso\n\nbianco\n \t\nnero\n  bianco",
                  {{"bianco", 2}, {"nero", 1}, {"rosso", 1}, {"vino", 1}},
                  {{"nero bianco", 1}, {"vino rosso", 1}}},
        CountCase{"apostrophes between letters belong to the word, the typographic one as '",
                  "l'amore don\xE2\x80\x99t",
                  {{"don't", 1}, {"l'amore", 1}},
                  {{"l'amore don't", 1}}},
        CountCase{"an apostrophe at a word's end or start is no part of it",
                  "po' di 'ciao' x''y",
                  {{"ciao", 1}, {"di", 1}, {"po", 1}, {"x", 1}, {"y", 1}},
                  {}},
        CountCase{"digits and symbols end words and pairs",
                  "mp3 player 10 euro+tasse",
                  {{"euro", 1}, {"mp", 1}, {"player", 1}, {"tasse", 1}},
                  {}},
        CountCase{"accents, other scripts, and NFD taken in NFC",
                  "citt\xC3\xA0 citta\xCC\x80 \xCE\xBC\xCE\xAC\xCE\xB8\xCE\xB7\xCE\xBC\xCE\xB1",
                  {{"citt\xC3\xA0", 2}, {"\xCE\xBC\xCE\xAC\xCE\xB8\xCE\xB7\xCE\xBC\xCE\xB1", 1}},
                  {{"citt\xC3\xA0 citt\xC3\xA0", 1},
                   {"citt\xC3\xA0 \xCE\xBC\xCE\xAC\xCE\xB8\xCE\xB7\xCE\xBC\xCE\xB1", 1}}},
        CountCase{"Unicode white space between words keeps the pair",
                  "buona\xC2\xA0sera\xE3\x80\x80tutti",
                  {{"buona", 1}, {"sera", 1}, {"tutti", 1}},
                  {{"buona sera", 1}, {"sera tutti", 1}}},
        CountCase{"bytes that are not UTF-8 end a word and the pairs, counted",
                  "ab\xFF"
                  "cd ef\xC3",
                  {{"ab", 1}, {"cd", 1}, {"ef", 1}},
                  {{"cd ef", 1}},
                  2},
        CountCase{"a NUL and control characters end the pairs",
                  "a\0b c\x1b"
                  "d"s,
                  {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}},
                  {{"b c", 1}}},
        CountCase{"nothing", "", {}, {}}),
    testing_support::CaseName());

// Pairs counted once are let go when the memory runs short; those counted more often, and every
// word, are kept.
TEST(CountedTexts, LetPairsCountedOnceGoWhenTheMemoryRunsShort) {
  std::string text = "casa mia casa mia casa mia casa mia.\n";
  for (int i = 0; i < 3000; ++i) {
    std::string letters;  // i in base 26, its last digit never a
    // 26 gives ab and 27 gives bb, so 3000 numbers give 3000 different strings; 0 gives an empty
    // one, and its words are just w and q.
    for (int n = i; n > 0; n /= 26) letters += static_cast<char>('a' + n % 26);
    // The full stop keeps a line from pairing with the next, so each line adds two new words and
    // one pair counted once.
    text += "w" + letters + " q" + letters + ".\n";
  }
  CountSettings settings;
  settings.memory = 1;  // as little as there can be: the threads' counts hold a thousand pairs
  settings.threads = 1;
  settings.block = 256;
  ParallelWordCounter counter(settings);
  counter.add(text);
  counter.finish();
  std::string model;
  for (const std::string& piece : counter.model()) model += piece;
  EXPECT_GT(counter.droppedPairs(), 0u);
  // No pair of the w and q lines comes twice, so none can be dropped and then counted anew, and
  // the sum is exact. The 2 are casa mia and mia casa.
  EXPECT_EQ(counter.pairs() + counter.droppedPairs(), 3000u + 2u);
  EXPECT_NE(model.find("\n4 casa mia\n"), std::string::npos);
  EXPECT_NE(model.find("\n3 mia casa\n"), std::string::npos);
  EXPECT_EQ(counter.spellings(), 2u + 6000u);
  // A model whose sections differ in length from its ngram lines is refused, so reading it back
  // also shows that its head declares the pairs kept, without the dropped ones.
  const WordFrequencies read = parseFrequencies(model, "model");
  EXPECT_EQ(read.pairs.size(), counter.pairs());
}

TEST(CountedTexts, AreCountedAsAModelThatReadsBack) {
  TextWordCounter counter;
  counter.add("Casa mia, casa mia.\nL'amore \xC3\xA8 bello.");
  counter.finish();
  // Seven words in six spellings: mia comes twice, while Casa and casa stay apart.
  EXPECT_EQ(counter.words(), 7u);
  EXPECT_EQ(parseFrequencies(modelText(counter.counts()), "counted"), counter.counts());
}

}  // namespace
}  // namespace digilex::words
