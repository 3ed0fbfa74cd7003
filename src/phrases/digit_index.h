#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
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

  using Node = std::uint32_t;
  static constexpr Node kRoot = 0;
  static constexpr Node kNone = 0;  // as a child: there is none (the root is no one's child)

  // The child of `node` (this index's) for `digit` (0 to 9). Throws std::out_of_range for
  // another node or digit, as hasWords, wordsAt and word do for what is not theirs.
  Node child(Node node, int digit) const {
    if (node >= packed_.size() || static_cast<unsigned>(digit) > 9) throwOutOfRange(node);
    const Packed& packed = packed_[node];
    const std::uint32_t bit = 1u << digit;
    if ((packed.children & bit) == 0) return kNone;
    return packed.firstChild + kBitsSet[packed.children & (bit - 1)];
  }
  // Whether any word spells the path to `node`.
  bool hasWords(Node node) const {
    if (node >= packed_.size()) throwOutOfRange(node);
    return (packed_[node].children & kHasWords) != 0;
  }
  // The words that spell the path to `node`, in list order, as indices of word().
  std::span<const std::uint32_t> wordsAt(Node node) const {
    if (node >= packed_.size()) throwOutOfRange(node);
    const Packed& packed = packed_[node];
    if ((packed.children & kHasWords) == 0) return {};
    const Stretch words = wordStretches_[wordNodesBefore_[node / kBlock] + packed.wordNodesBefore];
    return std::span(order_).subspan(words.begin, words.end - words.begin);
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
  // A node in 8 bytes, the nodes in breadth-first order so that the children of a node stand
  // side by side and the short digit strings, met most, share few cache lines.
  struct Packed {
    std::uint32_t firstChild = 0;
    std::uint16_t children = 0;  // bit d: there is a child for digit d; and kHasWords
    // How many nodes with words stand before this one in its block of kBlock nodes.
    std::uint16_t wordNodesBefore = 0;
  };
  static constexpr std::uint16_t kHasWords = 1u << 15;
  static constexpr std::size_t kBlock = 64;
  // The words while the index is made: word i of the list in order_, with its next digits in
  // keys[i] (see keyOf), whether it is still on its way to its node (bit i of `active`) and
  // whether a node's stretch of them begins there (bit i of `begins`).
  struct Entries {
    std::vector<std::uint32_t>& words;
    std::vector<std::uint32_t> keys;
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
  // The word indices grouped by node, each group in list order, where the index's making left
  // them (its own words first in each node's stretch): the words of the k-th node with words
  // are order_[wordStretches_[k].begin] to order_[wordStretches_[k].end]. That node's k is the
  // nodes with words before its block, wordNodesBefore_, and before it within the block.
  std::vector<std::uint32_t> order_;
  std::vector<Stretch> wordStretches_;
  std::vector<std::uint32_t> wordNodesBefore_;
};

}  // namespace digilex::words
