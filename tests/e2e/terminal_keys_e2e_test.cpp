#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/tmux_session.h"
#include "support/temporary_home.h"

namespace digilex::e2e {
namespace {

// Alt with Enter, Tab or Ctrl and a letter comes as ESC and the control byte in one keystroke:
// one key, which neither ends an entry nor the program.
TEST(TerminalKeys, AltWithAControlKeyIsNotTheEscapeKey) {
  TmuxSession session;
  ASSERT_TRUE(session.passTitle()) << session.screenText();
  session.type("24");
  for (const char* altKey : {"1b 0d", "1b 09", "1b 01", "1b 0a", "1b 00"}) {
    session.send(std::string("-H ") + altKey);
  }
  session.type("26");
  session.send("Enter");
  ASSERT_TRUE(session.waitForAt(16, 25, "2426")) << session.screenText();
  for (const char* altKey : {"1b 0d", "1b 09", "1b 0b", "1b 0a"}) {
    session.send(std::string("-H ") + altKey);
  }
  session.send("Up");
  ASSERT_TRUE(session.waitForAt(17, 25, "BGAM")) << session.screenText();
  EXPECT_TRUE(session.exitStatus().empty()) << session.screenText();
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  EXPECT_TRUE(session.modesRestored());
}

// The terminal's description says which bytes its keys send: here tmux's own, but with the
// arrows of a VT52 (ESC A to ESC D), which would otherwise be Alt with a letter.
TEST(TerminalKeys, TheArrowsOfTheTerminalsDescriptionAreArrows) {
  const testing_support::TemporaryHome folder;
  const std::filesystem::path source = folder.path() / "keys.ti";
  std::ofstream(source) << "digilex-vt52-keys|tmux with the arrows of a VT52,\n"
                           "  kcuu1=\\EA, kcud1=\\EB, kcub1=\\ED, kcuf1=\\EC, use=tmux-256color,\n";
  const std::filesystem::path database = folder.path() / "terminfo";
  const std::string compile =
      "tic -x -o " + quoted(database.string()) + " " + quoted(source.string()) + " 2>&1";
  ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
  TmuxSession session(80, 25, "TERMINFO=" + quoted(database.string()) + " TERM=digilex-vt52-keys");
  ASSERT_TRUE(session.passTitle()) << session.screenText();
  session.type("2426");
  session.send("Enter");
  ASSERT_TRUE(session.waitForAt(16, 25, "2426")) << session.screenText();
  session.send("-H 1b 41");  // Up: the first letter turns
  session.send("-H 1b 43");  // Right
  session.send("-H 1b 41");
  session.send("-H 1b 41");
  session.send("-H 1b 42");  // Down: back one
  ASSERT_TRUE(session.waitForAt(17, 25, "BHAM")) << session.screenText();
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  EXPECT_TRUE(session.modesRestored());
}

}  // namespace
}  // namespace digilex::e2e
