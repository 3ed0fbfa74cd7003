#include "text/letter_folding.h"

#include <utf8proc.h>

#include <array>

#include "text/word_characters.h"

namespace digilex::text {

namespace {

// The base letter of a letter beyond ASCII: the first part of its canonical decomposition, which
// puts the base letter first and its marks after it; none when it does not decompose.
std::optional<utf8proc_int32_t> baseLetter(char32_t c) {
  std::array<utf8proc_int32_t, 8> parts{};
  int lastBoundClass = 0;
  const utf8proc_ssize_t count =
      utf8proc_decompose_char(static_cast<utf8proc_int32_t>(c), parts.data(), parts.size(),
                              UTF8PROC_DECOMPOSE, &lastBoundClass);
  if (count < 1 || count > static_cast<utf8proc_ssize_t>(parts.size())) return std::nullopt;
  return parts[0];
}

}  // namespace

std::optional<char32_t> foldedLetter(char32_t c) {
  if (c < 0x80) {
    if (c >= 'a' && c <= 'z') return c;
    if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
    return std::nullopt;
  }
  if (c > 0x10FFFF || !isLetter(c)) return std::nullopt;
  const utf8proc_int32_t base = baseLetter(c).value_or(static_cast<utf8proc_int32_t>(c));
  return static_cast<char32_t>(utf8proc_tolower(base));
}

std::optional<char> asciiFolded(char32_t c) {
  if (c < 0x80)
    return c >= 0x20 && c < 0x7F ? std::optional<char>(static_cast<char>(c)) : std::nullopt;
  if (c > 0x10FFFF || !isLetter(c)) return std::nullopt;
  const std::optional<utf8proc_int32_t> base = baseLetter(c);
  if (!base || *base < 0x41 || *base >= 0x7F) return std::nullopt;
  return static_cast<char>(*base);
}

int columnWidth(char32_t c) {
  if (c > 0x10FFFF || isControl(c)) return -1;
  if (isMark(c)) return 0;
  return utf8proc_charwidth(static_cast<utf8proc_int32_t>(c)) >= 2 ? 2 : 1;
}

}  // namespace digilex::text
