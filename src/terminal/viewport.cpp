#include "terminal/viewport.h"

#include <algorithm>

namespace digilex::terminal {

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

// The graphics mode shows no text, so any terminal shows it; a screen whose program has not said
// which rows it uses needs the rows down to its last content.
int requiredRows(const TextScreen& screen) {
  if (screen.inGraphicsMode()) return 1;
  if (const std::optional<screen::RowSpan> inUse = screen.rowsInUse()) return inUse->count();
  return std::max(1, lastContentRow(screen));
}

std::optional<int> viewportTop(const TextScreen& screen, int terminalRows, int terminalColumns) {
  if (terminalColumns < TextScreen::kColumns) return std::nullopt;
  if (terminalRows >= screen.rows()) return 1;
  if (terminalRows < requiredRows(screen)) return std::nullopt;
  return std::max(1, lastContentRow(screen) - terminalRows + 1);
}

}  // namespace digilex::terminal
