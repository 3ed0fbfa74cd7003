#pragma once

#include <cstdint>
#include <optional>

namespace digilex::screen {

// The glyph that code page 437 shows for `code` (control codes 1-31 and 127 show their PC
// symbols; code 0 shows as a blank).
char32_t glyphOf(std::uint8_t code);

// The code page 437 code of a Unicode character, when the code page has one.
std::optional<std::uint8_t> codeOf(char32_t glyph);

}  // namespace digilex::screen

#include <string>
#include <string_view>

namespace digilex::screen {

// Appends `glyph` to `out` in UTF-8.
void appendUtf8(std::string& out, char32_t glyph);

}  // namespace digilex::screen

namespace digilex::screen {

// A UTF-8 text (a host file name, say) in code page 437; a character the code page lacks, or a
// byte that is not UTF-8, becomes "?".
std::string toCodePage437(std::string_view utf8);

}  // namespace digilex::screen
