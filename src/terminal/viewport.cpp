#include "terminal/viewport.h"

#include <algorithm>

namespace digilex::terminal {

namespace {
constexpr int kMainScreenRowsInUse = 23;  // banner, menu, keypad and status row
constexpr int kTitleLogoRows = 16;        // rows 10 to 25 of the 43-row screen
constexpr int kTitleScreenRows = 43;
}  // namespace

bool isBlankCell(const Cell& cell) {
  return (cell.ch == ' ' || cell.ch == 0 || cell.ch == 255) && (cell.bg & 7) == 0;
}

int lastContentRow(const TextScreen& screen) {
  for (int row = screen.rows(); row >= 1; --row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      if (!isBlankCell(screen.cell(row, column))) return row;
    }
  }
  return 0;
}

int requiredRows(const TextScreen& screen) {
  if (screen.inGraphicsMode()) return 1;
  return screen.rows() == kTitleScreenRows ? kTitleLogoRows : kMainScreenRowsInUse;
}

std::optional<int> viewportTop(const TextScreen& screen, int terminalRows, int terminalColumns) {
  if (terminalColumns < TextScreen::kColumns) return std::nullopt;
  if (terminalRows >= screen.rows()) return 1;
  if (terminalRows < requiredRows(screen)) return std::nullopt;
  return std::max(1, lastContentRow(screen) - terminalRows + 1);
}

}  // namespace digilex::terminal
