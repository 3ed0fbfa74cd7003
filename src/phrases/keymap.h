#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/message.h"

namespace digilex::words {

// A keymap that cannot be found or read, or a line of one that says nothing sound. what() is
// the message without the program's name ("keymaps/mine: line 3: ...").
class KeymapError : public text::MessageError {
 public:
  using MessageError::MessageError;
};

// Which key carries each letter. Letters are kept folded (see letter_folding.h), so that a
// keymap's "a" also spells À and à.
class Keymap {
 public:
  // The E.161 keypad: 2 abc, 3 def, 4 ghi, 5 jkl, 6 mno, 7 pqrs, 8 tuv, 9 wxyz; 0 and 1 carry no
  // letters.
  static Keymap e161();

  // A keymap file's text (a byte order mark at its start skipped): a line a key, the digit,
  // blanks and its letters ("1 jnq"); blanks
  // between the letters are allowed, "#" starts a comment, empty lines are skipped, a key not
  // given carries no letters. Throws KeymapError naming the line ("line 3: ...") for a letter on
  // two keys, a key given twice, an unknown digit, a character that is no letter, bytes that are
  // no UTF-8, a malformed line, or a keymap that gives no key a letter.
  static Keymap parse(std::string_view text);

  // The digit of the key that carries the folded letter `letter`, or -1.
  int digitOf(char32_t letter) const {
    if (letter < ascii_.size()) return ascii_[letter];
    return digitOfOther(letter);
  }

  // Whether key `digit` (0-9) carries any letter.
  // Whether the key of `digit` (0 to 9) carries letters; std::out_of_range for another digit.
  bool carriesLetters(int digit) const {
    if (static_cast<unsigned>(digit) > 9)
      throw std::out_of_range("no key for the digit " + std::to_string(digit));
    return lettered_[static_cast<std::size_t>(digit)];
  }

  bool operator==(const Keymap&) const = default;

 private:
  Keymap();
  int digitOfOther(char32_t letter) const;
  // Gives the letter to key `digit`; false when another key has it.
  bool place(char32_t letter, int digit);

  std::array<std::int8_t, 128> ascii_{};
  std::vector<std::pair<char32_t, std::int8_t>> others_;  // sorted by letter
  std::array<bool, 10> lettered_{};
};

// The keymaps shipped with the program: where the program looks for one named `name` (no
// slash), best first: beside the installed program (<exe>/../share/digilex/keymaps/NAME), then
// in the build folder (<exe>/keymaps/NAME).
std::vector<std::filesystem::path> shippedKeymapPlaces(std::string_view name);

// The keymap `nameOrFile` names: "e161" is built in; another name without a slash is a shipped
// keymap, found as shippedKeymapPlaces says; anything with a slash is a keymap file. Throws
// KeymapError when it cannot be found, read or parsed.
Keymap loadKeymap(std::string_view nameOrFile);

}  // namespace digilex::words
