#pragma once

#include <optional>

namespace digilex::text {

// The letter a keymap spells `c` as: for a letter, the base letter of its canonical
// decomposition in small case (À, à and a are all a; ß stays ß); for any other character
// (apostrophe, hyphen, quote, dot, digit, blank), none.
std::optional<char32_t> foldedLetter(char32_t c);

}  // namespace digilex::text
