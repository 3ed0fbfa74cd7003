/*
 * Builds a trie of the digit runs in the command line's numbers by inserting each number's
 * suffixes, then walks it with the digits a word spells. The nodes share one flat table: slot node
 * * 10 + digit holds the next node.
 */
#include "batch/number_pieces.h"

#include <cstddef>
#include <string>

#include "phrases/phrase_numbers.h"

namespace digilex::words {

std::optional<NumberPieces> NumberPieces::of(const PhrasesRequest& request) {
  constexpr std::size_t kMostNodes = 200'000;
  NumberPieces pieces;
  std::string digits;
  for (const std::string& number : request.numbers) {
    if (number == "-") return std::nullopt;
    if (readNumber(number, digits) != NumberKind::kNumber) continue;
    for (std::size_t from = 0; from < digits.size(); ++from) {
      std::uint32_t node = 0;
      for (std::size_t at = from; at < digits.size(); ++at) {
        const std::size_t slot = node * 10 + static_cast<std::size_t>(digits[at] - '0');
        if (pieces.next_[slot] == 0) {
          // In a new trie, "12" puts node 1 in slot 1, then node 2 in slot 12. The index is taken
          // before the table grows; 0 can mean "none" because the root is nobody's child.
          pieces.next_[slot] = static_cast<std::uint32_t>(pieces.next_.size() / 10);
          pieces.next_.resize(pieces.next_.size() + 10, 0);
        }
        node = pieces.next_[slot];
      }
      if (pieces.next_.size() / 10 > kMostNodes) return std::nullopt;
    }
  }
  return pieces;
}

bool NumberPieces::spellsAPiece(std::string_view word, const WordSpeller& speller) const {
  std::uint32_t node = 0;
  for (std::size_t at = 0; at < word.size();) {
    const int digit = speller.digitAt(word, at);
    if (digit == WordSpeller::kOnNoKey) return false;
    // digitAt has already moved `at` on, so a character without a digit is skipped.
    if (digit < 0) continue;
    node = next_[node * 10 + static_cast<std::size_t>(digit)];
    if (node == 0) return false;
  }
  return node != 0;
}

}  // namespace digilex::words
