#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "batch/phrases_command.h"
#include "phrases/digit_index.h"

namespace digilex::words {

// Every piece of the numbers of the command line (their digits from any place to any other), as
// a trie: a word that spells none of them fits nowhere, so it is left out as soon as its first
// letters tell, before it costs anything more.
class NumberPieces {
 public:
  // None when the numbers come from standard input, or are so many that it would not pay.
  static std::optional<NumberPieces> of(const PhrasesRequest& request);

  // Whether `word` spells a piece of a number.
  bool spellsAPiece(std::string_view word, const WordSpeller& speller) const;

 private:
  NumberPieces() : next_(10, 0) {}
  std::vector<std::uint32_t> next_;  // ten a node, the root first; 0: no such piece
};

}  // namespace digilex::words
