#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/tmux_session.h"

namespace digilex::e2e {
namespace {

// Past the title to the keypad of 2426, in a window of the session's size.
void enterTheNumber2426(TmuxSession& session) {
  ASSERT_TRUE(session.waitFor("Inserire:")) << session.screenText();
  session.type("2426");
  session.send("Enter");
  ASSERT_TRUE(session.waitFor("AGAM")) << session.screenText();
}

// The pane's rows that start with `text`.
int rowsStartingWith(TmuxSession& session, const std::string& text) {
  const auto rows = session.rows();
  return static_cast<int>(std::count_if(
      rows.begin(), rows.end(), [&](const std::string& row) { return row.rfind(text, 0) == 0; }));
}

// The most memory the process has held, in KiB (0 when it cannot be read).
long peakMemoryKiB(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

TEST(EndToEndTerminal, WithoutTermTheProgramSaysThatTermIsNotSet) {
  TmuxSession session(80, 25, "env -u TERM");  // the program's environment lacks TERM
  ASSERT_TRUE(session.waitFor("digilex: TERM is not set")) << session.screenText();
  ASSERT_TRUE(session.waitFor("[exit 1]")) << session.screenText();
  EXPECT_TRUE(session.modesRestored());
}

// In the C locale the terminal is sent no byte above 127: the box lines go through its
// line-drawing set, or as plain stand-ins where it has none.
TEST(EndToEndTerminal, TheCLocaleGetsTheTerminalsOwnLineDrawingOrPlainStandIns) {
  {
    TmuxSession session(80, 25, "LANG=C LC_ALL=C");
    session.recordOutput();
    enterTheNumber2426(session);
    // tmux keeps a cell of the line-drawing set as its VT100 character: "lqqk" draws ┌──┐.
    EXPECT_EQ(session.row(1).rfind("        lqqqqqqwqqqqqqqqqw", 0), 0u) << session.screenText();
    EXPECT_TRUE(session.waitForAt(21, 25, "-")) << "the line-drawing set's arrow up";
    const std::string output = session.recordedOutput();
    EXPECT_NE(output.find('\x0e'), std::string::npos) << "the line-drawing set is used";
    EXPECT_TRUE(std::none_of(output.begin(), output.end(), [](char c) {
      return static_cast<unsigned char>(c) >= 0x80;
    })) << "a byte above 127 was written";
    session.send("Escape");
    ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  }
  {
    TmuxSession session(80, 25, "LANG=C LC_ALL=C TERM=ansi-mini");  // no line-drawing set
    enterTheNumber2426(session);
    EXPECT_EQ(session.row(1).rfind("        +------+---------+", 0), 0u) << session.screenText();
    EXPECT_EQ(session.row(2).rfind("+-----+ |      |", 0), 0u) << session.screenText();
    EXPECT_TRUE(session.waitForAt(21, 25, "^")) << session.screenText();
    session.send("Escape");
    ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  }
}

// The Linux console's description has no alternate screen and no size: the picture drawn is the
// one left, with the shell's prompt below it.
TEST(EndToEndTerminal, ATerminalWithoutAnAlternateScreenKeepsThePictureDrawn) {
  TmuxSession session(80, 25, "TERM=linux");
  enterTheNumber2426(session);
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  EXPECT_TRUE(session.modesRestored());
  EXPECT_EQ(session.row(1).rfind("        ┌──────┬", 0), 0u) << session.screenText();
  EXPECT_TRUE(session.waitForAt(16, 25, "2426")) << session.screenText();
  EXPECT_EQ(session.row(24), "[exit 0]") << session.screenText();
}

// ESC while the window is too narrow: the picture left behind is cut to the window's width,
// not wrapped into it.
TEST(EndToEndTerminal, ThePictureLeftInANarrowWindowIsCutToItsWidth) {
  TmuxSession session(80, 25);
  enterTheNumber2426(session);
  session.resize(60, 25);
  ASSERT_TRUE(session.waitFor("enlarge the window")) << session.screenText();
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  EXPECT_TRUE(session.modesRestored());
  EXPECT_EQ(
      rowsStartingWith(session, "ESCi   Cerca parola  Numero da parola   Modifica numero   Au"), 1)
      << session.screenText();
  EXPECT_EQ(rowsStartingWith(session, "to ricerca"), 0)
      << "the menu wrapped" << session.screenText();
  EXPECT_EQ(rowsStartingWith(session, "                         AGAM"), 1) << session.screenText();
  const auto rows = session.rows();
  const auto banner = std::find_if(rows.begin(), rows.end(), [](const std::string& row) {
    return row.rfind("┌─────┐ │", 0) == 0;
  });
  ASSERT_NE(banner, rows.end()) << session.screenText();
  ASSERT_NE(banner + 1, rows.end());
  EXPECT_EQ(banner[1].rfind("│     └─┤", 0), 0u) << "the next banner row follows at once\n"
                                                 << session.screenText();
}

// NO_COLOR, set and not empty, gives the picture of a terminal without colours: the status bar
// in reverse. Set but empty, it changes nothing.
TEST(EndToEndTerminal, NoColorShowsTheStatusBarInReverse) {
  {
    TmuxSession session(80, 25, "NO_COLOR=1");
    ASSERT_TRUE(session.waitFor("Inserire:")) << session.screenText();
    const std::string picture = session.screenWithColours();
    std::istringstream rows(picture);
    std::string row;
    for (int n = 0; n < 23 && std::getline(rows, row);) ++n;
    EXPECT_NE(row.find("\x1b[7m"), std::string::npos) << row;
    EXPECT_EQ(picture.find("38;5;"), std::string::npos) << picture;
    EXPECT_EQ(picture.find("48;5;"), std::string::npos) << picture;
    session.send("Escape");
    session.send("Escape");
    ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  }
  {
    TmuxSession session(80, 25, "NO_COLOR=");
    ASSERT_TRUE(session.waitFor("Inserire:")) << session.screenText();
    const std::string picture = session.screenWithColours();
    EXPECT_NE(picture.find("\x1b[38;5;83m\x1b[48;5;34m"), std::string::npos)
        << "light green on green" << picture;
    EXPECT_EQ(picture.find("\x1b[7m"), std::string::npos) << picture;
    session.send("Escape");
    session.send("Escape");
    ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  }
}

// A huge window costs the program nothing: it draws its 80 columns at the top left and holds
// no more memory than in a window of its own size.
TEST(EndToEndTerminal, AHugeWindowCostsNothing) {
  TmuxSession session(80, 25);
  ASSERT_TRUE(session.waitFor("Inserire:")) << session.screenText();
  const int pid = session.pid();
  ASSERT_GT(pid, 0);
  const long normal = peakMemoryKiB(pid);
  session.resize(1000, 1000);
  ASSERT_TRUE(session.waitUntil([&] { return session.rows().size() >= 1000; }))
      << "tmux kept the window at " << session.rows().size() << " rows";
  session.type("2426");
  session.send("Enter");
  ASSERT_TRUE(session.waitForAt(16, 25, "2426")) << session.row(16);
  EXPECT_TRUE(session.waitForAt(17, 25, "AGAM")) << session.screenText();
  EXPECT_NE(session.row(12).find("uto ricerca"), std::string::npos);
  EXPECT_LT(peakMemoryKiB(pid), normal + 8 * 1024) << "KiB at the start: " << normal;
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.row(1);
  EXPECT_TRUE(session.modesRestored());
}

}  // namespace
}  // namespace digilex::e2e
