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
             const std::function<void(const PhraseWords&)>& whileMade);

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
  // Calls each(node, length) for every node with words along the path of `digits` from the
  // root, nearest first, as walking child() digit by digit finds them: the first digits of the
  // path are looked up in a table of the short paths, whose nodes are read side by side rather
  // than each after the one before. Throws std::out_of_range for a character not a digit that
  // the walk comes to.
  template <typename Each>
  void forEachWordNodeAlong(std::string_view digits, Each each) const {
    std::uint32_t code = 0;
    Node node = kRoot;
    std::size_t length = 0;
    const std::size_t direct = std::min(digits.size(), kDirectDigits);
    while (length < direct) {
      const auto digit = static_cast<unsigned>(digits[length] - '0');
      if (digit > 9) throwOutOfRange(digit);
      code = code * 10 + digit;
      ++length;
      const std::size_t at = kDirectStart[length] + code;
      node = directNodes_[at];
      if (node == kNone) return;
      if (directWords_[at]) each(node, length);
    }
    while (length < digits.size()) {
      node = child(node, digits[length] - '0');
      if (node == kNone) return;
      ++length;
      if (hasWords(node)) each(node, length);
    }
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
  static constexpr Packed kHasWords = 1u << 10;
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
  static constexpr std::size_t kDirectDigits = 3;
  static constexpr std::array<std::size_t, kDirectDigits + 1> kDirectStart{0, 0, 10, 110};
  static constexpr std::size_t kDirectPaths = 1110;
  void fillDirect();
  // The words while the index is made: word i of the list in order_, with its next digits in
  // keys[i] (see keyOf), whether it is still on its way to its node (bit i of `active`) and
  // whether a node's stretch of them begins there (bit i of `begins`).
  using Key = std::uint32_t;
  struct Entries {
    std::vector<std::uint32_t>& words;
    std::vector<Key> keys;
    std::vector<std::uint64_t> active;
    std::vector<std::uint64_t> begins;
  };
  // A key holds the next kKeyDigits digits of a word, each as digit + 1 in 4 bits, the first
  // in the top bits, 0 after its last digit.
  static constexpr std::size_t kKeyDigits = 8;
  // Entries, or order_, begin to end.
  struct Stretch {
    std::uint32_t begin, end;
  };
  // The key of the digits of entry i from its digit `from` on, for the levels from there.
  void renewKeys(Entries& entries, std::size_t from, const WordSpeller& speller) const;
  void buildLevels(Entries& entries, const WordSpeller& speller);
  // The node of the entries of `here`, whose next digits are at `shift` in their keys, the
  // next in breadth-first order; marks where its children's stretches begin and counts them in
  // `queued`.
  void makeNode(Entries& entries, Stretch here, unsigned shift, std::size_t& queued);
  // Puts the entries of `here` in the order of their next digits, each bucket `counts` long.
  static void splitByBucket(Entries& entries, Stretch here, unsigned shift,
                            const std::array<std::uint32_t, 11>& counts);

  PhraseWords words_;
  Keymap keymap_;
  std::vector<Packed> packed_;
  std::vector<Block> blocks_;
  std::array<Node, kDirectPaths> directNodes_{};
  std::array<bool, kDirectPaths> directWords_{};
  // The word indices grouped by node, each group in list order, where the index's making left
  // them (its own words first in each node's stretch): the words of the k-th node with words
  // are order_[wordStretches_[k].begin] to order_[wordStretches_[k].end]. That node's k is the
  // nodes with words before its block and before it within the block.
  std::vector<std::uint32_t> order_;
  std::vector<Stretch> wordStretches_;
};

}  // namespace digilex::words
