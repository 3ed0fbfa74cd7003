/*
 * Checks the byte strings a TerminalWriter builds for a TextScreen. A test passes a screen and a
 * window size to frame, redraw or leavePicture, then collects the pending bytes with takeOutput,
 * which also empties them, so the next call is judged alone. Short outputs are compared byte for
 * byte; longer ones are fed to a FakeTerminal whose rows are compared with the screen's. The
 * writer remembers what it last sent, so the order of calls within a test matters. Screen rows
 * count from 1, FakeTerminal rows from 0.
 */
#include "terminal/terminal_writer.h"

#include <gtest/gtest.h>

#include <regex>

#include "terminal/fake_terminal.h"

namespace digilex::terminal {
namespace {

using testing::FakeTerminal;
using testing::xtermLikeTerminal;

// The main screen: the rows 1 to 23 in use, a line of text on `rows` of them.
TextScreen mainScreen(int rows = 23) {
  TextScreen screen;
  // Rows 24 and 25 stay outside the range in use, so a window of 23 rows is enough for the
  // picture.
  screen.setRowsInUse({1, 23});
  for (int row = 1; row <= rows; ++row) {
    screen.moveCursor(row, 1);
    // The line has 5 + 70 + 4 = 79 characters for a one-digit row and 80 for a two-digit one, so
    // rows 10 and up reach the last column.
    screen.printInline("row " + std::to_string(row) + std::string(70, '.') + "|end");
  }
  return screen;
}

// The screen row as the writer should show it, cut to `width` columns.
std::string screenRow(const TextScreen& screen, int row, std::size_t width = 80) {
  // The cut counts bytes, which equal columns only while the row is plain ASCII, as the rows of
  // mainScreen are.
  std::string text = screen.rowText(row).substr(0, width);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// GoogleTest builds the fixture anew for each test, so `writer` starts with nothing sent. Tests
// that need other capabilities, depths or encodings build their own writer.
class TerminalWriterTest : public ::testing::Test {
 protected:
  TerminalWriter writer{xtermLikeTerminal(), ColourDepth::Palette256, TextEncoding::Utf8};
};

TEST(TerminalWriterColours, OneSequenceForEachKindOfTerminal) {
  TerminalCapabilities direct = xtermLikeTerminal();
  // Numbers below 8 select a palette colour; larger ones are a packed RGB value. Yellow is
  // 0xffff55: divided by 65536 it gives 255, divided by 256 and masked 255, masked alone 85.
  direct.setForeground =
      "\x1b[%?%p1%{8}%<%t3%p1%d%e38:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}%&%d%;m";
  direct.setBackground =
      "\x1b[%?%p1%{8}%<%t4%p1%d%e48:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}%&%d%;m";
  struct Case {
    const char* name;
    TerminalCapabilities terminal;
    ColourDepth depth;
    int foreground, background;
    std::string sequence;
  };
  // Each sequence starts with a reset, so blinking, bold or reverse from earlier text cannot
  // linger. 28 is 16 + 8 + 4: 16 becomes blinking (5), 8 bold (1), and the PC's red 4 becomes the
  // terminal's red 1, hence 31. In the 256-colour palette, white and black are the ends of the
  // colour cube, 231 and 16.
  const Case cases[] = {
      {"background 10 shows as 2", xtermLikeTerminal(), ColourDepth::Sixteen, 10, 10,
       "\x1b[0m\x1b[92m\x1b[42m"},
      {"blinking light red, bright through bold", xtermLikeTerminal(), ColourDepth::Eight, 28, 0,
       "\x1b[0m\x1b[5m\x1b[1m\x1b[31m\x1b[40m"},
      {"the palette's white on its black", xtermLikeTerminal(), ColourDepth::Palette256, 15, 0,
       "\x1b[0m\x1b[38;5;231m\x1b[48;5;16m"},
      {"yellow as RGB", direct, ColourDepth::Direct, 14, 0,
       "\x1b[0m\x1b[38:2::255:255:85m\x1b[40m"},
      {"no colours: the bar in reverse", xtermLikeTerminal(), ColourDepth::None, 10, 10,
       "\x1b[0m\x1b[7m"},
      {"no colours: text plain", xtermLikeTerminal(), ColourDepth::None, 14, 0, "\x1b[0m"},
  };
  for (const Case& c : cases) {
    const TerminalWriter writer(c.terminal, c.depth, TextEncoding::Utf8);
    EXPECT_EQ(writer.colourSequence(c.foreground, c.background), c.sequence) << c.name;
  }
}

TEST_F(TerminalWriterTest, TheFirstFrameDrawsTheViewThenOnlyChangedCellsAreSent) {
  TextScreen screen = mainScreen();
  FakeTerminal terminal(25, 80);
  writer.frame(screen, {25, 80});
  terminal.feed(writer.takeOutput());
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(terminal.row(row - 1), screenRow(screen, row)) << "row " << row;

  writer.frame(screen, {25, 80});
  EXPECT_EQ(writer.takeOutput(), "") << "nothing changed";

  screen.moveCursor(5, 10);
  screen.printInline("X");
  writer.frame(screen, {25, 80});
  // No colour sequence is expected: sending one again for unchanged colours would fail here.
  EXPECT_EQ(writer.takeOutput(), "\x1b[5;10HX") << "one cell, in the colours in force";

  screen.setColours(14, 2);
  screen.moveCursor(7, 3);
  screen.printInline("ab");
  writer.frame(screen, {25, 80});
  const std::string output = writer.takeOutput();
  // One cursor move serves both cells, since writing the first leaves the cursor on the second.
  EXPECT_EQ(output, "\x1b[7;3H" + writer.colourSequence(14, 2) + "ab") << "adjacent cells";
  terminal.feed(output);
  EXPECT_EQ(terminal.row(6), screenRow(screen, 7));
  EXPECT_EQ(terminal.rendition(6, 3), "38;5;227;48;5;34");
}

// Only the screen's cells are ever touched, whatever size the window says it has.
TEST_F(TerminalWriterTest, AHugeWindowCostsNoMoreThanTheScreen) {
  const TextScreen screen = mainScreen();
  writer.frame(screen, {25, 80});
  // The size of a full drawing is the yardstick; the 64 bytes added below leave room for small
  // differences but not for output that grows with the window.
  const std::size_t normalSize = writer.takeOutput().size();
  for (const WindowSize huge : {WindowSize{32768, 32768}, WindowSize{65535, 65535},
                                WindowSize{10000, 80}, WindowSize{25, 100000}}) {
    writer.frame(screen, huge);
    const std::string output = writer.takeOutput();
    EXPECT_LE(output.size(), normalSize + 64) << huge.rows << " x " << huge.columns;
    const std::regex cursorMove("\x1b\\[(\\d+);(\\d+)H");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), cursorMove);
         it != std::sregex_iterator(); ++it) {
      EXPECT_LE(std::stoi((*it)[1]), 25);
      EXPECT_LE(std::stoi((*it)[2]), 80);
    }
    // This terminal starts blank, so its first row shows that the new size alone made the writer
    // send the picture again.
    FakeTerminal terminal(30, 100);
    terminal.feed(output);
    EXPECT_EQ(terminal.row(0), screenRow(screen, 1)) << "the screen at the top left";
  }
}

TEST_F(TerminalWriterTest, ANewWindowSizeRedrawsTheLastPicture) {
  const TextScreen screen = mainScreen(24);
  writer.frame(screen, {25, 80});
  writer.takeOutput();
  writer.redraw({23, 80});  // a report below the status row: the view follows it
  FakeTerminal smaller(23, 80);
  smaller.feed(writer.takeOutput());
  for (int row = 0; row < 23; ++row) EXPECT_EQ(smaller.row(row), screenRow(screen, row + 2));

  writer.redraw({23, 80});  // the same size again: still everything, the content is lost
  FakeTerminal again(23, 80);
  again.feed(writer.takeOutput());
  EXPECT_EQ(again.row(22), screenRow(screen, 24));
}

TEST_F(TerminalWriterTest, TheNoticeOfATooSmallWindowFitsTheWindow) {
  const TextScreen screen = mainScreen();
  struct Case {
    WindowSize window;
    std::string first, second;
  };
  // The first window is one row short, the third one column short as well as too low. At 30
  // columns both lines are cut, not wrapped.
  const Case cases[] = {
      {{22, 80},
       "DIGILEX needs a terminal of at least 80 x 23 characters.",
       "Please enlarge the window: the program goes on when it fits."},
      {{25, 30}, "DIGILEX needs a terminal of at", "Please enlarge the window: the"},
      {{1, 79}, "DIGILEX needs a terminal of at least 80 x 23 characters.", ""},
  };
  for (const Case& c : cases) {
    TerminalWriter fresh(xtermLikeTerminal(), ColourDepth::Palette256, TextEncoding::Utf8);
    fresh.frame(screen, c.window);
    FakeTerminal terminal(c.window.rows, c.window.columns);
    terminal.feed(fresh.takeOutput());
    EXPECT_EQ(terminal.row(0), c.first);
    // A window of one row has no second row to ask about.
    if (c.window.rows > 1) {
      EXPECT_EQ(terminal.row(1), c.second);
    }
    fresh.frame(screen, c.window);
    EXPECT_EQ(fresh.takeOutput(), "") << "shown once";
  }
  // A picture of fewer rows than the program will need asks for those it will need, once.
  TextScreen title = mainScreen();
  // The picture itself needs 16 rows, but the notice must name 23.
  title.setRowsInUse({1, 16});
  title.setRowsToAskFor(23);
  TerminalWriter fresh(xtermLikeTerminal(), ColourDepth::Palette256, TextEncoding::Utf8);
  fresh.frame(title, {10, 80});
  FakeTerminal small(10, 80);
  small.feed(fresh.takeOutput());
  EXPECT_EQ(small.row(0), "DIGILEX needs a terminal of at least 80 x 23 characters.");
  // Once the window is large enough the picture comes back whole.
  writer.frame(screen, {20, 80});
  // The output is not taken between the two frames, so the terminal receives the notice first and
  // the picture must replace it.
  writer.frame(screen, {24, 80});
  FakeTerminal terminal(24, 80);
  terminal.feed(writer.takeOutput());
  EXPECT_EQ(terminal.row(22), screenRow(screen, 23));
}

// The picture left at the end: the rows that were in view, each no wider than the window, so
// that none wraps into the next row.
TEST_F(TerminalWriterTest, ThePictureLeftAtTheEndFitsTheWindow) {
  const TextScreen screen = mainScreen();
  struct Case {
    const char* name;
    WindowSize window;
    int firstRow, lastRow;
  };
  const Case cases[] = {
      {"the whole picture", {25, 80}, 1, 23},
      {"a window too narrow: each row cut", {25, 60}, 1, 23},
      {"a window too low: the last rows", {10, 80}, 14, 23},
      {"too low and too narrow", {10, 40}, 14, 23},
  };
  for (const Case& c : cases) {
    TerminalWriter fresh(xtermLikeTerminal(), ColourDepth::Palette256, TextEncoding::Utf8);
    // In the three smaller windows this frame puts up the notice, yet leavePicture must still
    // leave the picture's own rows.
    fresh.frame(screen, c.window);
    fresh.takeOutput();
    fresh.leavePicture(c.window, true);
    const int rows = c.lastRow - c.firstRow + 1;
    // One row more than the picture holds the prompt; a row that wrapped would shift those below
    // it and fill this one.
    FakeTerminal normalScreen(rows + 1, c.window.columns);
    normalScreen.feed(fresh.takeOutput());
    for (int row = c.firstRow; row <= c.lastRow; ++row) {
      EXPECT_EQ(normalScreen.row(row - c.firstRow),
                screenRow(screen, row, static_cast<std::size_t>(c.window.columns)))
          << c.name << ", row " << row;
    }
    EXPECT_EQ(normalScreen.row(rows), "") << c.name << ": the prompt's row";
  }
}

TEST_F(TerminalWriterTest, WithoutAnAlternateScreenThePromptGoesBelowThePicture) {
  TextScreen screen = mainScreen();
  writer.frame(screen, {40, 80});
  writer.takeOutput();
  writer.leavePicture({40, 80}, false);
  EXPECT_EQ(writer.takeOutput(), "\x1b[24;1H") << "below the last row of content";
  writer.leavePicture({25, 80}, false);
  EXPECT_EQ(writer.takeOutput(), "");  // the cursor is there already
  screen.moveCursor(25, 1);
  screen.printInline("the last row");
  writer.frame(screen, {25, 80});
  writer.takeOutput();
  // Content now reaches the window's last row, so there is no row below to move to: the line feed
  // at the bottom scrolls one in.
  writer.leavePicture({25, 80}, false);
  EXPECT_EQ(writer.takeOutput(), "\x1b[25;1H\r\n") << "a new row for the prompt";
}

// Without a sequence that clears the screen, the rows are blanked one by one: those about to be
// drawn on and those drawn on before.
TEST(TerminalWriterClearing, WithoutClearTheRowsInUseAreBlankedOneByOne) {
  TerminalCapabilities terminal = xtermLikeTerminal();
  terminal.clearScreen.clear();
  TerminalWriter writer(terminal, ColourDepth::Palette256, TextEncoding::Utf8);
  writer.frame(mainScreen(), {25, 80});
  const std::string whole = writer.takeOutput();
  EXPECT_EQ(whole.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(whole.find("\x1b[25;1H\x1b[K"), std::string::npos) << "the last row in view";
  EXPECT_EQ(whole.find("\x1b[26;1H"), std::string::npos) << "no more";
  FakeTerminal shown(25, 80);
  // The picture has no text on row 25, so only the erasing can remove this.
  shown.feed("\x1b[25;1Hstale text on the last row");
  shown.feed(whole);
  EXPECT_EQ(shown.row(24), "");

  // All 20 rows must be erased, though the notice fills only two, or parts of the picture would
  // remain around it.
  writer.frame(mainScreen(), {20, 80});  // the notice: the picture's rows are blanked too
  const std::string notice = writer.takeOutput();
  EXPECT_NE(notice.find("\x1b[20;1H\x1b[K"), std::string::npos);
  EXPECT_EQ(notice.find("\x1b[21;1H"), std::string::npos) << "the window has 20 rows";
}

// A terminal that wraps at once would scroll when its bottom right cell is written.
TEST(TerminalWriterCorner, TheBottomRightCellIsLeftAloneWhereWritingItScrolls) {
  TerminalCapabilities early = xtermLikeTerminal();
  early.lateWrap = false;
  TextScreen screen;
  screen.moveCursor(25, 80);
  screen.printInline("Z");
  for (const auto& [terminal, corner] :
       {std::pair{xtermLikeTerminal(), true}, std::pair{early, false}}) {
    TerminalWriter writer(terminal, ColourDepth::Palette256, TextEncoding::Utf8);
    writer.frame(screen, {25, 80});
    const std::string output = writer.takeOutput();
    EXPECT_EQ(output.find('Z') != std::string::npos, corner);
    // With 26 rows the same cell is no longer the corner. The new size also forces a full redraw;
    // at an unchanged size the first writer would send nothing.
    writer.frame(screen, {26, 80});
    EXPECT_NE(writer.takeOutput().find('Z'), std::string::npos) << "not in the corner";
  }
}

TEST(TerminalWriterGlyphs, LineDrawingIsEnteredAndLeftAroundItsCharacters) {
  TerminalWriter writer(xtermLikeTerminal(), ColourDepth::Palette256, TextEncoding::Ascii);
  TextScreen screen;
  screen.moveCursor(1, 1);
  screen.printInline("\xda\xc4\xbf ok \x18");  // ┌─┐ ok ↑
  writer.frame(screen, {25, 80});
  const std::string output = writer.takeOutput();
  // The three adjacent line characters share one switch into the line drawing set and one back;
  // the arrow, after plain text, needs its own pair.
  EXPECT_NE(output.find("\x1b(0lqk\x1b(B ok \x1b(0-\x1b(B"), std::string::npos);
  // Without the cast, a byte such as 0xda would be negative where char is signed and would pass
  // unnoticed.
  for (char c : output) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
  FakeTerminal terminal(25, 80);
  terminal.feed(output);
  EXPECT_EQ(terminal.row(0), "┌─┐ ok ↑");
}

}  // namespace
}  // namespace digilex::terminal
