// The UTF-8 reader and the code page 437 table on any bytes: each character read is the one
// whose shortest UTF-8 form the bytes are, each byte not read as part of one is a "?", and a code
// of the table stands for exactly the glyph the table gives it.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "text/code_page_437.h"

namespace {

using namespace digilex::text;

void check(bool holds) {
  if (!holds) std::abort();
}

// The code of `glyph` by a plain search of the table (codes 0 and 255 are blanks and the blank
// is 32).
std::optional<std::uint8_t> searchCode(char32_t glyph) {
  if (glyph < 0x80) return static_cast<std::uint8_t>(glyph);
  for (int code = 1; code < 255; ++code) {
    if (glyphOf(static_cast<std::uint8_t>(code)) == glyph) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

void checkGlyph(char32_t glyph) {
  check(codeOf(glyph) == searchCode(glyph));
  if (glyph > 0x10FFFF || (glyph >= 0xD800 && glyph < 0xE000)) return;
  // A valid code point written in UTF-8 reads back whole.
  std::string bytes;
  appendUtf8(bytes, glyph);
  std::size_t at = 0;
  check(nextUtf8(std::string_view(bytes), at) == glyph && at == bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string converted = toCodePage437(text);
  std::size_t written = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t from = at;
    const std::optional<char32_t> glyph = nextUtf8(text, at);
    check(at > from && at <= text.size());
    check(written < converted.size());
    const auto code = static_cast<unsigned char>(converted[written++]);
    if (!glyph) {
      check(at == from + 1 && code == '?');
      continue;
    }
    // What was read is the shortest form of a code point, byte for byte.
    std::string again;
    appendUtf8(again, *glyph);
    check(again == text.substr(from, at - from));
    check(*glyph <= 0x10FFFF && (*glyph < 0xD800 || *glyph >= 0xE000));
    const std::optional<std::uint8_t> expected = searchCode(*glyph);
    check(code == (expected ? *expected : '?'));
    if (expected && *glyph >= 0x80) check(glyphOf(*expected) == *glyph);
  }
  check(written == converted.size());

  // The input's words as code points, checked on their own.
  for (std::size_t k = 0; k + 3 <= size; k += 3) {
    checkGlyph(static_cast<char32_t>(data[k] | (data[k + 1] << 8) | ((data[k + 2] & 0x1F) << 16)));
  }
  return 0;
}
