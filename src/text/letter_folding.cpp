/*
 * Reduces a letter to its unaccented small form: ASCII directly, other letters by way of
 * utf8proc's decomposition.
 */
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
  // A negative count is an error and one above 8 means the parts did not fit; either way `c`
  // itself is used.
  const utf8proc_int32_t base = count >= 1 && count <= static_cast<utf8proc_ssize_t>(parts.size())
                                    ? parts[0]
                                    : static_cast<utf8proc_int32_t>(c);
  // Lowered last, because the base keeps its case: À gives A, then a.
  return static_cast<char32_t>(utf8proc_tolower(base));
}

}  // namespace digilex::text
