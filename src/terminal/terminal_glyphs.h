#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/terminal_capabilities.h"

namespace digilex::terminal {

// How the terminal's locale writes characters.
enum class TextEncoding { Utf8, Latin1, Latin9, Ascii };

// The encoding of a locale's character set name (nl_langinfo(CODESET)); anything else than
// UTF-8 and the two Latin sets is taken as plain ASCII.
TextEncoding encodingOfCharset(std::string_view charset);

// What the terminal is sent for one code page 437 code: the bytes, and whether they are
// characters of the terminal's line-drawing set (sent between smacs and rmacs).
struct TerminalGlyph {
  std::string bytes;
  bool lineDrawing = false;
};
using GlyphTable = std::array<TerminalGlyph, 256>;

// The glyphs the terminal can show for each code: the glyph itself where the encoding has it,
// else the terminal's line-drawing character for box lines, blocks and arrows where it has one,
// else a plain stand-in (+ - | # ^ v > <), else "?".
GlyphTable glyphTable(TextEncoding encoding, const TerminalCapabilities& terminal);

}  // namespace digilex::terminal
