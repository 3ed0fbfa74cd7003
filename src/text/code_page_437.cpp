/*
 * Converts between UTF-8 and code page 437, character by character. A code is looked up as its
 * glyph and then encoded; the other way, nextUtf8 decodes a character and codeOf searches the
 * reverse table.
 */
#include "text/code_page_437.h"

namespace digilex::text {

void appendUtf8(std::string& out, char32_t glyph) {
  const auto c = static_cast<std::uint32_t>(glyph);
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+2588 (█) becomes E2 96 88.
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

void appendCodePage437AsUtf8(std::string& out, std::string_view codes) {
  for (const char code : codes) appendUtf8(out, glyphOf(static_cast<std::uint8_t>(code)));
}

std::string toCodePage437(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    // nextUtf8 moves `at` on even when it gives none, so the loop ends and a malformed byte yields
    // one "?".
    const std::optional<char32_t> glyph = nextUtf8(utf8, at);
    const std::optional<std::uint8_t> code = glyph ? codeOf(*glyph) : std::nullopt;
    out.push_back(code ? static_cast<char>(*code) : '?');
  }
  return out;
}

}  // namespace digilex::text
