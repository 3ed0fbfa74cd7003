#include "terminal/terminal_glyphs.h"

#include <optional>

#include "text/code_page_437.h"

namespace digilex::terminal {

namespace {

// A shape that the VT100 line-drawing set and plain ASCII can both draw, roughly.
struct StandIn {
  char vt100;  // the VT100 line-drawing character
  char plain;  // the ASCII stand-in
};

// The lines of a box-drawing glyph, by the sides they reach.
enum Sides : unsigned { kUp = 1, kDown = 2, kLeft = 4, kRight = 8 };

// clang-format off
// The sides reached by the box-drawing codes 0xB3 to 0xDA; double lines count as single.
constexpr std::array<unsigned, 0xDA - 0xB3 + 1> kBoxSides = {
  kUp | kDown,                   // B3 │
  kUp | kDown | kLeft,           // B4 ┤
  kUp | kDown | kLeft,           // B5 ╡
  kUp | kDown | kLeft,           // B6 ╢
  kDown | kLeft,                 // B7 ╖
  kDown | kLeft,                 // B8 ╕
  kUp | kDown | kLeft,           // B9 ╣
  kUp | kDown,                   // BA ║
  kDown | kLeft,                 // BB ╗
  kUp | kLeft,                   // BC ╝
  kUp | kLeft,                   // BD ╜
  kUp | kLeft,                   // BE ╛
  kDown | kLeft,                 // BF ┐
  kUp | kRight,                  // C0 └
  kUp | kLeft | kRight,          // C1 ┴
  kDown | kLeft | kRight,        // C2 ┬
  kUp | kDown | kRight,          // C3 ├
  kLeft | kRight,                // C4 ─
  kUp | kDown | kLeft | kRight,  // C5 ┼
  kUp | kDown | kRight,          // C6 ╞
  kUp | kDown | kRight,          // C7 ╟
  kUp | kRight,                  // C8 ╚
  kDown | kRight,                // C9 ╔
  kUp | kLeft | kRight,          // CA ╩
  kDown | kLeft | kRight,        // CB ╦
  kUp | kDown | kRight,          // CC ╠
  kLeft | kRight,                // CD ═
  kUp | kDown | kLeft | kRight,  // CE ╬
  kUp | kLeft | kRight,          // CF ╧
  kUp | kLeft | kRight,          // D0 ╨
  kDown | kLeft | kRight,        // D1 ╤
  kDown | kLeft | kRight,        // D2 ╥
  kUp | kRight,                  // D3 ╙
  kUp | kRight,                  // D4 ╘
  kDown | kRight,                // D5 ╒
  kDown | kRight,                // D6 ╓
  kUp | kDown | kLeft | kRight,  // D7 ╫
  kUp | kDown | kLeft | kRight,  // D8 ╪
  kUp | kLeft,                   // D9 ┘
  kDown | kRight,                // DA ┌
};
// clang-format on

StandIn boxStandIn(unsigned sides) {
  switch (sides) {
    case kUp | kDown:
      return {'x', '|'};
    case kLeft | kRight:
      return {'q', '-'};
    case kDown | kRight:
      return {'l', '+'};
    case kDown | kLeft:
      return {'k', '+'};
    case kUp | kRight:
      return {'m', '+'};
    case kUp | kLeft:
      return {'j', '+'};
    case kUp | kDown | kRight:
      return {'t', '+'};
    case kUp | kDown | kLeft:
      return {'u', '+'};
    case kUp | kLeft | kRight:
      return {'v', '+'};
    case kDown | kLeft | kRight:
      return {'w', '+'};
    default:
      return {'n', '+'};
  }
}

// The stand-in of a code that the encoding cannot write, when it has one.
std::optional<StandIn> standInOf(std::uint8_t code) {
  if (code >= 0xB3 && code <= 0xDA) return boxStandIn(kBoxSides[code - 0xB3]);
  switch (code) {
    case 0xB0:
    case 0xB1:
    case 0xB2:
      return StandIn{'a', '#'};  // ░ ▒ ▓
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
    case 0xFE:
      return StandIn{'0', '#'};  // █ ▄ ▌ ▐ ▀ ■
    case 0x18:
    case 0x1E:
      return StandIn{'-', '^'};  // ↑ ▲
    case 0x19:
    case 0x1F:
      return StandIn{'.', 'v'};  // ↓ ▼
    case 0x1A:
    case 0x10:
      return StandIn{'+', '>'};  // → ►
    case 0x1B:
    case 0x11:
      return StandIn{',', '<'};  // ← ◄
    case 0x04:
      return StandIn{'`', '*'};  // ♦
    case 0xF8:
      return StandIn{'f', 'o'};  // °
    case 0xF1:
      return StandIn{'g', '?'};  // ±
    case 0xF3:
      return StandIn{'y', '?'};  // ≤
    case 0xF2:
      return StandIn{'z', '?'};  // ≥
    case 0xE3:
      return StandIn{'{', '?'};  // π
    case 0x9C:
      return StandIn{'}', '?'};  // £
    case 0x07:
    case 0xF9:
    case 0xFA:
      return StandIn{'~', '.'};  // • ∙ ·
    default:
      return std::nullopt;
  }
}

// Latin-9 replaced these Latin-1 characters with others (the euro sign among them).
bool latin9Differs(char32_t glyph) {
  switch (glyph) {
    case 0xA4:
    case 0xA6:
    case 0xA8:
    case 0xB4:
    case 0xB8:
    case 0xBC:
    case 0xBD:
    case 0xBE:
      return true;
    default:
      return false;
  }
}

std::optional<std::string> encoded(char32_t glyph, TextEncoding encoding) {
  if (glyph >= 0x20 && glyph < 0x7F) return std::string(1, static_cast<char>(glyph));
  switch (encoding) {
    case TextEncoding::Utf8: {
      std::string bytes;
      text::appendUtf8(bytes, glyph);
      return bytes;
    }
    case TextEncoding::Latin9:
      if (latin9Differs(glyph)) return std::nullopt;
      [[fallthrough]];
    case TextEncoding::Latin1:
      if (glyph >= 0xA0 && glyph <= 0xFF) return std::string(1, static_cast<char>(glyph));
      return std::nullopt;
    case TextEncoding::Ascii:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

TextEncoding encodingOfCharset(std::string_view charset) {
  if (charset == "UTF-8") return TextEncoding::Utf8;
  if (charset == "ISO-8859-1") return TextEncoding::Latin1;
  if (charset == "ISO-8859-15") return TextEncoding::Latin9;
  return TextEncoding::Ascii;
}

GlyphTable glyphTable(TextEncoding encoding, const TerminalCapabilities& terminal) {
  GlyphTable table;
  for (std::size_t code = 0; code < table.size(); ++code) {
    const auto pcCode = static_cast<std::uint8_t>(code);
    if (std::optional<std::string> bytes = encoded(text::glyphOf(pcCode), encoding)) {
      table[code] = {std::move(*bytes), false};
    } else if (const std::optional<StandIn> standIn = standInOf(pcCode)) {
      if (terminal.hasLineDrawing(standIn->vt100)) {
        table[code] = {std::string(1, terminal.lineDrawing[static_cast<std::size_t>(
                                          static_cast<unsigned char>(standIn->vt100))]),
                       true};
      } else {
        table[code] = {std::string(1, standIn->plain), false};
      }
    } else {
      table[code] = {"?", false};
    }
  }
  return table;
}

}  // namespace digilex::terminal
