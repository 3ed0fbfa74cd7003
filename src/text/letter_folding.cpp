#include "text/letter_folding.h"

#include <utf8proc.h>

#include <array>

#include "text/word_characters.h"

namespace digilex::text {

std::optional<char32_t> foldedLetter(char32_t c) {
  if (c < 0x80) {
    if (c >= 'a' && c <= 'z') return c;
    if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
    return std::nullopt;
  }
  if (c > 0x10FFFF || !isLetter(c)) return std::nullopt;
  // The canonical decomposition puts the base letter first, its marks after it.
  std::array<utf8proc_int32_t, 8> parts{};
  int lastBoundClass = 0;
  const utf8proc_ssize_t count =
      utf8proc_decompose_char(static_cast<utf8proc_int32_t>(c), parts.data(), parts.size(),
                              UTF8PROC_DECOMPOSE, &lastBoundClass);
  const utf8proc_int32_t base = count >= 1 && count <= static_cast<utf8proc_ssize_t>(parts.size())
                                    ? parts[0]
                                    : static_cast<utf8proc_int32_t>(c);
  return static_cast<char32_t>(utf8proc_tolower(base));
}

std::optional<char> asciiFolded(char32_t c) {
  if (c < 0x80)
    return c >= 0x20 && c < 0x7F ? std::optional<char>(static_cast<char>(c)) : std::nullopt;
  if (c > 0x10FFFF || !isLetter(c)) return std::nullopt;
  std::array<utf8proc_int32_t, 8> parts{};
  int lastBoundClass = 0;
  const utf8proc_ssize_t count =
      utf8proc_decompose_char(static_cast<utf8proc_int32_t>(c), parts.data(), parts.size(),
                              UTF8PROC_DECOMPOSE, &lastBoundClass);
  if (count < 1 || count > static_cast<utf8proc_ssize_t>(parts.size())) return std::nullopt;
  if (parts[0] < 0x41 || parts[0] >= 0x7F) return std::nullopt;
  return static_cast<char>(parts[0]);
}

int columnWidth(char32_t c) {
  if (c > 0x10FFFF || isControl(c)) return -1;
  if (isMark(c)) return 0;
  return utf8proc_charwidth(static_cast<utf8proc_int32_t>(c)) >= 2 ? 2 : 1;
}

}  // namespace digilex::text
