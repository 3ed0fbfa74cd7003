#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace digilex::screen {

// How a cell of a grid is shown: the terminal turns each tone into its colours and attributes
// (without colours, into bold, underline and reverse alone).
enum class Tone : std::uint8_t {
  kPlain,
  kFaint,     // what is there to be read past: the keypad's letters, the separators
  kStrong,    // the number typed, the count
  kAccent,    // a digit standing for itself in a phrase, the bar of a score
  kSelected,  // the selected phrase's row
  kStatus,    // the status line
  kWarning,   // a message that something is wrong: no phrase, a word list that failed
};

// One cell of a grid: one character in UTF-8 (none: the right half of a wide one).
struct GridCell {
  std::array<char, 4> bytes{' ', 0, 0, 0};
  std::uint8_t size = 1;
  Tone tone = Tone::kPlain;

  std::string_view glyph() const { return {bytes.data(), size}; }
  friend bool operator==(const GridCell&, const GridCell&) = default;
};

// A grid of character cells of any size, for views that fill the terminal's window as it is (the
// faithful screen is a TextScreen instead). Texts are put in as UTF-8 and cut at the row's end;
// a byte that is not UTF-8 and a control character are shown as "?", and on a terminal without
// UTF-8 (`ascii`) each character as its ASCII fold, "?" when it has none. Rows and columns
// count from 0.
class CellGrid {
 public:
  CellGrid() = default;
  CellGrid(int rows, int columns, bool ascii = false) { reset(rows, columns, ascii); }

  // A blank grid of the given size.
  void reset(int rows, int columns, bool ascii);
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  bool ascii() const { return ascii_; }

  const GridCell& cell(int row, int column) const {
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column)];
  }
  // The characters of a row, the trailing blanks dropped.
  std::string rowText(int row) const;

  // Puts `text` at `row` from `column`, in `tone`, up to column `end` (exclusive; -1: the row's
  // end); gives the column after it. A wide character that does not fit whole is left out.
  int put(int row, int column, std::string_view text, Tone tone, int end = -1);
  // Gives the cells from `column` to `end` (exclusive) the tone, keeping their characters.
  void paint(int row, int column, int end, Tone tone);

  // Where the terminal's cursor is shown (the place of typing); none: hidden.
  void setCursor(int row, int column) {
    cursorRow_ = row;
    cursorColumn_ = column;
  }
  void hideCursor() { cursorRow_ = cursorColumn_ = -1; }
  bool cursorShown() const { return cursorRow_ >= 0; }
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }

  // How many columns `text` takes, as put() would show it.
  int width(std::string_view text) const;

  friend bool operator==(const CellGrid&, const CellGrid&) = default;

 private:
  GridCell& at(int row, int column) {
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column)];
  }

  int rows_ = 0;
  int columns_ = 0;
  bool ascii_ = false;
  int cursorRow_ = -1;
  int cursorColumn_ = -1;
  std::vector<GridCell> cells_;
};

}  // namespace digilex::screen
