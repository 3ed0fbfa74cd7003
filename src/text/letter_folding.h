#pragma once

#include <optional>

namespace digilex::text {

// The letter a keymap spells `c` as: for a letter, the base letter of its canonical
// decomposition in small case (À, à and a are all a; ß stays ß); for any other character
// (apostrophe, hyphen, quote, dot, digit, blank), none.
std::optional<char32_t> foldedLetter(char32_t c);

// `c` as a terminal without UTF-8 can show it: ASCII as it is, a letter as its base letter in
// its own case when that is ASCII (È is E, ß has none); none for everything else.
std::optional<char> asciiFolded(char32_t c);

// How many columns of a terminal `c` takes: 0 for a mark that joins the character before it,
// 2 for a wide character (CJK, most emoji), 1 for the rest; -1 for a control character.
int columnWidth(char32_t c);

}  // namespace digilex::text
