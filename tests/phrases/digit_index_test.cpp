#include "phrases/digit_index.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace digilex::words {
namespace {

DigitIndex indexOf(const std::vector<std::string>& list) {
  PhraseWords words;
  for (const std::string& word : list) words.add(word);
  return DigitIndex(std::move(words), Keymap::e161());
}

// The index is walked by what it gives: a digit outside 0 to 9, a node or a word it does not
// have, is refused rather than read past its tables.
TEST(DigitIndex, RefusesWhatIsNotItsOwn) {
  const DigitIndex index = indexOf({"ciao", "bi"});
  const DigitIndex::Node two = index.child(DigitIndex::kRoot, 2);
  ASSERT_NE(two, DigitIndex::kNone);
  for (const int digit : {-1, 10, 31, 32, 40, 1000}) {
    EXPECT_THROW(index.child(DigitIndex::kRoot, digit), std::out_of_range) << digit;
  }
  for (const DigitIndex::Node node : {DigitIndex::Node{1000}, DigitIndex::Node{4294967295u}}) {
    EXPECT_THROW(index.child(node, 2), std::out_of_range) << node;
    EXPECT_THROW(index.hasWords(node), std::out_of_range) << node;
    EXPECT_THROW(index.wordsAt(node), std::out_of_range) << node;
  }
  EXPECT_THROW(index.word(2), std::out_of_range);
  EXPECT_EQ(index.word(1), "bi");
}

}  // namespace
}  // namespace digilex::words
