/*
 * Makes untrusted bytes printable by decoding them as UTF-8 and copying or escaping each
 * character.
 */
#include "text/shown_text.h"

#include <optional>

#include "text/code_page_437.h"

namespace digilex::text {

std::string shownText(std::string_view text, std::size_t limit) {
  std::string shown;
  const bool cut = text.size() > limit;
  // The cut may split a character, whose leftover bytes then come out escaped. Escapes can make
  // the result longer than `limit`.
  if (cut) text = text.substr(0, limit);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::optional<char32_t> c = text::nextUtf8(text, at);
    if (byte == '\\') {
      shown += "\\\\";  // doubled, so that a written "\\xFF" reads apart from the byte
      continue;
    }
    // C1 controls are well-formed two-byte UTF-8, so only the decoded value reveals them: U+0085
    // becomes \xC2\x85.
    if (c && byte >= 0x20 && byte != 0x7F && !(*c >= 0x80 && *c < 0xA0)) {
      shown.append(text.substr(start, at - start));
      continue;
    }
    for (std::size_t k = start; k < at; ++k) {
      constexpr char kHex[] = "0123456789ABCDEF";
      const auto b = static_cast<unsigned char>(text[k]);
      shown += "\\x";
      shown += kHex[b >> 4];
      shown += kHex[b & 15];
    }
  }
  if (cut) shown += "...";
  return shown;
}

}  // namespace digilex::text
