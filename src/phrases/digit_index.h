#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "phrases/keymap.h"
#include "phrases/phrase_words.h"
#include "phrases/phrase_words_passes.h"

namespace digilex::words {

// The most digits a number of the phrases may have, and so the longest word that can fit one.
inline constexpr std::size_t kMaxPhraseDigits = 64;

// The digits a keymap spells `word` (UTF-8) with: each letter folded (see letter_folding.h) and
// given its key's digit, other characters skipped. Empty when a letter is on no key or the word
// has no letter.
std::string phraseDigitsOf(std::string_view word, const Keymap& keymap);

// The same for many words with one keymap, its ASCII letters looked up in a table.
class WordSpeller {
 public:
  explicit WordSpeller(const Keymap& keymap);
  // The digits of `word` into `digits` (replaced); false when it cannot be spelled.
  bool spell(std::string_view word, std::string& digits) const;

  // The digit of the character at `at` of UTF-8 `word`, moving past it: 0 to 9, or kSkipped
  // (no letter), or kOnNoKey (a letter no key carries).
  static constexpr int kSkipped = -2;
  static constexpr int kOnNoKey = -1;
  int digitAt(std::string_view word, std::size_t& at) const {
    const auto byte = static_cast<unsigned char>(word[at]);
    if (byte < 0x80) {
      ++at;
      return ascii_[byte];
    }
    return digitOfOther(word, at);
  }

 private:
  int digitOfOther(std::string_view word, std::size_t& at) const;

  const Keymap& keymap_;
  std::array<std::int8_t, 128> ascii_;
};

// How a DigitIndex is made: on the threads of `side`, or on `threads` threads in all (the
// caller's among them) when none is given, each taking stretches of at least `least` words at a
// time (the index is the same however it is made).
struct IndexMaking {
  unsigned threads = 1;
  std::size_t least = 8192;
  SideBySide* side = nullptr;
};

// The words of a list by the digits they spell: a trie over the digits, each node with the
// words that spell exactly its path, in list order. Words that cannot be spelled (see
// phraseDigitsOf) or have more than kMaxPhraseDigits digits are left out. The list takes no
// more words: its lookup is freed (see PhraseWords::freeLookup).
class DigitIndex {
 public:
  DigitIndex(PhraseWords words, const Keymap& keymap);
  // The same, calling `whileMade` with the index's own words (they change no more) before the
  // index is made, for work that reads them beside its making.
  DigitIndex(PhraseWords words, const Keymap& keymap,
             const std::function<void(const PhraseWords&)>& whileMade, IndexMaking making = {});

  using Node = std::uint32_t;
  static constexpr Node kRoot = 0;
  static constexpr Node kNone = 0;  // as a child: there is none (the root is no one's child)

  // The child of `node` (this index's) for `digit` (0 to 9). Throws std::out_of_range for
  // another node or digit, as hasWords, wordsAt and word do for what is not theirs.
  Node child(Node node, int digit) const {
    if (node >= packed_.size() || static_cast<unsigned>(digit) > 9) throwOutOfRange(node);
    const Packed packed = packed_[node];
    const std::uint32_t bit = 1u << digit;
    if ((packed & bit) == 0) return kNone;
    return blocks_[node / kBlock].firstChild + ((packed >> kChildrenShift) & kChildrenMask) +
           kBitsSet[packed & (bit - 1)];
  }
  // Whether any word spells the path to `node`.
  bool hasWords(Node node) const {
    if (node >= packed_.size()) throwOutOfRange(node);
    return (packed_[node] & kHasWords) != 0;
  }
  // The words that spell the path to `node`, in list order, as indices of word().
  std::span<const std::uint32_t> wordsAt(Node node) const {
    if (node >= packed_.size()) throwOutOfRange(node);
    const Packed packed = packed_[node];
    if ((packed & kHasWords) == 0) return {};
    const Stretch words =
        wordStretches_[blocks_[node / kBlock].wordNodes + (packed >> kWordNodesShift)];
    return std::span(order_).subspan(words.begin, words.end - words.begin);
  }
  // A node with words and the length of its path.
  struct WordNode {
    Node node;
    std::uint32_t length;
  };
  using WordNodes = std::array<WordNode, kMaxPhraseDigits>;
  // The nodes with words along the path of `digits` from the root, nearest first, as walking
  // child() digit by digit finds them, into `nodes`: gives how many. The first digits of the
  // path are looked up in a table of the short paths at once, and the nodes are written
  // whether they have words or not, the count going on by one when they do, so that the walk
  // branches only where it ends. Throws std::out_of_range for a character not a digit among
  // the first kDirectDigits or past them where the walk comes to it.
  std::size_t wordNodesAlong(std::string_view digits,
                             std::span<WordNode, kMaxPhraseDigits> nodes) const {
    std::size_t count = 0;
    std::size_t length = 0;
    Node node = kRoot;
    if (digits.size() >= kDirectDigits) {
      const auto first = static_cast<unsigned>(digits[0] - '0');
      const auto second = static_cast<unsigned>(digits[1] - '0');
      const auto third = static_cast<unsigned>(digits[2] - '0');
      if ((first > 9) | (second > 9) | (third > 9))
        throwOutOfRange(first * 100 + second * 10 + third);
      const unsigned two = first * 10 + second;
      const unsigned three = two * 10 + third;
      const DirectPath path = directPaths_[three];
      nodes[0] = {directNodes_[kDirectStart[1] + first], 1};
      count += path.words & 1;
      nodes[count] = {directNodes_[kDirectStart[2] + two], 2};
      count += (path.words >> 1) & 1;
      node = directNodes_[kDirectStart[3] + three];
      nodes[count] = {node, 3};
      count += (path.words >> 2) & 1;
      if (path.depth < kDirectDigits) return count;
      length = kDirectDigits;
    } else {
      while (length < digits.size()) {
        const auto digit = static_cast<unsigned>(digits[length] - '0');
        if (digit > 9) throwOutOfRange(digit);
        node = child(node, static_cast<int>(digit));
        if (node == kNone) return count;
        ++length;
        nodes[count] = {node, static_cast<std::uint32_t>(length)};
        count += hasWords(node) ? 1 : 0;
      }
      return count;
    }
    Packed packed = packed_[node];
    while (length < digits.size()) {
      const auto digit = static_cast<unsigned>(digits[length] - '0');
      if (digit > 9) throwOutOfRange(digit);
      const std::uint32_t bit = 1u << digit;
      if ((packed & bit) == 0) break;
      node = blocks_[node / kBlock].firstChild + ((packed >> kChildrenShift) & kChildrenMask) +
             kBitsSet[packed & (bit - 1)];
      packed = packed_[node];
      ++length;
      nodes[count] = {node, static_cast<std::uint32_t>(length)};
      count += (packed >> kHasWordsShift) & 1;
    }
    return count;
  }
  std::string_view word(std::uint32_t index) const {
    if (index >= words_.size()) throwOutOfRange(index);
    return words_[index];
  }
  // The list the index was made of, every word, those it left out too.
  const PhraseWords& words() const { return words_; }
  // How many words the index holds.
  std::size_t size() const { return order_.size(); }
  const Keymap& keymap() const { return keymap_; }

 private:
  // Out of the hot paths that check what they are given.
  [[noreturn, gnu::cold]] void throwOutOfRange(std::uint32_t value) const;
  // How many bits of each 10-bit mask are set: a table, as not every processor counts them in
  // one instruction.
  static constexpr std::array<std::uint8_t, 1024> kBitsSet = [] {
    std::array<std::uint8_t, 1024> bits{};
    for (std::size_t mask = 0; mask < bits.size(); ++mask) {
      bits[mask] = static_cast<std::uint8_t>(std::popcount(mask));
    }
    return bits;
  }();
  // A node in 4 bytes, the nodes in breadth-first order so that the children of a node stand
  // side by side and the short digit strings, met most, share few cache lines: bit d (0 to 9)
  // says there is a child for digit d, kHasWords that words spell its path; above them, how
  // many children and how many nodes with words the nodes before it in its block of kBlock
  // have. The block says where the children of its first node begin and how many nodes with
  // words stand before it, so that a search's walk reads little memory: 4 bytes a node and 8
  // a block, against 40 and more for ten child numbers.
  using Packed = std::uint32_t;
  static constexpr unsigned kHasWordsShift = 10;
  static constexpr Packed kHasWords = 1u << kHasWordsShift;
  static constexpr unsigned kChildrenShift = 11;
  static constexpr Packed kChildrenMask = 1023;    // up to 63 nodes of 10 children
  static constexpr unsigned kWordNodesShift = 21;  // up to 63 nodes
  static constexpr std::size_t kBlock = 64;
  struct Block {
    std::uint32_t firstChild;
    std::uint32_t wordNodes;
  };
  // The nodes of the paths of up to kDirectDigits digits, those of length L from
  // kDirectStart[L] on, by the path's digits as a number; kNone where no word goes that way.
  // For each path of kDirectDigits digits, how many of its first digits the index holds
  // (depth), and whether words spell its first one, two and three digits (bits 0 to 2).
  static constexpr std::size_t kDirectDigits = 3;
  static constexpr std::array<std::size_t, kDirectDigits + 1> kDirectStart{0, 0, 10, 110};
  static constexpr std::size_t kDirectPaths = 1110;
  struct DirectPath {
    std::uint8_t depth;
    std::uint8_t words;
  };
  void fillDirect();
  // While the index is made, order_ holds the words that can be spelled, and keys[i] the next
  // digits of order_[i] (see keyOf): a key holds the next kKeyDigits digits of a word, each as
  // digit + 1 in 4 bits, the first in the top bits, 0 after its last digit.
  using Key = std::uint32_t;
  static constexpr std::size_t kKeyDigits = 8;
  // Entries, or order_, begin to end.
  struct Stretch {
    std::uint32_t begin, end;
  };
  // A level of the nodes of a part of the trie, left to right: each node's bits (its children's
  // digits and kHasWords, as in Packed), the stretches of order_ of the words of those with
  // words, and how many children they have in all.
  struct Level {
    std::vector<std::uint16_t> bits;
    std::vector<Stretch> words;
    std::size_t children = 0;
  };
  // The part of the trie below a path of two digits, made by one thread: its entries, whether
  // entry entries.begin + i is still on its way to its node (bit i of `active`) and whether a
  // node's stretch of them begins there (bit i of `begins`), and its levels from the path's own
  // node on.
  struct Subtree {
    Stretch entries;
    std::vector<std::uint64_t> active;
    std::vector<std::uint64_t> begins;
    std::vector<Level> levels;
  };
  // The paths of one or two digits that the subtrees lie below: the key's top two digits.
  static constexpr std::size_t kGroups = 10 * 11;
  static std::size_t groupOf(Key key) { return ((key >> 28) - 1) * 11 + ((key >> 24) & 15); }
  // The spelled words of the list and the keys of their first digits, into order_ and `keys`.
  void keyWords(std::vector<Key>& keys, const WordSpeller& speller, SideBySide& side,
                std::size_t least);
  // Puts order_ and `keys` in the order of their words' first two digits, each group of them
  // in list order; gives where each group (see groupOf) ends.
  std::array<std::uint32_t, kGroups> groupByFirstDigits(std::vector<Key>& keys, SideBySide& side,
                                                        std::size_t least);
  // The key of the digits of the subtree's entries still on their way from their digit `from`
  // on, for the levels from there.
  void renewKeys(Subtree& subtree, std::vector<Key>& keys, std::size_t from,
                 const WordSpeller& speller) const;
  // Makes the levels of the subtree, from depth 2 on.
  void splitSubtree(Subtree& subtree, std::vector<Key>& keys, const WordSpeller& speller);
  // Splits the entries of `here` of a subtree, whose next digits are at `shift` in their keys,
  // by those digits: its own words first, in list order (no longer on their way), then each
  // child's, whose stretch begins are marked; the node goes to `level`.
  void splitNode(Subtree& subtree, std::vector<Key>& keys, Stretch here, unsigned shift,
                 Level& level);
  // Puts the entries of `here` in the order of their next digits, each bucket `counts` long.
  void splitByBucket(std::vector<Key>& keys, Stretch here, unsigned shift,
                     const std::array<std::uint32_t, 11>& counts);
  // Numbers the nodes of `levels`, in that order (breadth first), into packed_, blocks_ and
  // wordStretches_.
  void placeLevels(const std::vector<const Level*>& levels, SideBySide& side);

  PhraseWords words_;
  Keymap keymap_;
  std::vector<Packed> packed_;
  std::vector<Block> blocks_;
  std::array<Node, kDirectPaths> directNodes_{};
  std::array<DirectPath, 1000> directPaths_{};
  // The word indices grouped by node, each group in list order, where the index's making left
  // them (its own words first in each node's stretch): the words of the k-th node with words
  // are order_[wordStretches_[k].begin] to order_[wordStretches_[k].end]. That node's k is the
  // nodes with words before its block and before it within the block.
  std::vector<std::uint32_t> order_;
  std::vector<Stretch> wordStretches_;
};

}  // namespace digilex::words
