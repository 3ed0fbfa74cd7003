#include "core/program.h"
#include "core/program_colours.h"
#include "core/screen_layout.h"

namespace digilex::core {

namespace {

std::string charAt(const std::string& text, int index) {
  return index < static_cast<int>(text.size()) ? text.substr(static_cast<std::size_t>(index), 1)
                                               : std::string();
}
}  // namespace

// The digits on row 16 in yellow, under each its key's letters in their rotated order (the first
// bright white, the others light grey), and the mark on row 21 in light green. Only the
// foreground is set: everything lies on the background in force.
void Program::drawKeypad() {
  drawKeypadColumns(numberLength);
}

// A number just typed or taken from a word, before the loop top derives its columns: its digits
// over every column of the field, on the letters of the columns as they were.
void Program::drawTypedNumber() {
  drawKeypadColumns(kMaxNumberLength);
}

// The keypad's first `columns` columns, then the mark.
void Program::drawKeypadColumns(int columns) {
  for (int i = 1; i <= columns; ++i) {
    console_.setColours(kDigitColour);
    console_.moveCursor(kDigitRow, kColumnBeforeKeypad + i);
    console_.printLine(charAt(numberText, i - 1));
    const auto position = static_cast<std::size_t>(i);
    for (int j = 1; j <= columnLetterCount[position]; ++j) {
      console_.setColours(j == 1 ? kFirstLetterColour : kLetterColour);
      console_.moveCursor(kDigitRow + j, kColumnBeforeKeypad + i);
      console_.printLine(charAt(columnLetters[position], j - 1));
    }
  }
  console_.setColours(kTextColour);
  console_.moveCursor(kMarkRow, kColumnBeforeKeypad + cursorColumn);
  console_.printLine(cursorMark);
}

void Program::clearLowerRows() {
  for (int row = 18; row <= 22; ++row) {
    console_.moveCursor(row, 1);
    console_.printLine(kBlankRow);
  }
}

// The digits and first letters of a longer number that came before stay on rows 16 and 17
// otherwise: blank them beyond the current length.
void Program::clearStaleColumns() {
  const int stale = kMaxNumberLength - numberLength;
  if (stale <= 0) return;
  const std::string blanks(static_cast<std::size_t>(stale), ' ');
  for (int row = kDigitRow; row <= kDigitRow + 1; ++row) {
    console_.moveCursor(row, kColumnBeforeKeypad + numberLength + 1);
    console_.printInline(blanks);
  }
}

}  // namespace digilex::core
