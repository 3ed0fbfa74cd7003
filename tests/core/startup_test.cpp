/*
 * Scripts keystrokes into a simulated run of the whole program and checks what stands on the text
 * screen, in the program's state and on the scripted clock. A run goes on until the program needs
 * a key the script lacks, or ends; more keys can then be added and the next run picks up from
 * there. An unset status therefore means the program is still waiting. The cases follow the start
 * from the title pause through the first number entry to the command loop.
 */
#include <gtest/gtest.h>

#include "support/scenario.h"

namespace digilex {
namespace {

using screen::Cell;
using screen::Millis;
using namespace testing_support;

TEST(StartUp, ShowsTheStatusBarAndThePromptAfterThreeSecondsOfTitle) {
  Scenario run;
  run.run();
  // No key is scripted, so the clock stands at the full title pause when the entry first waits.
  EXPECT_EQ(run.keys().now(), Millis(3000));
  EXPECT_EQ(run.screen().rows(), 25);
  EXPECT_EQ(run.screen().rowsInUse(), (screen::RowSpan{1, 23})) << "banner to status row";
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(run.cell(23, column).bg, 10) << column;
    EXPECT_EQ(run.cell(23, column).fg, 10) << column;
  }
  EXPECT_EQ(run.text(23, 29, 9), "Inserire:");
  EXPECT_EQ(run.text(23, 38, 20), std::string(20, ' '));
  EXPECT_EQ(run.text(23, 1, 28), std::string(28, ' '));
}

TEST(StartUp, LetterTableAndKeyCodes) {
  Scenario run;
  run.run();
  const auto& state = run.state();
  // Digits 0 and 1 carry one letter each, 7 and 9 four, the others three.
  const int counts[10] = {1, 1, 3, 3, 3, 3, 3, 4, 3, 4};
  for (int digit = 0; digit < 10; ++digit) EXPECT_EQ(state.keyLetterCount[digit], counts[digit]);
  EXPECT_EQ(state.keyLetters[7], "PQRS");
  EXPECT_EQ(state.keyUp, kUp);
  EXPECT_EQ(state.keyRight, kRight);
  EXPECT_EQ(state.baseDirectory, "c:\\digilex\\");
}

TEST(StartUp, EmptyFirstNumberLeavesOnlyTheMark) {
  Scenario run;
  run.keys().key(kEnter);
  run.run();
  EXPECT_EQ(run.state().numberText, "");
  EXPECT_EQ(run.text(16, 1, 80), std::string(80, ' '));
  EXPECT_EQ(run.text(17, 1, 80), std::string(80, ' '));
  // Position p is drawn in column 25 + p, so the mark in column 26 belongs to position 1 even
  // though there is no digit above it.
  EXPECT_EQ(run.cell(21, 26), (Cell{24, 10, 0}));
  EXPECT_EQ(run.text(21, 1, 25), std::string(25, ' '));
  EXPECT_EQ(run.text(21, 27, 54), std::string(54, ' '));
}

TEST(StartUp, FifteenDigitsFillColumns26To40) {
  Scenario run;
  run.startWithNumber("123456789012345");
  run.run();
  EXPECT_EQ(run.text(16, 26, 15), "123456789012345");
  EXPECT_EQ(run.cell(16, 25).ch, ' ');
  EXPECT_EQ(run.cell(16, 41).ch, ' ');
  // Each cell is compared with its own character, so this loop checks only the colours.
  for (int column = 26; column <= 40; ++column)
    EXPECT_EQ(run.cell(16, column), (Cell{run.cell(16, column).ch, 14, 0}));
}

// A key typed during the title pause ends it and is the first key of the first entry.
TEST(StartUp, KeyDuringTheTitleEndsThePauseAndIsTheFirstDigit) {
  Scenario run;
  run.keys().keyAt(Millis(1500), "5").type("6").key(kEnter);
  run.run();
  EXPECT_EQ(run.state().numberText, "56");
  EXPECT_GE(run.keys().now(), Millis(1500));
  EXPECT_LT(run.keys().now(), Millis(3000));
}

TEST(StartUp, KeyTypedBeforeThePauseDoesNotShortenIt) {
  Scenario run;
  // The 7 stays queued and becomes the first digit. Enter comes at 3500, after the 3000 of the
  // pause, and the clock stops there.
  run.keys().keyAt(Millis(0), "7").keyAt(Millis(3500), kEnter);
  run.run();
  EXPECT_EQ(run.state().numberText, "7");
  EXPECT_EQ(run.keys().now(), Millis(3500));
}

TEST(StartUp, EnterOrEscDuringTheTitleEndsTheFirstEntryEmpty) {
  for (const std::string& key : {kEnter, kEscape}) {
    Scenario run;
    run.keys().key(key).type("9");  // the 9 lands at the command loop, which ignores it
    run.run();
    EXPECT_EQ(run.state().numberText, "");
    // ESC here ends only the entry; the same key at the command loop would set status 0.
    EXPECT_FALSE(run.status().has_value());
  }
}

TEST(StartUp, EscAtTheCommandLoopEndsWithStatusZeroAndKeepsThePicture) {
  Scenario run;
  run.startWithNumber("2426");
  run.keys().key(kEscape);
  run.run();
  EXPECT_EQ(run.status(), 0);
  EXPECT_EQ(run.text(16, 26, 4), "2426");
  EXPECT_EQ(run.text(17, 26, 4), "AGAM");
}

}  // namespace
}  // namespace digilex

namespace digilex {
namespace {

using namespace testing_support;

// Packs character, foreground and background of 80 cells into one string per row, so comparing two
// results also catches a change of colour alone.
std::vector<std::string> bannerRows(const Scenario& run) {
  std::vector<std::string> rows;
  for (int row = 1; row <= 12; ++row) {
    std::string cells;
    for (int column = 1; column <= 80; ++column) {
      const screen::Cell cell = run.cell(row, column);
      cells += {static_cast<char>(cell.ch), static_cast<char>(cell.fg), static_cast<char>(cell.bg)};
    }
    rows.push_back(cells);
  }
  return rows;
}

// The banner and the menu are drawn once; no command, message or entry touches rows 1 to 12.
TEST(StartUp, NoCommandChangesTheBannerOrTheMenu) {
  Scenario run;
  run.writeWordsFile("CIAO\r\nPAPA\r\n");
  run.startWithNumber("2426");
  // This first run must finish before the snapshot, or there would be no drawn banner and menu to
  // compare with.
  run.run();
  const std::vector<std::string> before = bannerRows(run);
  EXPECT_EQ(run.text(12, 1, 3), "ESC");
  run.keys().key(kUp).key(kRight).key(kDown).key(kLeft);
  // The "x" ends the report; without it the next command letter would be swallowed as the report's
  // key.
  run.keys().key("C").type("CIAO").key(kEnter).key("x");
  run.keys().key("C").type("ZZ").key(kEnter).key("x");
  run.keys().key("N").type("MAMMA").key(kEnter).key("S");
  run.keys().key("M").type("123456789012345678").key(kEnter);
  run.keys().key("A");
  run.run();
  EXPECT_EQ(bannerRows(run), before);
  // Eighteen digits were typed and the last fifteen kept, which also shows that the script stayed
  // in step with the prompts up to "M".
  EXPECT_EQ(run.state().numberText, "456789012345678");
}

}  // namespace
}  // namespace digilex
