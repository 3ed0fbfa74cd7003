#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace digilex::text {

namespace code_page_437_detail {

// clang-format off
// Code page 437, 16 codes a line.
constexpr std::array<char32_t, 256> kGlyphs = {
  U' ',    U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',  // 0x00
  U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',  // 0x10
  U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/', // 0x20
  U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',  // 0x30
  U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',  // 0x40
  U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_', // 0x50
  U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',  // 0x60
  U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',  // 0x70
  U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',  // 0x80
  U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',  // 0x90
  U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',  // 0xA0
  U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',  // 0xB0
  U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',  // 0xC0
  U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',  // 0xD0
  U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',  // 0xE0
  U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U' ',  // 0xF0
};
// clang-format on

// The reverse table, sorted by glyph; code 0 and code 255 (both shown as a blank) are left
// out so that a typed blank is the blank, code 32.
constexpr auto kCodesByGlyph = [] {
  std::array<std::pair<char32_t, std::uint8_t>, 254> table{};
  std::size_t n = 0;
  for (std::size_t code = 1; code < 255; ++code) {
    table[n++] = {kGlyphs[code], static_cast<std::uint8_t>(code)};
  }
  std::sort(table.begin(), table.end());
  return table;
}();

}  // namespace code_page_437_detail

// The glyph that code page 437 shows for `code` (control codes 1-31 and 127 show their PC
// symbols; code 0 shows as a blank).
constexpr char32_t glyphOf(std::uint8_t code) {
  return code_page_437_detail::kGlyphs[code];
}

// The code page 437 code of a Unicode character, when the code page has one.
constexpr std::optional<std::uint8_t> codeOf(char32_t glyph) {
  if (glyph < 0x80) return static_cast<std::uint8_t>(glyph);  // ASCII stands for itself
  const auto& table = code_page_437_detail::kCodesByGlyph;
  const auto it =
      std::lower_bound(table.begin(), table.end(), std::pair<char32_t, std::uint8_t>{glyph, 0});
  if (it == table.end() || it->first != glyph) return std::nullopt;
  return it->second;
}

// The character of UTF-8 `text` at `at`, which moves past it; none for a byte that does not
// begin a well-formed UTF-8 character (`at` then moves by one byte).
template <class Char>
constexpr std::optional<char32_t> nextUtf8(std::basic_string_view<Char> text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  std::size_t length = 0;
  char32_t smallest = 0;  // below this the encoding is overlong
  if (lead >= 0xC2 && lead < 0xE0) {
    length = 2;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4;
    smallest = 0x10000;
  }
  char32_t glyph = lead & (0x7Fu >> length);
  bool wellFormed = length != 0 && at + length <= text.size();
  for (std::size_t k = 1; wellFormed && k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    wellFormed = (next & 0xC0) == 0x80;
    glyph = (glyph << 6) | (next & 0x3Fu);
  }
  wellFormed =
      wellFormed && glyph >= smallest && glyph <= 0x10FFFF && (glyph < 0xD800 || glyph >= 0xE000);
  if (!wellFormed) {
    ++at;
    return std::nullopt;
  }
  at += length;
  return glyph;
}

// Appends `glyph` to `out` in UTF-8.
void appendUtf8(std::string& out, char32_t glyph);

// Appends `codes`, a text in code page 437 (a word of the words file, say), to `out` in UTF-8.
void appendCodePage437AsUtf8(std::string& out, std::string_view codes);

// A UTF-8 text (a host file name, say) in code page 437; a character the code page lacks, or a
// byte that is not UTF-8, becomes "?".
std::string toCodePage437(std::string_view utf8);

}  // namespace digilex::text
