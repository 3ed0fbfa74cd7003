/*
 * Fixes how a text screen places characters, moves its cursor, wraps, scrolls and reacts to
 * changes of size and mode. The screen tests each build their own TextScreen, print or set
 * something and read back cells, rows or the cursor, so they share no screen state. Tables of
 * lambdas drive the cursor rules and the refused calls. Rows and columns count from 1, and a new
 * screen has 25 rows of 80 columns.
 */
#include "screen/text_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "screen/fatal_error.h"
#include "support/case_names.h"

namespace digilex::screen {
namespace {

// The prints are plain function pointers, so the lambdas in the table cannot capture anything. The
// final column may be 81, which moveCursor() refuses: text that ends in column 80 leaves the
// cursor there and the wrap waits for further output, so a line end after it moves down one row
// and not two.
struct CursorCase {
  const char* name;
  int startRow, startColumn;
  void (*print)(TextScreen&);
  int row, column;  // where the cursor ends
};

// Where each print leaves the cursor: the fit rule, the wrap after column 80, line ends, zones.
const CursorCase kCursorCases[] = {
    {"inline text", 5, 10, [](TextScreen& s) { s.printInline("ABC"); }, 5, 13},
    {"line ends the row", 5, 10, [](TextScreen& s) { s.printLine("ABC"); }, 6, 1},
    {"text that fits to column 80", 5, 78, [](TextScreen& s) { s.printInline("ABC"); }, 5, 81},
    {"line end right after column 80 moves one row", 5, 78,
     [](TextScreen& s) { s.printLine("ABC"); }, 6, 1},
    {"80 blanks from column 1 then a line end", 23, 1,
     [](TextScreen& s) { s.printLine(std::string(80, ' ')); }, 24, 1},
    {"too long for the rest of the row starts below", 5, 79,
     [](TextScreen& s) { s.printInline("ABC"); }, 6, 4},
    {"too long for a row wraps from column 1", 5, 1,
     [](TextScreen& s) { s.printInline(std::string(85, 'X')); }, 6, 6},
    {"empty line only ends the row", 5, 10, [](TextScreen& s) { s.printLine(""); }, 6, 1},
    {"zone after 2 letters from column 20", 23, 20, [](TextScreen& s) { s.printToZone("CI"); }, 23,
     29},
    {"zone after 8 letters from column 20", 23, 20,
     [](TextScreen& s) { s.printToZone("CIAOCIAO"); }, 23, 29},
    {"zone after 9 letters from column 20", 23, 20,
     [](TextScreen& s) { s.printToZone("CIAOCIAOC"); }, 23, 43},
    {"zone after 15 letters from column 20", 23, 20,
     [](TextScreen& s) { s.printToZone("ABCDEFGHIJKLMNO"); }, 23, 43},
    {"zone start takes a whole zone", 1, 1, [](TextScreen& s) { s.printToZone(""); }, 1, 15},
    {"no room for another zone gives a line end", 1, 57, [](TextScreen& s) { s.printToZone(""); },
     2, 1},
    {"zone at column 43 still fits", 1, 43, [](TextScreen& s) { s.printToZone(""); }, 1, 57},
    {"number with its blanks", 23, 29, [](TextScreen& s) { s.printNumberInline(3); }, 23, 32},
    {"number line", 23, 29, [](TextScreen& s) { s.printNumberLine(10); }, 24, 1},
    {"number that does not fit starts below", 10, 79, [](TextScreen& s) { s.printNumberInline(5); },
     11, 4},
    {"field is 19 cells and a line end", 23, 39, [](TextScreen& s) { s.printField("123"); }, 24, 1},
};

class CursorRules : public testing::TestWithParam<CursorCase> {};

// Zones start at columns 1, 15, 29, 43 and 57. From column 20, 8 letters leave the cursor at 28
// and the zone moves it to 29; 9 letters leave it at 29, already a zone start, so a whole further
// zone is taken, to 43. From 57 the next start would be 71, with fewer than 14 columns left, so
// the row ends instead.
TEST_P(CursorRules, LeaveTheCursorWhereThePcWould) {
  const CursorCase& c = GetParam();
  TextScreen screen;
  screen.moveCursor(c.startRow, c.startColumn);
  c.print(screen);
  EXPECT_EQ(screen.cursorRow(), c.row) << c.name;
  EXPECT_EQ(screen.cursorColumn(), c.column) << c.name;
}

INSTANTIATE_TEST_SUITE_P(TextScreen, CursorRules, testing::ValuesIn(kCursorCases),
                         testing_support::CaseName());

TEST(TextScreen, WrapAndFitPlaceTheCharacters) {
  TextScreen screen;
  screen.moveCursor(5, 79);
  screen.printInline("ABC");  // does not fit in columns 79-80: starts on row 6
  EXPECT_EQ(screen.cell(5, 79).ch, ' ');
  EXPECT_EQ(screen.rowText(6).substr(0, 3), "ABC");

  screen.moveCursor(8, 1);
  screen.printInline(std::string(80, 'X') + "YZ");  // from column 1: wraps after column 80
  EXPECT_EQ(screen.rowText(8), std::string(80, 'X'));
  EXPECT_EQ(screen.rowText(9).substr(0, 3), "YZ ");
}

TEST(TextScreen, ProgressLineLayoutFromColumn20) {
  // The letters, blanks up to the zone at column 29, then " 3 / 10 ".
  TextScreen screen;
  screen.moveCursor(23, 20);
  screen.printToZone("CI");
  screen.printNumberInline(3);
  screen.printInline("/");
  screen.printNumberLine(10);
  // The 17 cells from column 20 are 2 letters, 7 blanks up to column 28, 3 cells for the number 3
  // with its blanks, the slash, and 4 cells for 10 with its blanks.
  EXPECT_EQ(screen.rowText(23).substr(19, 17), "CI        3 / 10 ");
}

TEST(TextScreen, PrintsInTheColoursInForce) {
  TextScreen screen;
  screen.setColours(10, 10);
  screen.moveCursor(23, 1);
  screen.printInline("A");
  screen.setColours(14);  // the background stays
  screen.printInline("B");
  EXPECT_EQ(screen.cell(23, 1), (Cell{'A', 10, 10}));
  EXPECT_EQ(screen.cell(23, 2), (Cell{'B', 14, 10}));
  EXPECT_EQ(screen.cell(23, 3), (Cell{' ', 7, 0}));
}

TEST(TextScreen, LineEndOnTheLastWindowRowScrolls) {
  TextScreen screen;
  screen.moveCursor(1, 1);
  screen.printInline("TOP");
  screen.moveCursor(2, 1);
  screen.printInline("SECOND");
  screen.moveCursor(25, 1);
  screen.printInline("BOTTOM");
  screen.setColours(7, 4);
  screen.moveCursor(24, 1);
  screen.printLine("LAST");  // row 24 is rows - 1: the window of rows 1-24 scrolls
  // The line end moves rows 2 to 24 up by one: TOP is lost, SECOND becomes row 1 and LAST goes
  // from row 24 to 23. The line end further down scrolls once more, so LAST is then looked for in
  // row 22.
  EXPECT_EQ(screen.rowText(1).substr(0, 6), "SECOND");
  EXPECT_EQ(screen.rowText(23).substr(0, 4), "LAST");
  EXPECT_EQ(screen.cell(24, 1), (Cell{' ', 7, 4}));      // the new row takes the colours in force
  EXPECT_EQ(screen.rowText(25).substr(0, 6), "BOTTOM");  // row 25 never scrolls
  EXPECT_EQ(screen.cursorRow(), 24);

  screen.moveCursor(25, 1);
  screen.printLine("X");  // from the last row: the cursor goes to row 24 and the window scrolls
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.rowText(22).substr(0, 4), "LAST");
  EXPECT_EQ(screen.rowText(25).substr(0, 6), "XOTTOM");
}

TEST(TextScreen, ClearScreenUsesTheBackgroundAndHomesTheCursor) {
  TextScreen screen;
  screen.setColours(2, 1);
  screen.moveCursor(10, 10);
  screen.clearScreen();
  EXPECT_EQ(screen.cell(25, 80).bg, 1);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

// A change of size or mode drops the span, while a call that leaves the grid as it is keeps it.
// The limit follows the grid in force: row 43 is accepted with 43 rows, but row 31 is refused
// after the switch to mode 12. A bad span raises std::out_of_range, not FatalError.
TEST(TextScreen, RowsInUseHoldForTheirGridOnly) {
  TextScreen screen;
  EXPECT_EQ(screen.rowsInUse(), std::nullopt);
  screen.setRowsInUse({1, 23});
  EXPECT_EQ(screen.rowsInUse(), (RowSpan{1, 23}));
  screen.setScreenSize(80, 25);  // the same grid
  EXPECT_EQ(screen.rowsInUse(), (RowSpan{1, 23}));
  screen.setScreenSize(80, 43);
  EXPECT_EQ(screen.rowsInUse(), std::nullopt);
  screen.setRowsInUse({10, 43});
  screen.setVideoMode(12, 0);
  EXPECT_EQ(screen.rowsInUse(), std::nullopt);
  EXPECT_THROW(screen.setRowsInUse({0, 5}), std::out_of_range);
  EXPECT_THROW(screen.setRowsInUse({5, 31}), std::out_of_range);
  EXPECT_THROW(screen.setRowsInUse({6, 5}), std::out_of_range);
}

TEST(TextScreen, ScreenSizesAndTheGraphicsMode) {
  TextScreen screen;
  screen.printInline("X");
  screen.setScreenSize(80, 25);  // no change: nothing is cleared
  EXPECT_EQ(screen.cell(1, 1).ch, 'X');
  screen.setVideoMode(12, 0);
  EXPECT_TRUE(screen.inGraphicsMode());
  screen.setScreenSize(80, 60);  // a size of the graphics mode: it stays
  EXPECT_TRUE(screen.inGraphicsMode());
  EXPECT_EQ(screen.rows(), 60);
  screen.setScreenSize(80, 43);  // back to text, now with 43 rows
  EXPECT_FALSE(screen.inGraphicsMode());
  EXPECT_EQ(screen.rows(), 43);
  // This row does not exist on a screen of 25 rows, so shrinking has to bring the cursor back to
  // row 1.
  screen.moveCursor(43, 80);
  screen.setScreenSize(80, 25);
  EXPECT_EQ(screen.rows(), 25);
  EXPECT_EQ(screen.cursorRow(), 1);
}

struct BadCall {
  const char* name;
  void (*call)(TextScreen&);
};

const BadCall kBadCalls[] = {
    {"foreground 32", [](TextScreen& s) { s.setColours(32); }},
    {"negative foreground", [](TextScreen& s) { s.setColours(-1); }},
    {"background 16", [](TextScreen& s) { s.setColours(7, 16); }},
    {"row 0", [](TextScreen& s) { s.moveCursor(0, 1); }},
    {"row 26 of 25", [](TextScreen& s) { s.moveCursor(26, 1); }},
    {"column 81", [](TextScreen& s) { s.moveCursor(1, 81); }},
    {"column 0", [](TextScreen& s) { s.moveCursor(1, 0); }},
    {"40 columns", [](TextScreen& s) { s.setScreenSize(40, 25); }},
    {"50 rows", [](TextScreen& s) { s.setScreenSize(80, 50); }},
    {"30 rows outside the graphics mode", [](TextScreen& s) { s.setScreenSize(80, 30); }},
    {"another video mode", [](TextScreen& s) { s.setVideoMode(13, 0); }},
};

class IllegalCalls : public testing::TestWithParam<BadCall> {};

// Each case gets a new screen with 25 rows in text mode, so row 26 and a size of 30 rows are both
// out of bounds here. FAIL() ends the test if the call returns.
TEST_P(IllegalCalls, RaiseIllegalFunctionCall) {
  TextScreen screen;
  try {
    GetParam().call(screen);
    FAIL() << GetParam().name << " was accepted";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.code(), 5) << GetParam().name;
    EXPECT_STREQ(error.what(), "Illegal function call");
  }
}

INSTANTIATE_TEST_SUITE_P(TextScreen, IllegalCalls, testing::ValuesIn(kBadCalls),
                         testing_support::CaseName());

// The near side of the limits in kBadCalls: 31 and 15 pass where 32 and 16 are refused, and row 43
// becomes legal once the screen has 43 rows.
TEST(TextScreen, HighestLegalValuesAreAccepted) {
  TextScreen screen;
  EXPECT_NO_THROW(screen.setColours(31, 15));
  EXPECT_NO_THROW(screen.moveCursor(25, 80));
  screen.setScreenSize(80, 43);
  EXPECT_NO_THROW(screen.moveCursor(43, 1));
}

struct NumberCase {
  long long value;
  const char* text;
};

// A blank or a minus sign stands before the digits and a blank after them. Seven digits are shown
// as they are; longer numbers are rounded to 7 significant digits, lose their trailing zeros and
// get an exponent. Rounding can carry all the way: 99999995 is 9.9999995E+07, which rounds up to
// 1E+08.
const NumberCase kNumbers[] = {
    {0, " 0 "},
    {7, " 7 "},
    {-3, "-3 "},
    {15, " 15 "},
    {9'999'999, " 9999999 "},
    {10'000'000, " 1E+07 "},
    {12'345'678, " 1.234568E+07 "},
    {12'345'675, " 1.234568E+07 "},  // the 8th digit rounds half up
    {12'345'674, " 1.234567E+07 "},
    {99'999'995, " 1E+08 "},
    {-10'000'000, "-1E+07 "},
};

TEST(TextScreen, NumberFormat) {
  for (const NumberCase& c : kNumbers) EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
}

// The line end after a field in row 23 only moves the cursor to row 24, so the field stays in
// place to be read. The second field is printed over the first, so the 17 blanks after AB must
// replace old letters, in the colours in force, up to column 39 + 19 - 1 = 57.
TEST(TextScreen, FieldCutsAndPads) {
  TextScreen screen;
  screen.moveCursor(23, 39);
  screen.printField("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(screen.rowText(23).substr(38, 20), "ABCDEFGHIJKLMNOPQRS ");
  screen.moveCursor(23, 39);
  screen.setColours(1, 2);
  screen.printField("AB");
  EXPECT_EQ(screen.rowText(23).substr(38, 19), "AB                 ");
  EXPECT_EQ(screen.cell(23, 57), (Cell{' ', 1, 2}));
  EXPECT_EQ(screen.cell(23, 58), (Cell{' ', 7, 0}));
}

}  // namespace
}  // namespace digilex::screen
