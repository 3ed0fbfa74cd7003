/*
 * Draws the banner on a console with a headless backend and checks the screen cell by cell against
 * rules, without a stored picture. The fixture clears the screen and draws before each of its
 * tests; glyph() turns a cell's byte into a Unicode character and armsOf() turns that into line
 * directions, from which the tests judge places and closed outlines. Rows 1 to 11 hold the picture
 * and row 12 the menu. The last test draws the banner again lower down and compares the two.
 */
#include "screen/header_banner.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "screen/console.h"
#include "screen/headless_backend.h"
#include "text/code_page_437.h"

namespace digilex::screen {
namespace {

// A glyph added here needs a case in armsOf() too; without one it would count as a box glyph that
// has no lines.
constexpr std::u32string_view kBoxGlyphs = U"─│┌┐└┘├┤┬┴";
constexpr char32_t kBlock = U'█';
constexpr char32_t kShade = U'▓';

bool isBox(char32_t glyph) {
  return kBoxGlyphs.find(glyph) != std::u32string_view::npos;
}

// The lines of a box-drawing glyph that reach the edges of its cell.
struct Arms {
  bool up = false, down = false, left = false, right = false;
};

// The values follow the order of the members, up, down, left, right, so ┌ gives down and right.
// Anything that is not a box glyph has no lines, and an outline that runs into a blank, a letter
// or a block therefore counts as open.
Arms armsOf(char32_t glyph) {
  switch (glyph) {
    case U'─':
      return {false, false, true, true};
    case U'│':
      return {true, true, false, false};
    case U'┌':
      return {false, true, false, true};
    case U'┐':
      return {false, true, true, false};
    case U'└':
      return {true, false, false, true};
    case U'┘':
      return {true, false, true, false};
    case U'├':
      return {true, true, false, true};
    case U'┤':
      return {true, true, true, false};
    case U'┬':
      return {false, true, true, true};
    case U'┴':
      return {true, false, true, true};
    default:
      return {};
  }
}

// The banner as drawn on a cleared 80 x 25 screen, light grey on black before it.
class BannerTest : public testing::Test {
 protected:
  void SetUp() override {
    console.clearScreen();
    drawBanner(console);
  }

  char32_t glyph(int row, int column) const {
    return digilex::text::glyphOf(console.screen().cell(row, column).ch);
  }

  // One row as UTF-8, for the failure messages.
  std::string picture(int row) const {
    std::string text;
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      digilex::text::appendUtf8(text, glyph(row, column));
    }
    return text;
  }

  // Columns count from 1 and string positions from 0, hence the subtraction. The bytes are the
  // screen's own and not UTF-8, so one byte is one column.
  std::string text(int row, int column, int length) const {
    return console.screen().rowText(row).substr(static_cast<std::size_t>(column - 1),
                                                static_cast<std::size_t>(length));
  }

  static int lengthOfRow(int row) { return row == 1 ? 40 : 71; }

  HeadlessBackend backend;
  Console console{backend};
};

TEST_F(BannerTest, RowsArePrintedWholeInBrightWhiteOnBlack) {
  for (int row = 1; row <= 11; ++row) {
    SCOPED_TRACE(picture(row));
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const Cell& cell = console.screen().cell(row, column);
      SCOPED_TRACE(column);
      // Blanks inside the printed length belong to the banner and must be bright white as well;
      // beyond it, the grey of the clear proves that nothing was printed.
      if (column <= lengthOfRow(row)) {
        EXPECT_EQ(cell.fg, 15);
        EXPECT_EQ(cell.bg, 0);
      } else {
        EXPECT_EQ(cell, (Cell{' ', 7, 0}));  // as the clear left it
      }
    }
  }
}

TEST_F(BannerTest, UsesOnlyTheBannerGlyphs) {
  for (int row = 1; row <= 11; ++row) {
    for (int column = 1; column <= lengthOfRow(row); ++column) {
      const char32_t g = glyph(row, column);
      EXPECT_TRUE(isBox(g) || g == kBlock || g == kShade || (g >= U' ' && g <= U'~'))
          << "row " << row << " column " << column << ": " << picture(row);
    }
  }
}

TEST_F(BannerTest, FirstRowIsEightBlanksThenTopEdges) {
  SCOPED_TRACE(picture(1));
  EXPECT_EQ(text(1, 1, 8), std::string(8, ' '));
  for (int column = 9; column <= 40; ++column) {
    EXPECT_NE(std::u32string_view(U"─┌┐┬").find(glyph(1, column)), std::u32string_view::npos)
        << "column " << column;
  }
}

TEST_F(BannerTest, TextsStandAtTheirColumns) {
  EXPECT_EQ(text(9, 59, 10), "2001 v 2.0");
  EXPECT_EQ(text(10, 60, 8), "FREEWARE");
  EXPECT_EQ(text(11, 39, 1), " ");
  // Columns 40 to 71 are 71 - 39 = 32 cells. The part before the first blank is taken as the
  // address, and what follows it must be all blanks.
  const std::string address = text(11, 40, 71 - 39);
  const std::string trimmed = address.substr(0, address.find(' '));
  EXPECT_TRUE(trimmed.starts_with("www.")) << address;
  EXPECT_TRUE(trimmed.ends_with(".example")) << address;
  EXPECT_EQ(address.find_first_not_of(' ', trimmed.size()), std::string::npos) << address;
}

// Outlined letters in columns 1 to 40 (the foot of the last one on to column 51 in rows 8 to
// 10, and none under the web address), block letters in rows 2 to 7 and columns 44 to 71, the
// texts at their places, and blanks everywhere else.
TEST_F(BannerTest, EveryGlyphStaysInItsFrame) {
  const auto inText = [](int row, int column) {
    return (row == 9 && column >= 59 && column <= 68) ||
           (row == 10 && column >= 60 && column <= 67) || (row == 11 && column >= 40);
  };
  for (int row = 1; row <= 11; ++row) {
    SCOPED_TRACE(picture(row));
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      SCOPED_TRACE(column);
      const char32_t g = glyph(row, column);
      if (isBox(g)) {
        const int lastColumn = row == 11 ? 38 : (row >= 8 && row <= 10 ? 51 : 40);
        EXPECT_LE(column, lastColumn);
      } else if (g == kBlock || g == kShade) {
        EXPECT_TRUE(row >= 2 && row <= 7 && column >= 44 && column <= 71);
      } else if (g != U' ') {
        EXPECT_TRUE(inText(row, column));
      }
    }
  }
  // The limits above only hold the glyphs in; these checks make sure that the outlines really
  // reach columns 51, 1 and 40, so an empty or narrower picture cannot pass.
  for (int row = 8; row <= 10; ++row) EXPECT_TRUE(isBox(glyph(row, 51))) << picture(row);
  bool reachesColumn1 = false;
  bool reachesColumn40 = false;
  for (int row = 1; row <= 11; ++row) {
    reachesColumn1 |= isBox(glyph(row, 1));
    reachesColumn40 |= isBox(glyph(row, 40));
  }
  EXPECT_TRUE(reachesColumn1);
  EXPECT_TRUE(reachesColumn40);
}

TEST_F(BannerTest, EveryRunOfBlocksIsClosedByOneShade) {
  int runs = 0;
  for (int row = 2; row <= 7; ++row) {
    SCOPED_TRACE(picture(row));
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const char32_t g = glyph(row, column);
      const char32_t before = column > 1 ? glyph(row, column - 1) : U' ';
      if (g == kShade) {
        EXPECT_EQ(before, kBlock) << "a shade without its run at column " << column;
      }
      // A run is noticed at the first cell after it: in ██▓ the third cell has a block before it,
      // adds one run and must be the shade. A second shade would have a shade before it and fail
      // the check above. The final count of runs keeps a picture without blocks from passing
      // unchecked.
      if (before == kBlock && g != kBlock) {
        ++runs;
        EXPECT_EQ(g, kShade) << "a run without its shade before column " << column;
      }
    }
  }
  EXPECT_GT(runs, 0);
}

// Every line of a box-drawing glyph meets a line of its neighbour: the outlines are closed, and
// where letters meet they are joined.
TEST_F(BannerTest, OutlinesAreClosed) {
  // Cells outside rows 1 to 11 and columns 1 to 80 have no lines, so an outline that runs off the
  // picture fails as open, and the menu in row 12 is not taken for a neighbour.
  const auto armsAt = [this](int row, int column) {
    if (row < 1 || row > 11 || column < 1 || column > TextScreen::kColumns) return Arms{};
    return armsOf(glyph(row, column));
  };
  for (int row = 1; row <= 11; ++row) {
    SCOPED_TRACE(picture(row));
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const Arms arms = armsAt(row, column);
      SCOPED_TRACE(column);
      EXPECT_EQ(arms.up, armsAt(row - 1, column).down);
      EXPECT_EQ(arms.down, armsAt(row + 1, column).up);
      EXPECT_EQ(arms.left, armsAt(row, column - 1).right);
      EXPECT_EQ(arms.right, armsAt(row, column + 1).left);
    }
  }
}

TEST_F(BannerTest, MenuLineShowsTheCommandsWithTheirKeysPickedOut) {
  struct Piece {
    std::string_view text;
    int column;
    int foreground;
  };
  // Each piece starts where the one before it ends, blanks included: the 13 characters from column
  // 9 reach column 21, so N stands at 22. The last piece ends in column 70, and the row is
  // untouched from 71 on.
  const Piece pieces[] = {
      {"ESC", 1, 10}, {"i   ", 4, 2},
      {"C", 8, 10},   {"erca parola  ", 9, 2},
      {"N", 22, 10},  {"umero da parola   ", 23, 2},
      {"M", 41, 10},  {"odifica numero   ", 42, 2},
      {"A", 59, 10},  {"uto ricerca", 60, 2},
  };
  for (const Piece& piece : pieces) {
    SCOPED_TRACE(piece.text);
    EXPECT_EQ(text(12, piece.column, static_cast<int>(piece.text.size())), piece.text);
    for (int i = 0; i < static_cast<int>(piece.text.size()); ++i) {
      const Cell& cell = console.screen().cell(12, piece.column + i);
      EXPECT_EQ(cell.fg, piece.foreground);
      EXPECT_EQ(cell.bg, 0);
    }
  }
  for (int column = 71; column <= TextScreen::kColumns; ++column) {
    EXPECT_EQ(console.screen().cell(12, column), (Cell{' ', 7, 0})) << column;
  }
}

TEST_F(BannerTest, EndsBelowTheMenuInGreen) {
  EXPECT_EQ(console.screen().cursorRow(), 13);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
  EXPECT_EQ(console.screen().foreground(), 2);
  EXPECT_EQ(console.screen().background(), 0);
  for (int row = 13; row <= 25; ++row) {
    EXPECT_EQ(console.screen().rowText(row), std::string(TextScreen::kColumns, ' ')) << row;
  }
}

TEST(BannerPlacementTest, StartsAtTheCursorAndKeepsTheBackground) {
  HeadlessBackend backend;
  Console reference(backend);
  reference.clearScreen();
  drawBanner(reference);

  // Starting at row 3 moves everything down by two: the menu lands on row 14 and the cursor on 15
  // instead of 13. It all fits in 25 rows, so no scrolling disturbs the comparison. Background 1
  // is set before the clear, and the banner must not replace it with its own.
  Console console(backend);
  console.setColours(7, 1);
  console.clearScreen();
  console.moveCursor(3, 1);
  drawBanner(console);

  EXPECT_EQ(console.screen().rowText(1), std::string(TextScreen::kColumns, ' '));
  EXPECT_EQ(console.screen().rowText(2), std::string(TextScreen::kColumns, ' '));
  for (int row = 1; row <= 12; ++row) {
    EXPECT_EQ(console.screen().rowText(row + 2), reference.screen().rowText(row)) << row;
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      EXPECT_EQ(console.screen().cell(row + 2, column).bg, 1) << row << ", " << column;
    }
  }
  EXPECT_EQ(console.screen().cursorRow(), 15);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
  EXPECT_EQ(console.screen().background(), 1);
}

}  // namespace
}  // namespace digilex::screen
