/*
 * Checks what the grid writer sends by drawing a cell grid, feeding the output to a fake terminal
 * and reading the rows back. The writer remembers the last frame, so the first test clears only
 * its output between frames and counts the cells that reach the terminal. Tones are checked
 * directly on their escape sequences, with and without colours.
 */
#include "terminal/grid_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/fake_terminal.h"

namespace digilex::terminal {
namespace {

using testing::FakeTerminal;
using testing::xtermLikeTerminal;

TEST(GridWriter, AFrameSendsOnlyTheCellsThatChangedAndAForgottenWindowWhole) {
  GridWriter writer(xtermLikeTerminal(), ColourDepth::Palette256);
  FakeTerminal terminal(10, 40);
  CellGrid grid(10, 40);
  grid.put(0, 0, "Number: 2426", Tone::kStrong);
  grid.put(9, 0, "status", Tone::kStatus);
  grid.setCursor(0, 12);
  writer.frame(grid, 10, 40);
  terminal.feed(writer.output());
  // The cursor is left where the number is typed, and shown.
  EXPECT_TRUE(writer.output().ends_with("\x1b[1;13H\x1b[?25h")) << writer.output();
  writer.clearOutput();
  EXPECT_EQ(terminal.row(0), "Number: 2426");
  EXPECT_EQ(terminal.row(9), "status");

  // The count is cumulative, so each check needs the value from before the frame.
  const int before = terminal.cellsWritten();
  // The digits of the number take columns 8 to 11, so this changes 2426 to 2427 in a single cell.
  grid.put(0, 11, "7", Tone::kStrong);
  writer.frame(grid, 10, 40);
  terminal.feed(writer.output());
  writer.clearOutput();
  EXPECT_EQ(terminal.cellsWritten() - before, 1);
  EXPECT_EQ(terminal.row(0), "Number: 2427");

  // The same grid again sends no cell at all.
  const int unchanged = terminal.cellsWritten();
  writer.frame(grid, 10, 40);
  terminal.feed(writer.output());
  writer.clearOutput();
  EXPECT_EQ(terminal.cellsWritten(), unchanged);

  // A new terminal starts blank, so its rows can only be filled if forget() makes the writer send
  // the unchanged grid again.
  FakeTerminal cleared(10, 40);
  writer.forget();
  writer.frame(grid, 10, 40);
  cleared.feed(writer.output());
  writer.clearOutput();
  EXPECT_EQ(cleared.row(0), "Number: 2427");
  EXPECT_EQ(cleared.row(9), "status");
}

TEST(GridWriter, WideAndAccentedCharactersInUtf8) {
  GridWriter writer(xtermLikeTerminal(), ColourDepth::Palette256);
  FakeTerminal terminal(10, 40);
  CellGrid grid(10, 40);
  grid.put(1, 0, "perch\xc3\xa9 \xe4\xbd\xa0", Tone::kPlain);
  writer.frame(grid, 10, 40);
  terminal.feed(writer.output());
  EXPECT_EQ(terminal.row(1), "perch\xc3\xa9 \xe4\xbd\xa0");
}

TEST(GridWriter, WithoutColoursTheTonesAreBoldAndReverseAlone) {
  const GridWriter plain(xtermLikeTerminal(), ColourDepth::None);
  const GridWriter coloured(xtermLikeTerminal(), ColourDepth::Palette256);
  for (const Tone tone : {Tone::kPlain, Tone::kFaint, Tone::kStrong, Tone::kAccent, Tone::kSelected,
                          Tone::kStatus, Tone::kWarning}) {
    EXPECT_EQ(plain.toneSequence(tone).find("38;5"), std::string::npos);
    // ESC [3 begins the sequences for foreground colours 30 to 37 as well as 38;5;n.
    EXPECT_EQ(plain.toneSequence(tone).find("\x1b[3"), std::string::npos);
  }
  EXPECT_NE(plain.toneSequence(Tone::kStatus).find("\x1b[7m"), std::string::npos);
  EXPECT_NE(plain.toneSequence(Tone::kSelected).find("\x1b[7m"), std::string::npos);
  EXPECT_NE(plain.toneSequence(Tone::kAccent).find("\x1b[1m"), std::string::npos);
  EXPECT_NE(plain.toneSequence(Tone::kAccent), plain.toneSequence(Tone::kPlain));
  EXPECT_NE(coloured.toneSequence(Tone::kAccent).find("38;5"), std::string::npos);
}

TEST(GridWriter, TheBottomRightCellOfATerminalThatWrapsAtOnceIsLeftAlone) {
  TerminalCapabilities early = xtermLikeTerminal();
  early.lateWrap = false;
  GridWriter writer(early, ColourDepth::None);
  CellGrid grid(10, 40);
  // Fills all 40 columns of the last row; drawing the fortieth on a terminal that wraps at once
  // would scroll the screen, so 39 are expected.
  grid.put(9, 0, std::string(40, 'x'), Tone::kStatus);
  writer.frame(grid, 10, 40);
  FakeTerminal terminal(10, 40);
  terminal.feed(writer.output());
  EXPECT_EQ(terminal.row(9), std::string(39, 'x'));
  EXPECT_EQ(terminal.row(0), "");  // nothing scrolled
}

}  // namespace
}  // namespace digilex::terminal
