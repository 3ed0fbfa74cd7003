/*
 * Checks the code page table in both directions and the conversions between it and UTF-8. Codes go
 * to glyphs and back through glyphOf and codeOf, while toCodePage437 turns whole UTF-8 strings
 * into single bytes, putting a question mark where that fails.
 */
#include "text/code_page_437.h"

#include <gtest/gtest.h>

namespace digilex::screen {
namespace {

TEST(CodePage437, GlyphsTheProgramShows) {
  // Codes below 32 yield pictures here, not control characters.
  EXPECT_EQ(digilex::text::glyphOf(24), U'↑');
  EXPECT_EQ(digilex::text::glyphOf(25), U'↓');
  EXPECT_EQ(digilex::text::glyphOf(16), U'►');
  EXPECT_EQ(digilex::text::glyphOf(17), U'◄');
  EXPECT_EQ(digilex::text::glyphOf(196), U'─');
  EXPECT_EQ(digilex::text::glyphOf(179), U'│');
  EXPECT_EQ(digilex::text::glyphOf(218), U'┌');
  EXPECT_EQ(digilex::text::glyphOf(217), U'┘');
  EXPECT_EQ(digilex::text::glyphOf(219), U'█');
  EXPECT_EQ(digilex::text::glyphOf(178), U'▓');
  EXPECT_EQ(digilex::text::glyphOf(130), U'é');
  EXPECT_EQ(digilex::text::glyphOf(0), U' ');
}

// Every code but 0 and 255 (both blank) comes back from its glyph: the two directions of the
// table agree, and no glyph stands twice.
TEST(CodePage437, EveryGlyphMapsBackToItsCode) {
  for (int code = 1; code < 255; ++code) {
    const auto back =
        digilex::text::codeOf(digilex::text::glyphOf(static_cast<std::uint8_t>(code)));
    // Must stop the test on failure, since the next line reads the value.
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, code);
  }
  // Code 0 has the blank glyph as well, but the way back picks the ordinary space.
  EXPECT_EQ(digilex::text::codeOf(U' '), 32);
  EXPECT_FALSE(digilex::text::codeOf(U'€').has_value());
}

TEST(CodePage437, FromUtf8) {
  EXPECT_EQ(digilex::text::toCodePage437("/home/città"), "/home/citt\x85");
  // A valid character without a code costs one question mark, however many bytes it has.
  EXPECT_EQ(digilex::text::toCodePage437("a€b"), "a?b");
  EXPECT_EQ(digilex::text::toCodePage437("x\xff"
                                         "y"),
            "x?y");                                                  // not UTF-8
  // In malformed input each byte gets its own mark, so the two bytes give two, and decoding
  // resumes with the next byte.
  EXPECT_EQ(digilex::text::toCodePage437("\xe2\x94"), "??");         // cut short
  // Decoded loosely, these bytes would give 0x2F, a slash that was never written as one.
  EXPECT_EQ(digilex::text::toCodePage437("\xc0\xaf"), "??");         // an overlong "/"
  EXPECT_EQ(digilex::text::toCodePage437("\xed\xa0\x80"), "???");    // a surrogate
  EXPECT_EQ(digilex::text::toCodePage437("\xf0\x9f\x98\x80"), "?");  // four bytes, no code
}

TEST(CodePage437, ToUtf8) {
  std::string out;
  // Appends without clearing, so the three calls add one, two and three bytes to the same string.
  digilex::text::appendUtf8(out, U'A');
  digilex::text::appendUtf8(out, U'é');
  digilex::text::appendUtf8(out, U'─');
  EXPECT_EQ(out, "A\xc3\xa9\xe2\x94\x80");
}

}  // namespace
}  // namespace digilex::screen
