#include <gtest/gtest.h>

#include "support/case_names.h"
#include "support/scenario.h"

namespace digilex {
namespace {

using screen::Cell;
using namespace testing_support;

constexpr char kMarkUp = 24, kMarkDown = 25, kMarkRight = 16, kMarkLeft = 17;

struct LoopCase {
  const char* name;
  const char* number;
  std::vector<std::string> keys;  // at the command loop
  int position;                   // a keypad position to look at
  const char* letters;            // its column on rows 17-20
  int cursor;                     // the selected position afterwards
  char mark;                      // drawn on row 21 under it
};

const LoopCase kLoopCases[] = {
    {"a new number selects position 1", "234", {}, 1, "ABC ", 1, kMarkUp},
    {"up moves the first letter to the end", "234", {kUp}, 1, "BCA ", 1, kMarkUp},
    {"down moves the last letter to the front", "234", {kDown}, 1, "CAB ", 1, kMarkDown},
    {"up three times restores three letters", "234", {kUp, kUp, kUp}, 1, "ABC ", 1, kMarkUp},
    {"up four times restores four letters", "7", {kUp, kUp, kUp, kUp}, 1, "PQRS", 1, kMarkUp},
    {"up then down restores", "9", {kUp, kDown}, 1, "WXYZ", 1, kMarkDown},
    {"right then up rotates the second digit", "234", {kRight, kUp}, 2, "EFD ", 2, kMarkUp},
    {"the digit 7 at position 3 after one up", "127", {kRight, kRight, kUp}, 3, "QRSP", 3, kMarkUp},
    {"right on the last position wraps to the first",
     "234",
     {kRight, kRight, kRight},
     1,
     "ABC ",
     1,
     kMarkRight},
    {"left on the first position wraps to the last", "234", {kLeft}, 3, "GHI ", 3, kMarkLeft},
    {"rotation survives moving away", "234", {kUp, kRight}, 1, "BCA ", 2, kMarkRight},
    {"character 0 and h is up", "234", {std::string{'\0', 'h'}}, 1, "BCA ", 1, kMarkUp},
    {"character 0 and p is down", "234", {std::string{'\0', 'p'}}, 1, "CAB ", 1, kMarkDown},
    {"character 0 and m is right", "234", {std::string{'\0', 'm'}}, 1, "ABC ", 2, kMarkRight},
    {"character 0 and k is left", "234", {std::string{'\0', 'k'}}, 1, "ABC ", 3, kMarkLeft},
    {"other keys do nothing",
     "234",
     {"1", kEnter, kBackspace, " ", "x", std::string{'\0', ';'}},
     1,
     "ABC ",
     1,
     kMarkUp},
    {"zeros and ones draw one row", "01", {kRight}, 2, "_   ", 2, kMarkRight},
};

class CommandLoop : public testing::TestWithParam<LoopCase> {};

TEST_P(CommandLoop, ArrowsRotateAndMove) {
  const LoopCase& c = GetParam();
  Scenario run;
  run.startWithNumber(c.number);
  for (const std::string& key : c.keys) run.keys().key(key);
  run.run();
  EXPECT_EQ(run.letterColumn(c.position), c.letters) << c.name;
  EXPECT_EQ(run.state().cursorColumn, c.cursor) << c.name;
  EXPECT_EQ(run.cell(21, 25 + c.cursor), (Cell{static_cast<std::uint8_t>(c.mark), 10, 0}))
      << c.name;
  for (int column = 1; column <= 80; ++column) {
    if (column != 25 + c.cursor) {
      EXPECT_EQ(run.cell(21, column).ch, ' ') << c.name << " column " << column;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Keypad, CommandLoop, testing::ValuesIn(kLoopCases),
                         testing_support::CaseName());

TEST(Keypad, ColoursOfDigitsLettersAndMark) {
  Scenario run;
  run.startWithNumber("2479");
  run.keys().key(kUp);
  run.run();
  EXPECT_EQ(run.cell(16, 26), (Cell{'2', 14, 0}));
  EXPECT_EQ(run.cell(17, 26), (Cell{'B', 15, 0}));  // the first letter is bright
  EXPECT_EQ(run.cell(18, 26), (Cell{'C', 7, 0}));
  EXPECT_EQ(run.cell(19, 26), (Cell{'A', 7, 0}));
  EXPECT_EQ(run.cell(20, 26),
            (Cell{' ', 10, 0}));  // three letters: row 20 as the number entry left it
  EXPECT_EQ(run.cell(20, 28), (Cell{'S', 7, 0}));
  EXPECT_EQ(run.cell(20, 29), (Cell{'Z', 7, 0}));
  EXPECT_EQ(run.cell(21, 26), (Cell{kMarkUp, 10, 0}));
  EXPECT_EQ(run.screen().foreground(), 10);
  EXPECT_EQ(run.screen().background(), 0);
}

TEST(Keypad, UpOnAOneLetterColumnKeepsTheOldMarkUntilTheNextDrawing) {
  Scenario run;
  run.startWithNumber("20");
  run.keys().key(kRight).key(kUp);
  run.run();
  EXPECT_EQ(run.cell(21, 27).ch, kMarkRight);  // the screen was left as it was
  EXPECT_EQ(run.state().cursorMark, std::string(1, kMarkUp));

  Scenario again;
  again.startWithNumber("20");
  again.keys().key(kRight).key(kUp).key(kUp);
  again.run();
  EXPECT_EQ(again.cell(21, 27).ch, kMarkUp);  // the second Up draws the mark set by the first
}

TEST(Keypad, EmptyNumberMovesOnlyTheMark) {
  Scenario right;
  right.startWithNumber("");
  right.keys().key(kRight);
  right.run();
  EXPECT_EQ(right.state().cursorColumn, 1);
  EXPECT_EQ(right.cell(21, 26).ch, kMarkRight);

  Scenario left;
  left.startWithNumber("");
  left.keys().key(kLeft);
  left.run();
  EXPECT_EQ(left.state().cursorColumn, 0);
  EXPECT_EQ(left.cell(21, 25).ch, kMarkLeft);
  EXPECT_EQ(left.cell(21, 26).ch, ' ');
}

// With nothing to rotate, Up and Down act as on a one-letter column: the mark shown stays, the
// new one waits for the next drawing. Letters an earlier number left in the tables are neither
// shown nor rotated.
TEST(Keypad, UpAndDownOnAnEmptyNumberOnlyChangeTheMarkForTheNextDrawing) {
  Scenario run;
  run.startWithNumber("234");
  run.keys().key("M").key(kEnter).key(kLeft).key(kUp).key(kDown).key(kRight).key(kUp).key(kDown);
  run.run();
  for (int row = 16; row <= 20; ++row) EXPECT_EQ(run.text(row, 1, 80), std::string(80, ' ')) << row;
  EXPECT_EQ(run.state().cursorColumn, 1);
  EXPECT_EQ(run.cell(21, 26).ch, kMarkUp);  // drawn by the Down, set by the Up before it
  EXPECT_EQ(run.state().cursorMark, std::string(1, kMarkDown));
  EXPECT_EQ(run.cell(21, 25).ch, ' ');
  EXPECT_EQ(run.state().columnLetters[1], "ABC");
}

TEST(Keypad, NewNumberWithMUndoesRotationsAndSelection) {
  Scenario run;
  run.startWithNumber("234");
  run.keys().key(kRight).key(kUp).key("m").type("234").key(kEnter);
  run.run();
  EXPECT_EQ(run.letterColumn(2), "DEF ");
  EXPECT_EQ(run.cell(17, 27), (Cell{'D', 15, 0}));
  EXPECT_EQ(run.state().cursorColumn, 1);
  EXPECT_EQ(run.cell(21, 26).ch, kMarkUp);
  EXPECT_EQ(run.cell(21, 27).ch, ' ');
}

TEST(Keypad, ShorterNumberLeavesNoStaleDigitsOrLetters) {
  Scenario run;
  run.startWithNumber("23456789");
  run.keys().key(kRight).key(kRight).key("M").type("9").key(kEnter);
  run.run();
  EXPECT_EQ(run.text(16, 26, 15), "9              ");
  EXPECT_EQ(run.text(17, 26, 15), "W              ");
  EXPECT_EQ(run.letterColumn(1), "WXYZ");
  for (int column = 26; column <= 40; ++column) {
    EXPECT_EQ(run.cell(16, column).bg, 0) << column;  // nothing left on the entry's green
    EXPECT_EQ(run.cell(17, column).bg, 0) << column;
  }
  for (int row = 18; row <= 22; ++row)
    EXPECT_EQ(run.text(row, 27, 14), std::string(14, ' ')) << row;
}

// While "M" runs, the keypad is drawn with 15 positions and the old tables, on the entry's green
// background; the loop top then draws the new number on black.
TEST(Keypad, DrawingDuringMUsesTheEntrysBackground) {
  Scenario run;
  run.startWithNumber("2345");
  run.keys().key("M").type("67");
  run.run();
  run.recordScreens();
  run.keys().key(kEnter);
  run.run();
  bool drawnOnGreen = false;
  for (const screen::TextScreen& screen : run.screens()) {
    drawnOnGreen |=
        screen.cell(16, 26) == Cell{'6', 14, 10} && screen.cell(16, 27) == Cell{'7', 14, 10} &&
        screen.cell(17, 28) == Cell{'G', 15, 10} && screen.cell(17, 29) == Cell{'J', 15, 10};
  }
  EXPECT_TRUE(drawnOnGreen);
  EXPECT_EQ(run.cell(16, 26), (Cell{'6', 14, 0}));
  EXPECT_EQ(run.cell(17, 26), (Cell{'M', 15, 0}));
  EXPECT_EQ(run.cell(17, 28), (Cell{' ', 10, 0}));  // the old number's letters are gone
}

TEST(Keypad, EscDuringMKeepsTheTypedDigits) {
  Scenario run;
  run.startWithNumber("2");
  run.keys().key("M").type("38").key(kEscape);
  run.run();
  EXPECT_EQ(run.state().numberText, "38");
  EXPECT_FALSE(run.status().has_value());
}

TEST(Keypad, EscAtTheWaitPointEnds) {
  Scenario run;
  run.startWithNumber("2");
  run.keys().key(kEscape).key("M");
  run.run();
  EXPECT_EQ(run.status(), 0);
  EXPECT_FALSE(run.keys().scriptDone());  // the key after ESC was never read
}

}  // namespace
}  // namespace digilex
