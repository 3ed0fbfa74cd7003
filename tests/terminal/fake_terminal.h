/*
 * Gives grid writer tests a terminal to draw on in memory: a capability set of escape strings and
 * a small screen model that interprets them. Bytes go in through feed(), which hands escape
 * sequences to escape() and other characters to put(); both work on one shared cursor, rendition
 * and line-drawing switch. That state lasts from one feed() to the next, so a test can feed frame
 * after frame and read rows and renditions back in between.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/terminal_capabilities.h"

namespace digilex::terminal::testing {

// The description of an xterm-like terminal with 256 colours and the VT100 line-drawing set,
// as its terminfo entry gives it.
inline TerminalCapabilities xtermLikeTerminal() {
  TerminalCapabilities terminal;
  // %i adds one to both parameters, so the 0-based cell at row 0, column 12 is sent as ESC [1;13H;
  // escape() takes the one off again.
  terminal.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
  terminal.plainRendition = "\x1b[0m";
  // Colours below 8 become 3n, those below 16 become 9(n-8) and the rest 38;5;n: 4 gives 34, 12
  // gives 94, 200 gives 38;5;200. The background string does the same with 4n, 10(n-8) and 48;5;n.
  terminal.setForeground = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  terminal.setBackground = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  terminal.bold = "\x1b[1m";
  terminal.blink = "\x1b[5m";
  terminal.reverse = "\x1b[7m";
  terminal.hideCursor = "\x1b[?25l";
  terminal.showCursor = "\x1b[?25h";
  terminal.enterAlternate = "\x1b[?1049h";
  terminal.leaveAlternate = "\x1b[?1049l";
  terminal.enterKeypadMode = "\x1b[?1h\x1b=";
  terminal.leaveKeypadMode = "\x1b[?1l\x1b>";
  terminal.clearToLineEnd = "\x1b[K";
  terminal.clearScreen = "\x1b[H\x1b[2J";
  terminal.enableLineDrawing = "\x1b)0";
  terminal.enterLineDrawing = "\x1b(0";
  terminal.leaveLineDrawing = "\x1b(B";
  terminal.lineDrawing =
      lineDrawingTable("``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~,,++--..00");
  terminal.colours = 256;
  terminal.autoMargin = true;
  // Matches put(), which wraps only when a glyph follows the last column; a test of the other
  // behaviour has to clear this flag.
  terminal.lateWrap = true;
  terminal.describedRows = 24;
  terminal.describedColumns = 80;
  return terminal;
}

// A terminal window that understands what xtermLikeTerminal() describes, enough to read back
// what a writer drew: the text of each row (UTF-8) and the rendition each cell was drawn in.
class FakeTerminal {
 public:
  FakeTerminal(int rows, int columns)
      : rows_(rows),
        columns_(columns),
        text_(static_cast<std::size_t>(rows), std::vector<std::string>(columns, " ")),
        rendition_(static_cast<std::size_t>(rows), std::vector<std::string>(columns)) {}

  // Sequences and UTF-8 characters must be whole within one call, as no partial one is carried
  // over to the next.
  void feed(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
      const char c = bytes[at];
      if (c == '\x1b') {
        at = escape(bytes, at + 1);
      } else if (c == '\r') {
        column_ = 0;
        ++at;
      } else if (c == '\n') {
        lineFeed();
        ++at;
      } else {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(c);
        if (lead >= 0xF0) {
          length = 4;
        } else if (lead >= 0xE0) {
          length = 3;
        } else if (lead >= 0xC0) {
          length = 2;
        }
        put(std::string(bytes.substr(at, length)));
        at += length;
      }
    }
  }

  // The row's text with its trailing blanks cut, 0-based.
  std::string row(int row) const {
    std::string text;
    for (const std::string& cell : text_[static_cast<std::size_t>(row)]) text += cell;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  // The rendition parameters in force when the cell was drawn ("" for none since a reset).
  const std::string& rendition(int row, int column) const {
    return rendition_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }
  // Counts glyphs drawn, including repeats and those that fall outside the window, so tests
  // compare the count before and after a frame.
  int cellsWritten() const { return cellsWritten_; }

 private:
  std::size_t escape(std::string_view bytes, std::size_t at) {
    if (at >= bytes.size()) return at;
    if (bytes[at] == '(') {
      lineDrawing_ = at + 1 < bytes.size() && bytes[at + 1] == '0';
      return at + 2;
    }
    if (bytes[at] != '[') return at + 1;  // ESC = and ESC >
    // Digits, ';' and '?' lie below 0x40, so the scan of "1;13H" stops at H, the final byte that
    // selects the action.
    std::size_t end = at + 1;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
    const std::string parameters(bytes.substr(at + 1, end - at - 1));
    switch (end < bytes.size() ? bytes[end] : '\0') {
      case 'H': {
        const std::size_t semicolon = parameters.find(';');
        // Positions arrive 1-based: "1;13" sets row 0, column 12, and no parameters mean the top
        // left cell.
        row_ = parameters.empty() ? 0 : std::stoi(parameters.substr(0, semicolon)) - 1;
        column_ =
            semicolon == std::string::npos ? 0 : std::stoi(parameters.substr(semicolon + 1)) - 1;
        break;
      }
      case 'J':
        for (auto& line : text_)
          for (auto& cell : line) cell.assign(1, ' ');  // not = " ": a false -Wrestrict of GCC 12
        break;
      case 'K':
        // After the last column has been drawn column_ equals columns_, and then nothing is
        // cleared.
        if (row_ >= 0 && row_ < rows_) {
          for (int column = std::max(column_, 0); column < columns_; ++column)
            text_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column)].assign(1, ' ');
        }
        break;
      case 'm':
        if (parameters == "0" || parameters.empty()) {
          rendition_now_.clear();
        } else {
          // Renditions add up until a reset: 1 followed by 38;5;12 is kept as "1;38;5;12".
          rendition_now_ += (rendition_now_.empty() ? "" : ";") + parameters;
        }
        break;
      default:
        break;
    }
    return end + 1;
  }

  void lineFeed() {
    if (row_ + 1 < rows_) {
      ++row_;
      return;
    }
    // At the bottom row the top row is lost and a blank one appended, which is how a test notices
    // an unwanted scroll.
    text_.erase(text_.begin());
    text_.emplace_back(static_cast<std::size_t>(columns_), " ");
    rendition_.erase(rendition_.begin());
    rendition_.emplace_back(static_cast<std::size_t>(columns_));
  }

  void put(std::string glyph) {
    if (column_ >= columns_) {  // the wrap is late: only with the next glyph
      column_ = 0;
      lineFeed();
    }
    if (lineDrawing_ && glyph.size() == 1) glyph = lineDrawingGlyph(glyph[0]);
    if (row_ >= 0 && row_ < rows_ && column_ >= 0) {
      text_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = glyph;
      rendition_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] =
          rendition_now_;
    }
    // Moves one column for any glyph, so a double-width character counts as one cell here.
    ++column_;
    ++cellsWritten_;
  }

  static std::string lineDrawingGlyph(char c) {
    switch (c) {
      case 'q':
        return "─";
      case 'x':
        return "│";
      case 'l':
        return "┌";
      case 'k':
        return "┐";
      case 'm':
        return "└";
      case 'j':
        return "┘";
      case 't':
        return "├";
      case 'u':
        return "┤";
      case 'v':
        return "┴";
      case 'w':
        return "┬";
      case 'n':
        return "┼";
      case '0':
        return "█";
      case 'a':
        return "▒";
      case '-':
        return "↑";
      case '.':
        return "↓";
      default:
        return std::string(1, c);
    }
  }

  int rows_, columns_;
  std::vector<std::vector<std::string>> text_;
  std::vector<std::vector<std::string>> rendition_;
  std::string rendition_now_;
  int row_ = 0, column_ = 0;
  bool lineDrawing_ = false;
  int cellsWritten_ = 0;
};

}  // namespace digilex::terminal::testing
