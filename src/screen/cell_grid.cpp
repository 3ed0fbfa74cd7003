/*
 * Turns UTF-8 text into grid cells and back. Both put() and width() pass each character through
 * shownCharacter(), so measuring and drawing agree on the columns taken, though width() knows no
 * row end. reset() has to size the grid before anything is drawn; put() and paint() then skip rows
 * outside it.
 */
#include "screen/cell_grid.h"

#include <algorithm>
#include <optional>

#include "text/code_page_437.h"
#include "text/letter_folding.h"

namespace digilex::screen {

namespace {

// A character as the grid shows it: its bytes and the columns it takes.
struct Shown {
  GridCell cell;
  int width = 1;
};

Shown shownCharacter(std::optional<char32_t> c, bool ascii) {
  Shown shown;
  const int width = c ? text::columnWidth(*c) : -1;
  if (width < 0) {
    // Size and width keep their defaults of 1, so a bad byte or a control character takes one
    // column.
    shown.cell.bytes = {'?', 0, 0, 0};
    return shown;
  }
  if (ascii) {
    const std::optional<char> folded = text::asciiFolded(*c);
    shown.width = folded || width > 0 ? 1 : 0;  // a mark is dropped, a wide character is one "?"
    shown.cell.bytes = {folded.value_or('?'), 0, 0, 0};
    return shown;
  }
  std::string bytes;
  text::appendUtf8(bytes, *c);
  std::copy(bytes.begin(), bytes.end(), shown.cell.bytes.begin());
  shown.cell.size = static_cast<std::uint8_t>(bytes.size());
  shown.width = width;
  return shown;
}

}  // namespace

void CellGrid::reset(int rows, int columns, bool ascii) {
  rows_ = std::max(rows, 0);
  columns_ = std::max(columns, 0);
  ascii_ = ascii;
  hideCursor();
  // Negative sizes are already 0 here; cast unclamped, they would become huge counts.
  cells_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_), GridCell{});
}

std::string CellGrid::rowText(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) text.append(cell(row, column).glyph());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int CellGrid::put(int row, int column, std::string_view text, Tone tone, int end) {
  if (row < 0 || row >= rows_) return column;
  end = end < 0 ? columns_ : std::min(end, columns_);
  std::size_t next = 0;
  while (next < text.size() && column < end) {
    const Shown shown = shownCharacter(text::nextUtf8(text, next), ascii_);
    if (shown.width == 0) continue;  // a mark: the words are shown composed, where they have one
    // With end 10, a wide character at column 9 would reach 11, so writing stops and 9 is
    // returned.
    if (column + shown.width > end) break;
    at(row, column) = shown.cell;
    at(row, column).tone = tone;
    // The right half has size 0, so rowText() gives a wide character once, with no blank after it.
    if (shown.width == 2) at(row, column + 1) = GridCell{{0, 0, 0, 0}, 0, tone};
    column += shown.width;
  }
  return column;
}

void CellGrid::paint(int row, int column, int end, Tone tone) {
  if (row < 0 || row >= rows_) return;
  for (int x = std::max(column, 0); x < std::min(end, columns_); ++x) at(row, x).tone = tone;
}

int CellGrid::width(std::string_view text) const {
  int columns = 0;
  std::size_t next = 0;
  while (next < text.size()) columns += shownCharacter(text::nextUtf8(text, next), ascii_).width;
  return columns;
}

}  // namespace digilex::screen
