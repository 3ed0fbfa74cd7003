/*
 * Checks which screen row becomes the top of the window when the terminal has fewer rows than the
 * screen, and which cells count as blank. Small builders make screens that differ in their rows in
 * use, content and video mode; one table pairs them with window sizes and the expected top row.
 */
#include "terminal/viewport.h"

#include <gtest/gtest.h>

namespace digilex::terminal {
namespace {

// The 25-row screen using rows 1 to 23, with text down to `lastRow`.
TextScreen mainScreen(int lastRow) {
  TextScreen screen;
  screen.setRowsInUse({1, 23});
  for (int row = 1; row <= lastRow; ++row) {
    screen.moveCursor(row, 1);
    screen.printInline("X");
  }
  return screen;
}

TextScreen titleScreen() {
  TextScreen screen;
  // Columns come first here, then rows, the reverse of the order in the table below.
  screen.setScreenSize(80, 43);
  // Sixteen rows are in use, so 16 is the smallest height that fits and 15 fails.
  screen.setRowsInUse({10, 25});
  for (int row = 10; row <= 25; ++row) {
    screen.moveCursor(row, 24);
    screen.printInline("/");
  }
  return screen;
}

// A screen whose program has not said which rows it uses, with text down to `lastRow`.
TextScreen unsaidScreen(int lastRow) {
  TextScreen screen;
  // Only one row has text, yet the rows above it count as needed too: content at row 20 asks for
  // 20 rows.
  screen.moveCursor(lastRow, 1);
  screen.printInline("X");
  return screen;
}

TextScreen graphicsScreen() {
  TextScreen screen;
  screen.setVideoMode(12, 0);
  return screen;
}

struct ViewCase {
  const char* name;
  TextScreen screen;
  int rows, columns;
  // The first screen row in view, counted from 1; empty when the window cannot hold what must be
  // seen.
  std::optional<int> top;
};

TEST(Viewport, ChoosesTheRowsInView) {
  // The view stays at row 1 while the needed rows fit below it, and otherwise moves down just far
  // enough to end at the last one. For the title that is 25 - 24 + 1 = 2 on 24 rows and 25 - 16 +
  // 1 = 10 on 16.
  const ViewCase cases[] = {
      {"large terminal shows all from the top", mainScreen(23), 50, 132, 1},
      {"exact size", mainScreen(23), 25, 80, 1},
      {"80 x 24 shows rows 1-24", mainScreen(23), 24, 80, 1},
      {"80 x 23 still shows rows 1-23", mainScreen(23), 23, 80, 1},
      {"a report below the status row is followed", mainScreen(24), 23, 80, 2},
      {"too few rows", mainScreen(23), 22, 80, std::nullopt},
      {"too few columns", mainScreen(23), 25, 79, std::nullopt},
      {"the title's logo on 80 x 24", titleScreen(), 24, 80, 2},
      {"the title's logo on 80 x 16", titleScreen(), 16, 80, 10},
      {"the title on a tall terminal", titleScreen(), 43, 80, 1},
      {"the title on too few rows", titleScreen(), 15, 80, std::nullopt},
      {"rows in use unsaid: down to the content", unsaidScreen(20), 20, 80, 1},
      {"rows in use unsaid: too few for the content", unsaidScreen(20), 19, 80, std::nullopt},
      {"the graphics mode fits any terminal", graphicsScreen(), 2, 80, 1},
  };
  for (const ViewCase& c : cases)
    EXPECT_EQ(viewportTop(c.screen, c.rows, c.columns), c.top) << c.name;
}

TEST(Viewport, BlankCellsAreBlanksOnBlack) {
  EXPECT_TRUE(isBlankCell(Cell{' ', 10, 0}));
  EXPECT_TRUE(isBlankCell(Cell{' ', 10, 8}));    // background 8 shows as black
  EXPECT_FALSE(isBlankCell(Cell{' ', 10, 10}));  // the status bar shows
  // Black on black cannot be seen, but the character alone makes the cell count as content.
  EXPECT_FALSE(isBlankCell(Cell{'A', 0, 0}));
}

}  // namespace
}  // namespace digilex::terminal
