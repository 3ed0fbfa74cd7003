#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "words/keymap.h"
#include "words/phrase_words.h"

namespace digilex::words {

// The most digits a number of the phrases may have, and so the longest word that can fit one.
inline constexpr std::size_t kMaxPhraseDigits = 64;

// The digits a keymap spells `word` (UTF-8) with: each letter folded (see letter_folding.h) and
// given its key's digit, other characters skipped. Empty when a letter is on no key or the word
// has no letter.
std::string phraseDigitsOf(std::string_view word, const Keymap& keymap);

// The words of a list by the digits they spell: a trie over the digits, each node with the
// words that spell exactly its path, in list order. Words that cannot be spelled (see
// phraseDigitsOf) or have more than kMaxPhraseDigits digits are left out.
class DigitIndex {
 public:
  DigitIndex(PhraseWords words, const Keymap& keymap);

  using Node = std::uint32_t;
  static constexpr Node kRoot = 0;
  static constexpr Node kNone = 0;  // as a child: there is none (the root is no one's child)

  Node child(Node node, int digit) const {
    return nodes_[node].children[static_cast<std::size_t>(digit)];
  }
  // The words that spell the path to `node`, in list order, as indices of word().
  std::span<const std::uint32_t> wordsAt(Node node) const {
    return std::span(order_).subspan(nodes_[node].wordsBegin,
                                     nodes_[node].wordsEnd - nodes_[node].wordsBegin);
  }
  std::string_view word(std::uint32_t index) const { return words_[index]; }
  // How many words the index holds.
  std::size_t size() const { return order_.size(); }
  const Keymap& keymap() const { return keymap_; }

 private:
  struct NodeData {
    std::array<Node, 10> children{};
    std::uint32_t wordsBegin = 0;
    std::uint32_t wordsEnd = 0;
  };
  PhraseWords words_;
  Keymap keymap_;
  std::vector<NodeData> nodes_;
  std::vector<std::uint32_t> order_;  // word indices, grouped by node, each group in list order
};

}  // namespace digilex::words
