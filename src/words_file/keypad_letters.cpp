/*
 * Spells words in keypad digits by looking each character up in kLetterTable, case-sensitively.
 */
#include "words_file/keypad_letters.h"

namespace digilex::words {

std::string digitsOf(std::string_view word) {
  std::string digits;
  for (const char c : word) {
    for (std::size_t digit = 0; digit < kLetterTable.size(); ++digit) {
      if (std::string_view(kLetterTable[digit]).find(c) != std::string_view::npos) {
        digits += static_cast<char>('0' + digit);
        break;
      }
    }
  }
  return digits;
}

bool keysCarryAll(std::string_view word) {
  // digitsOf() leaves out a character on no key, so equal lengths mean none was left out.
  return digitsOf(word).size() == word.size();
}

}  // namespace digilex::words
