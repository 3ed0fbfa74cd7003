/*
 * Converts between Unicode characters and the one-byte codes of code page 437, using a forward
 * table indexed by code and a reverse table built from it at compile time and searched by halves.
 * Whole texts are decoded from UTF-8 one character at a time, each then looked up in the reverse
 * table; single characters can also be encoded to UTF-8. The tables are constant and no call
 * leaves state behind.
 */
#include "screen/code_page_437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace digilex::screen {

namespace {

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
  // The 254 entries are codes 1 to 254, so the loop below fills the array exactly; its bounds and
  // this size must change together.
  std::array<std::pair<char32_t, std::uint8_t>, 254> table{};
  std::size_t n = 0;
  for (std::size_t code = 1; code < 255; ++code) {
    table[n++] = {kGlyphs[code], static_cast<std::uint8_t>(code)};
  }
  // Pairs compare by glyph first, which is the order the binary search in codeOf relies on.
  std::sort(table.begin(), table.end());
  return table;
}();

}  // namespace

char32_t glyphOf(std::uint8_t code) {
  return kGlyphs[code];
}

std::optional<std::uint8_t> codeOf(char32_t glyph) {
  // Control characters pass through too: U+0007 gives 7, and so does the bullet that glyphOf(7)
  // returns.
  if (glyph < 0x80) return static_cast<std::uint8_t>(glyph);  // ASCII stands for itself
  // Code 0 sorts before every code in the table, so the search lands on the glyph's own entry if
  // there is one: U+00E9 finds {0xE9, 0x82} and gives 0x82.
  const auto it = std::lower_bound(kCodesByGlyph.begin(), kCodesByGlyph.end(),
                                   std::pair<char32_t, std::uint8_t>{glyph, 0});
  if (it == kCodesByGlyph.end() || it->first != glyph) return std::nullopt;
  return it->second;
}

}  // namespace digilex::screen

namespace digilex::screen {

void appendUtf8(std::string& out, char32_t glyph) {
  const auto c = static_cast<std::uint32_t>(glyph);
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // For U+2592 the three bytes come out as E2 96 92: the top 4 bits, then two groups of 6.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace digilex::screen

namespace digilex::screen {

std::string toCodePage437(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The high bits of the lead byte tell the length; 0 marks a byte that cannot start a
    // character, such as a stray continuation byte.
    const std::size_t length = lead < 0x80         ? 1
                               : (lead >> 5) == 6  ? 2
                               : (lead >> 4) == 14 ? 3
                               : (lead >> 3) == 30 ? 4
                                                   : 0;
    // A sequence cut off by the end of the text is refused here, before the loop below could read
    // past it.
    bool valid = length != 0 && i + length <= utf8.size();
    // The mask keeps the payload bits of the lead byte: 0x1F for length 2, 0x0F for 3, 0x07 for 4.
    char32_t glyph = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      glyph = (glyph << 6) | (next & 0x3F);
    }
    const std::optional<std::uint8_t> code = valid ? codeOf(glyph) : std::nullopt;
    out.push_back(code ? static_cast<char>(*code) : '?');
    // After a bad sequence only one byte is skipped, so a good character right behind it survives:
    // E2 followed by "A" becomes "?A".
    i += valid ? length : 1;
  }
  return out;
}

}  // namespace digilex::screen
