#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace digilex::screen {

// One character cell of the PC text screen.
struct Cell {
  std::uint8_t ch = ' ';  // code page 437
  std::uint8_t fg = 7;    // 0-15, plus 16 when blinking
  std::uint8_t bg = 0;    // 0-15; 8-15 are shown as 0-7
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A run of screen rows, first to last, counted from 1.
struct RowSpan {
  int first = 1;
  int last = 1;
  int count() const { return last - first + 1; }
  friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// The screen model: a grid of 80 columns by 25 or 43 rows, a 1-based output cursor, the colours
// in force and the print rules of the PC text console (the fit rule, the wrap after column 80,
// print zones, the number format and the scroll window of rows 1 to rows - 1). It knows nothing
// of terminals; every print of the program lands here.
class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kZoneWidth = 14;
  static constexpr int kFieldWidth = 19;

  TextScreen();

  int rows() const { return rows_; }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_ > kColumns ? kColumns + 1 : column_; }
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  bool inGraphicsMode() const { return graphicsMode_; }

  // 1-based; row 1..rows(), column 1..80.
  Cell cell(int row, int column) const;
  // The characters of one row, as code page 437 bytes.
  std::string rowText(int row) const;
  // A counter that changes whenever a cell changes or the grid is resized.
  std::uint64_t generation() const { return generation_; }

  // The rows the picture on the grid needs to be seen whole, when the program has said so (the
  // title's logo, the main screen from its banner to its status row); a display with fewer rows
  // cannot show it. A new grid forgets it.
  std::optional<RowSpan> rowsInUse() const { return rowsInUse_; }
  void setRowsInUse(RowSpan rows);
  // The rows a window too small for the picture is asked for: the most that the program's
  // pictures will need (0: those of the picture now), so that one enlargement does for all of
  // them. A new grid keeps it.
  int rowsToAskFor() const { return rowsToAskFor_; }
  void setRowsToAskFor(int rows) { rowsToAskFor_ = rows; }

  void clearScreen();
  void setScreenSize(int columns, int rows);
  void setVideoMode(int mode, int colourSwitch);
  void setColours(int foreground);
  void setColours(int foreground, int background);
  void moveCursor(int row, int column);
  void printInline(std::string_view text);
  void printLine(std::string_view text);
  void printToZone(std::string_view text);
  void printNumberInline(long long value);
  void printNumberLine(long long value);
  void printField(std::string_view text);
  void lineEnd();

 private:
  // The grid is kept as two planes, the characters and their colours (the foreground in the low
  // byte, the background in the high one), so that printing a text is a copy and a fill.
  static std::uint16_t colourPair(std::uint8_t fg, std::uint8_t bg) {
    return static_cast<std::uint16_t>(fg | bg << 8);
  }
  std::size_t offset(int row, int column) const {
    return static_cast<std::size_t>(row - 1) * kColumns + static_cast<std::size_t>(column - 1);
  }
  void resizeGrid(int rows);
  void printItem(std::string_view text);
  void writeChars(std::string_view text);
  void scrollWindow();
  void touch() { ++generation_; }

  std::vector<std::uint8_t> chars_;
  std::vector<std::uint16_t> colours_;
  int rows_ = 25;
  int row_ = 1;
  int column_ = 1;  // 81 right after a character in column 80: the next one wraps
  std::uint8_t fg_ = 7;
  std::uint8_t bg_ = 0;
  bool graphicsMode_ = false;
  std::optional<RowSpan> rowsInUse_;
  int rowsToAskFor_ = 0;
  std::uint64_t generation_ = 0;
};

// The PC number format: a sign place (a blank, or "-"), the digits, and a trailing blank.
// Whole numbers below 10 000 000 print all their digits; larger ones print 7 significant digits
// (the 8th rounded half up) in exponent form, as "1.234568E+07".
std::string formatNumber(long long value);

// The same into `text`, which has room for kNumberTextSize characters; gives the length.
inline constexpr std::size_t kNumberTextSize = 32;
std::size_t formatNumberInto(char* text, long long value);

}  // namespace digilex::screen
