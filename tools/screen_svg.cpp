/*
 * Turns a screen of PC text cells or a grid of toned cells into SVG text, then writes that text to
 * a file or to standard output. Both renderers build one string: svgHead opens the picture and
 * paints it black, then come rectangles for the other backgrounds, then the glyphs, then the
 * closing tag. SVG paints in document order, so the backgrounds of the whole picture must come
 * before its glyphs. TextScreen counts rows and columns from 1 and CellGrid from 0, which is why
 * the two compute positions differently.
 */
#include "screen_svg.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string_view>
#include <utility>

#include "text/code_page_437.h"

namespace digilex::tools {

namespace {

constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;
constexpr int kBaseline = 12;  // the glyph's baseline below the cell's top
constexpr int kBlinking = 16;  // added to a foreground that blinks

// The 16 colours of the PC text palette, as the PC's display adapters show them.
constexpr std::array<const char*, 16> kPcPalette = {
    "#000000",  // 0 black
    "#0000aa",  // 1 blue
    "#00aa00",  // 2 green
    "#00aaaa",  // 3 cyan
    "#aa0000",  // 4 red
    "#aa00aa",  // 5 magenta
    "#aa5500",  // 6 brown
    "#aaaaaa",  // 7 light grey
    "#555555",  // 8 dark grey
    "#5555ff",  // 9 light blue
    "#55ff55",  // 10 light green
    "#55ffff",  // 11 light cyan
    "#ff5555",  // 12 light red
    "#ff55ff",  // 13 light magenta
    "#ffff55",  // 14 yellow
    "#ffffff",  // 15 bright white
};

const char* foregroundOf(const screen::Cell& cell) {
  // A blinking foreground loses its 16 here: 30 gives 14, yellow.
  return kPcPalette[static_cast<std::size_t>(cell.fg % kBlinking % 16)];
}
const char* backgroundOf(const screen::Cell& cell) {
  // Only the low three bits choose a colour, so 12 gives 4, red. The pointer returned is the
  // palette's own entry, which lets callers compare colours by address.
  return kPcPalette[static_cast<std::size_t>(cell.bg % 8)];
}

// Code 0 and 255 show as a blank, and so does the blank itself.
bool showsBlank(std::uint8_t code) {
  return code == ' ' || code == 0 || code == 255;
}

// The glyph becomes element content, where & and < would be read as markup; quotes can stay as
// they are.
void appendGlyph(std::string& out, std::uint8_t code) {
  switch (const char32_t glyph = text::glyphOf(code)) {
    case U'&':
      out += "&amp;";
      break;
    case U'<':
      out += "&lt;";
      break;
    case U'>':
      out += "&gt;";
      break;
    default:
      text::appendUtf8(out, glyph);
  }
}

std::string number(int value) {
  return std::to_string(value);
}

// Appends ` name="value"`. Built with += throughout: GCC 12 at -O3 takes chains of string
// operator+ for overlapping copies.
void appendAttribute(std::string& out, const char* name, const std::string& value) {
  // The value is written unescaped, so it must hold no double quote, & or <. The font list in
  // svgHead keeps to single quotes for its names.
  out += ' ';
  out += name;
  out += "=\"";
  out += value;
  out += '"';
}

// One row's backgrounds, a rectangle for each run of cells of one colour.
void appendBackgrounds(std::string& out, const screen::TextScreen& screen, int row) {
  const int top = (row - 1) * kCellHeight;
  for (int column = 1; column <= screen::TextScreen::kColumns;) {
    const char* colour = backgroundOf(screen.cell(row, column));
    int end = column;
    // The bound is tested before the cell is read, and `end` stops one past the run. A run over
    // columns 5 to 7 ends with `end` at 8, giving x 36 and width 27.
    while (end <= screen::TextScreen::kColumns && backgroundOf(screen.cell(row, end)) == colour) {
      ++end;
    }
    // Black runs need no rectangle, as svgHead has already painted the picture black.
    if (colour != kPcPalette[0]) {
      out += "<rect";
      appendAttribute(out, "x", number((column - 1) * kCellWidth));
      appendAttribute(out, "y", number(top));
      appendAttribute(out, "width", number((end - column) * kCellWidth));
      appendAttribute(out, "height", number(kCellHeight));
      appendAttribute(out, "fill", colour);
      out += "/>\n";
    }
    column = end;
  }
}

// One row's glyphs, a text for each run of cells of one colour, each glyph placed at its cell.
void appendGlyphs(std::string& out, const screen::TextScreen& screen, int row) {
  const int baseline = (row - 1) * kCellHeight + kBaseline;
  for (int column = 1; column <= screen::TextScreen::kColumns;) {
    if (showsBlank(screen.cell(row, column).ch)) {
      ++column;
      continue;
    }
    const char* colour = foregroundOf(screen.cell(row, column));
    // SVG takes a list of x values, one for each character, so glyphs stay on the grid whatever
    // the font's own advance: columns 3 and 4 give "18 27".
    std::string positions;
    std::string glyphs;
    for (; column <= screen::TextScreen::kColumns; ++column) {
      const screen::Cell cell = screen.cell(row, column);
      // A blank ends the run, so no spaces get into the text and positions and glyphs stay paired.
      // The first cell has passed both tests, so a text is never empty.
      if (showsBlank(cell.ch) || foregroundOf(cell) != colour) break;
      if (!positions.empty()) positions += ' ';
      positions += number((column - 1) * kCellWidth);
      appendGlyph(glyphs, cell.ch);
    }
    out += "<text";
    appendAttribute(out, "x", positions);
    appendAttribute(out, "y", number(baseline));
    appendAttribute(out, "fill", colour);
    out += '>';
    out += glyphs;
    out += "</text>\n";
  }
}

// The PC colours of a tone: foreground and background.
std::pair<int, int> coloursOf(screen::Tone tone) {
  switch (tone) {
    case screen::Tone::kFaint:
      return {3, 0};
    case screen::Tone::kStrong:
      return {15, 0};
    case screen::Tone::kAccent:
      return {14, 0};
    case screen::Tone::kSelected:
      return {0, 7};
    case screen::Tone::kStatus:
      return {0, 7};
    case screen::Tone::kWarning:
      return {12, 0};
    case screen::Tone::kPlain:
      break;
  }
  // Light grey on black, for kPlain and for any value without a case.
  return {7, 0};
}

// Escapes only a glyph that is exactly one of these characters; anything else is appended
// unchanged.
void appendEscaped(std::string& out, std::string_view glyph) {
  if (glyph == "&") {
    out += "&amp;";
  } else if (glyph == "<") {
    out += "&lt;";
  } else if (glyph == ">") {
    out += "&gt;";
  } else {
    out += glyph;
  }
}

// Leaves the svg element open: the caller must append the closing tag.
std::string svgHead(int width, int height) {
  std::string out = "<svg";
  appendAttribute(out, "xmlns", "http://www.w3.org/2000/svg");
  appendAttribute(out, "width", number(width));
  appendAttribute(out, "height", number(height));
  // The view box has the picture's own size, so one unit is one pixel until a viewer scales it.
  appendAttribute(out, "viewBox", "0 0 " + number(width) + " " + number(height));
  appendAttribute(out, "font-family", "'DejaVu Sans Mono', 'Liberation Mono', monospace");
  appendAttribute(out, "font-size", "15");
  out += ">\n<rect width=\"100%\" height=\"100%\"";
  appendAttribute(out, "fill", kPcPalette[0]);
  out += "/>\n";
  return out;
}

}  // namespace

std::string gridToSvg(const screen::CellGrid& grid) {
  std::string out = svgHead(grid.columns() * kCellWidth, grid.rows() * kCellHeight);
  for (int row = 0; row < grid.rows(); ++row) {
    for (int column = 0; column < grid.columns();) {
      const int background = coloursOf(grid.cell(row, column).tone).second;
      int end = column;
      // Runs are compared by colour, not tone, so neighbouring kSelected and kStatus cells share
      // one rectangle.
      while (end < grid.columns() && coloursOf(grid.cell(row, end).tone).second == background) {
        ++end;
      }
      if (background != 0) {
        out += "<rect";
        appendAttribute(out, "x", number(column * kCellWidth));
        appendAttribute(out, "y", number(row * kCellHeight));
        appendAttribute(out, "width", number((end - column) * kCellWidth));
        appendAttribute(out, "height", number(kCellHeight));
        appendAttribute(out, "fill", kPcPalette[static_cast<std::size_t>(background)]);
        out += "/>\n";
      }
      column = end;
    }
  }
  for (int row = 0; row < grid.rows(); ++row) {
    for (int column = 0; column < grid.columns(); ++column) {
      const screen::GridCell& cell = grid.cell(row, column);
      // Nothing to draw here; the cell's background is already in place from the first pass.
      if (cell.size == 0 || cell.glyph() == " ") continue;
      out += "<text";
      appendAttribute(out, "x", number(column * kCellWidth));
      appendAttribute(out, "y", number(row * kCellHeight + kBaseline));
      appendAttribute(out, "fill",
                      kPcPalette[static_cast<std::size_t>(coloursOf(cell.tone).first)]);
      out += '>';
      appendEscaped(out, cell.glyph());
      out += "</text>\n";
    }
  }
  out += "</svg>\n";
  return out;
}

std::string screenToSvg(const screen::TextScreen& screen) {
  std::string out = svgHead(screen::TextScreen::kColumns * kCellWidth, screen.rows() * kCellHeight);
  for (int row = 1; row <= screen.rows(); ++row) appendBackgrounds(out, screen, row);
  for (int row = 1; row <= screen.rows(); ++row) appendGlyphs(out, screen, row);
  out += "</svg>\n";
  return out;
}

int writeSvg(const std::string& svg, const char* output, std::string_view tool) {
  if (output == nullptr) {
    // Flushed before the stream is tested, so that a failure on the last buffered bytes still
    // counts.
    std::cout << svg << std::flush;
    return std::cout ? 0 : 1;
  }
  std::ofstream out(output, std::ios::binary);
  out << svg;
  // Closing writes out what is still buffered and sets the stream's fail state on error, so the
  // one test below covers opening, writing and closing.
  out.close();
  if (!out) {
    std::cerr << tool << ": cannot write " << output << "\n";
    return 1;
  }
  return 0;
}

}  // namespace digilex::tools
