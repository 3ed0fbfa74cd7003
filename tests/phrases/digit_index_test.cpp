#include "phrases/digit_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/case_names.h"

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

// Every node of the index against the words' own digits: the nodes are the prefixes of the
// digits of the words that can be spelled, each child where a longer one goes on by that digit,
// breadth first (the children of a node side by side, by digit), and each node's words those
// whose digits are its path, in list order.
std::map<std::string, std::vector<std::uint32_t>> wordsByDigits(const DigitIndex& index) {
  std::map<std::string, std::vector<std::uint32_t>> found;
  std::vector<std::pair<DigitIndex::Node, std::string>> level{{DigitIndex::kRoot, ""}};
  DigitIndex::Node expected = 1;
  while (!level.empty()) {
    std::vector<std::pair<DigitIndex::Node, std::string>> next;
    for (const auto& [node, path] : level) {
      const auto words = index.wordsAt(node);
      EXPECT_EQ(index.hasWords(node), !words.empty()) << path;
      if (!words.empty()) found[path].assign(words.begin(), words.end());
      for (int digit = 0; digit < 10; ++digit) {
        const DigitIndex::Node child = index.child(node, digit);
        if (child == DigitIndex::kNone) continue;
        EXPECT_EQ(child, expected++) << path << digit;
        next.emplace_back(child, path + static_cast<char>('0' + digit));
      }
    }
    level = std::move(next);
  }
  return found;
}

struct IndexCase {
  const char* name;
  std::vector<std::string> list;
};

class IndexLists : public testing::TestWithParam<IndexCase> {};

// However the index is made, on one thread or shared out among several in stretches of a few
// words (their ends in the middle of the words of one node, of one word of bits), it is the same.
TEST_P(IndexLists, HoldEachWordAtItsDigitsInListOrder) {
  const IndexCase& c = GetParam();
  PhraseWords words;
  for (const std::string& word : c.list) words.add(word);
  for (const IndexMaking making : {IndexMaking{}, IndexMaking{4, 1}, IndexMaking{3, 7}}) {
    SCOPED_TRACE(testing::Message() << making.threads << " threads, at least " << making.least);
    const DigitIndex index(words, Keymap::e161(), {}, making);
    std::map<std::string, std::vector<std::uint32_t>> expected;
    std::size_t spelled = 0;
    for (std::uint32_t i = 0; i < index.words().size(); ++i) {
      const std::string digits = phraseDigitsOf(index.words()[i], Keymap::e161());
      if (digits.empty() || digits.size() > kMaxPhraseDigits) continue;
      expected[digits].push_back(i);
      ++spelled;
    }
    EXPECT_EQ(wordsByDigits(index), expected);
    EXPECT_EQ(index.size(), spelled);
  }
}

// The node of `path` from the root, or kNone when it leaves the index.
DigitIndex::Node walkedTo(const DigitIndex& index, const std::string& path) {
  DigitIndex::Node node = DigitIndex::kRoot;
  for (const char digit : path) {
    node = index.child(node, digit - '0');
    if (node == DigitIndex::kNone) break;
  }
  return node;
}

// The nodes with words along a path, nearest first, are those the walk digit by digit finds,
// through the table of short paths and past it, for paths of every length that end in the
// index or run out of it.
TEST_P(IndexLists, GiveTheWordNodesAlongAPathAsTheWalkDoes) {
  const DigitIndex index = indexOf(GetParam().list);
  std::vector<std::string> paths{"", "0", "2", "22", "222", "2222", "22222", "9999999"};
  std::mt19937 random(3);
  for (std::uint32_t i = 0; i < index.words().size(); ++i) {
    const std::string digits = phraseDigitsOf(index.words()[i], Keymap::e161());
    if (digits.empty() || digits.size() > kMaxPhraseDigits) continue;
    paths.push_back(digits);
    paths.push_back(digits + std::to_string(random() % 100000));
    paths.push_back(digits.substr(0, digits.size() / 2));
  }
  for (const std::string& path : paths) {
    std::vector<std::pair<DigitIndex::Node, std::size_t>> walked;
    DigitIndex::Node node = DigitIndex::kRoot;
    for (std::size_t at = 0; at < path.size(); ++at) {
      node = index.child(node, path[at] - '0');
      if (node == DigitIndex::kNone) break;
      if (index.hasWords(node)) walked.emplace_back(node, at + 1);
    }
    DigitIndex::WordNodes nodes;
    const std::size_t count = index.wordNodesAlong(path, nodes);
    std::vector<std::pair<DigitIndex::Node, std::size_t>> along;
    for (std::size_t i = 0; i < count; ++i) along.emplace_back(nodes[i].node, nodes[i].length);
    EXPECT_EQ(along, walked) << path;
  }
  // A character not a digit that the walk comes to, in the table or past it.
  std::vector<std::string> bad{"x", "/"};
  for (std::size_t i = 0; i < paths.size() && i < 40; ++i) {
    if (!paths[i].empty() && index.wordsAt(walkedTo(index, paths[i])).size() != 0) {
      bad.push_back(paths[i] + "x");
    }
  }
  for (const std::string& path : bad) {
    DigitIndex::WordNodes nodes;
    EXPECT_THROW(index.wordNodesAlong(path, nodes), std::out_of_range) << path;
  }
}

std::vector<std::string> randomWords(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::string> list;
  for (std::size_t i = 0; i < count; ++i) {
    std::string word;
    const std::size_t length = 1 + random() % 7;
    for (std::size_t k = 0; k < length; ++k) word += "adgjmptwbe'-"[random() % 12];
    list.push_back(word);
  }
  return list;
}

// Long words of two keys' letters that share long beginnings: the digits of a word are read
// again every few levels as the index is made, so their branches, ends and orders must hold on
// either side of each such step, up to the longest word that fits a number.
std::vector<std::string> longAlikeWords(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::string> list;
  const std::string stem = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz";
  for (std::size_t i = 0; i < count; ++i) {
    std::string word = stem.substr(0, random() % 40);
    const std::size_t length = random() % 30;
    for (std::size_t k = 0; k < length && word.size() < kMaxPhraseDigits + 2; ++k) {
      word += "adeg-"[random() % 5];
    }
    list.push_back(word);
  }
  return list;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, IndexLists,
    testing::Values(
        IndexCase{"Empty", {}}, IndexCase{"NoWordSpelled", {"-", "'", "123"}},
        IndexCase{"OneWord", {"ciao"}},
        // Words of the same digits, the later ones first in byte order: list order is kept.
        IndexCase{"SameDigits", {"cibo", "ciao", "bibo", "ahcn", "ciao-"}},
        // Words that end where others go on, and one whose digits are another's prefix.
        IndexCase{"Prefixes", {"casa", "ca", "c", "casamento", "bar", "b"}},
        IndexCase{"SkippedCharacters", {"l'ape", "lape", "città", "CITTA", "a-b", "ab"}},
        IndexCase{
            "LongerThanANumber",
            {std::string(kMaxPhraseDigits, 'a'), std::string(kMaxPhraseDigits + 1, 'a'), "a"}},
        IndexCase{"ManyAlike", randomWords(3000, 11)},
        IndexCase{"LongAlike", longAlikeWords(3000, 5)},
        IndexCase{"ManyMore", randomWords(40000, 17)}),
    testing_support::CaseName());

}  // namespace
}  // namespace digilex::words
