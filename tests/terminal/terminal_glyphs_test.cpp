/*
 * Checks the table that gives, for each PC character code, the bytes to send and whether they
 * belong to the terminal's line drawing set. The result depends on the text encoding and on the
 * terminal's line drawing map, so the cases pair encodings with a terminal that has such a map and
 * one that has none. The two smaller parsers that supply those inputs, for the character set's
 * name and for the acsc value, are tested at the end.
 */
#include "terminal/terminal_glyphs.h"

#include <gtest/gtest.h>

#include "terminal/fake_terminal.h"

namespace digilex::terminal {
namespace {

// Clearing the map makes glyphTable fall back to plain ASCII lookalikes, such as "+" for a corner.
TerminalCapabilities withoutLineDrawing() {
  TerminalCapabilities terminal = testing::xtermLikeTerminal();
  terminal.lineDrawing = {};
  return terminal;
}

TEST(TerminalGlyphs, EachEncodingShowsWhatItCan) {
  const TerminalCapabilities vt100 = testing::xtermLikeTerminal();
  const TerminalCapabilities plain = withoutLineDrawing();
  struct Case {
    const char* name;
    TextEncoding encoding;
    // A reference, so the terminals must be declared before the cases and outlive them.
    const TerminalCapabilities& terminal;
    std::uint8_t code;
    std::string bytes;
    // When true, the bytes name a line drawing character: "l" is then a corner, not the letter.
    bool lineDrawing;
  };
  const Case cases[] = {
      {"UTF-8: the glyph itself", TextEncoding::Utf8, vt100, 0xDA, "┌", false},
      {"UTF-8: an arrow", TextEncoding::Utf8, plain, 0x18, "↑", false},
      {"UTF-8: a letter", TextEncoding::Utf8, plain, 0x82, "é", false},
      {"ASCII stays ASCII", TextEncoding::Ascii, vt100, 'A', "A", false},
      {"code 0 is a blank", TextEncoding::Ascii, plain, 0x00, " ", false},
      {"a corner from the line set", TextEncoding::Ascii, vt100, 0xDA, "l", true},
      {"a double line as a single one", TextEncoding::Ascii, vt100, 0xCD, "q", true},
      {"a double corner", TextEncoding::Ascii, vt100, 0xBC, "j", true},
      {"a tee", TextEncoding::Ascii, vt100, 0xC2, "w", true},
      {"a block", TextEncoding::Ascii, vt100, 0xDB, "0", true},
      {"a shade", TextEncoding::Ascii, vt100, 0xB2, "a", true},
      {"up from the line set", TextEncoding::Ascii, vt100, 0x18, "-", true},
      {"down from the line set", TextEncoding::Ascii, vt100, 0x19, ".", true},
      {"no line set: a corner", TextEncoding::Ascii, plain, 0xDA, "+", false},
      {"no line set: a cross", TextEncoding::Ascii, plain, 0xCE, "+", false},
      {"no line set: across", TextEncoding::Ascii, plain, 0xC4, "-", false},
      {"no line set: down", TextEncoding::Ascii, plain, 0xBA, "|", false},
      {"no line set: a block", TextEncoding::Ascii, plain, 0xDB, "#", false},
      {"no line set: up", TextEncoding::Ascii, plain, 0x18, "^", false},
      {"no line set: down arrow", TextEncoding::Ascii, plain, 0x19, "v", false},
      {"no line set: right", TextEncoding::Ascii, plain, 0x1A, ">", false},
      {"no line set: left", TextEncoding::Ascii, plain, 0x1B, "<", false},
      {"a letter ASCII lacks", TextEncoding::Ascii, vt100, 0x82, "?", false},
      {"Latin-1 letters as Latin-1", TextEncoding::Latin1, vt100, 0x82, "\xe9", false},
      {"Latin-1 one half", TextEncoding::Latin1, vt100, 0xAB, "\xbd", false},
      {"Latin-1 has no box lines", TextEncoding::Latin1, vt100, 0xC4, "q", true},
      {"Latin-9 replaced one half", TextEncoding::Latin9, vt100, 0xAB, "?", false},
      {"Latin-9 keeps the letters", TextEncoding::Latin9, plain, 0x85, "\xe0", false},
  };
  for (const Case& c : cases) {
    const GlyphTable table = glyphTable(c.encoding, c.terminal);
    EXPECT_EQ(table[c.code].bytes, c.bytes) << c.name;
    EXPECT_EQ(table[c.code].lineDrawing, c.lineDrawing) << c.name;
  }
}

// Goes through every code, not just the chosen cases. UTF-8 is left out because its glyphs may
// take several bytes, as "┌" does.
TEST(TerminalGlyphs, WithoutUtf8NoGlyphIsMoreThanOneByteAndAsciiStaysBelow128) {
  for (const TextEncoding encoding :
       {TextEncoding::Ascii, TextEncoding::Latin1, TextEncoding::Latin9}) {
    for (const TerminalCapabilities& terminal :
         {testing::xtermLikeTerminal(), withoutLineDrawing()}) {
      const GlyphTable table = glyphTable(encoding, terminal);
      for (std::size_t code = 0; code < table.size(); ++code) {
        // An assertion that ends the test, since the check below reads the first byte.
        ASSERT_EQ(table[code].bytes.size(), 1u) << code;
        if (encoding == TextEncoding::Ascii) {
          EXPECT_LT(static_cast<unsigned char>(table[code].bytes[0]), 0x80) << code;
        }
      }
    }
  }
}

TEST(TerminalGlyphs, EncodingOfTheLocalesCharacterSet) {
  EXPECT_EQ(encodingOfCharset("UTF-8"), TextEncoding::Utf8);
  EXPECT_EQ(encodingOfCharset("ISO-8859-1"), TextEncoding::Latin1);
  EXPECT_EQ(encodingOfCharset("ISO-8859-15"), TextEncoding::Latin9);
  EXPECT_EQ(encodingOfCharset("ANSI_X3.4-1968"), TextEncoding::Ascii);  // the C locale
  EXPECT_EQ(encodingOfCharset(""), TextEncoding::Ascii);
}

// The value is read as pairs, a line drawing name and then the byte to send for it: "qqx|lK" gives
// q to q, x to | and l to K. A name that is not listed, like k, stays 0, and a last name without a
// partner is dropped.
TEST(TerminalGlyphs, TheLineDrawingTableOfAnAcscValue) {
  const auto table = lineDrawingTable("qqx|lK");
  EXPECT_EQ(table['q'], 'q');
  EXPECT_EQ(table['x'], '|');
  EXPECT_EQ(table['l'], 'K');
  EXPECT_EQ(table['k'], 0);
  EXPECT_EQ(lineDrawingTable("q")['q'], 0) << "half a pair";
}

}  // namespace
}  // namespace digilex::terminal
