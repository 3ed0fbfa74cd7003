#include <gtest/gtest.h>
#include <signal.h>

#include <utility>

#include "e2e/tmux_session.h"

namespace digilex::e2e {
namespace {

TEST(EndToEnd, TitleThenBannerPromptNumberAndEscBackToTheShell) {
  TmuxSession session;
  ASSERT_TRUE(session.waitFor("//////   //", 5)) << session.screenText();  // the slash-drawn title
  EXPECT_NE(session.row(25).find("www.digilex.example"), std::string::npos) << session.screenText();
  ASSERT_TRUE(session.waitFor("Inserire:", 6)) << session.screenText();
  EXPECT_EQ(session.row(1).rfind("        ┌──────┬", 0), 0u) << session.screenText();  // the banner
  EXPECT_NE(session.row(9).find("2001 v 2.0"), std::string::npos);
  EXPECT_NE(session.row(12).find("uto ricerca"), std::string::npos);
  session.type("2426");
  session.send("Enter");
  ASSERT_TRUE(session.waitUntil([&] { return session.row(16).substr(25, 4) == "2426"; }))
      << session.screenText();
  EXPECT_EQ(session.row(17).substr(25, 4), "AGAM");
  EXPECT_EQ(session.row(21).substr(25, 3), "↑");  // three bytes in UTF-8
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  EXPECT_TRUE(session.modesRestored());
  // The last picture stays above the prompt.
  EXPECT_NE(session.screenText().find("uto ricerca"), std::string::npos) << session.screenText();
  EXPECT_NE(session.screenText().find("2426"), std::string::npos) << session.screenText();
}

TEST(EndToEnd, ArrowsRotateAndMoveInARealTerminal) {
  TmuxSession session;
  ASSERT_TRUE(session.waitFor("Inserire:", 6));
  session.type("234");
  session.send("Enter");
  ASSERT_TRUE(session.waitUntil([&] { return session.row(16).substr(25, 3) == "234"; }));
  session.send("Up");
  session.send("Right");
  session.send("Down");
  ASSERT_TRUE(session.waitUntil([&] { return session.row(17).substr(25, 3) == "BFG"; }))
      << session.screenText();
  EXPECT_EQ(session.row(21).substr(25, 4), " ↓");  // the pane drops trailing blanks
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  EXPECT_TRUE(session.modesRestored());
}

// Killed, hung up on or crashed: the terminal modes come back all the same.
TEST(EndToEnd, SignalsRestoreTheTerminal) {
  for (const auto& [signal, status] :
       {std::pair{SIGTERM, "[exit 143]"}, std::pair{SIGHUP, "[exit 129]"},
        std::pair{SIGSEGV, "[exit 139]"}}) {
    TmuxSession session;
    ASSERT_TRUE(session.waitFor("Inserire:", 6));
    const int pid = session.pid();
    ASSERT_GT(pid, 0);
    ::kill(pid, signal);
    ASSERT_TRUE(session.waitFor(status)) << signal << session.screenText();
    EXPECT_TRUE(session.modesRestored()) << signal;
  }
}

// Ctrl+S halts the program until the next key, which is used up.
TEST(EndToEnd, CtrlSHaltsUntilAKey) {
  TmuxSession session;
  ASSERT_TRUE(session.waitFor("Inserire:", 6));
  session.type("1");
  session.send("C-s");
  session.type("2");
  session.type("3");
  session.send("Enter");
  ASSERT_TRUE(session.waitUntil([&] { return session.row(16).substr(25, 2) == "13"; }))
      << session.screenText();
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
}

TEST(EndToEnd, CtrlCWritesTheBreakReportAndEndsWith130) {
  TmuxSession session;
  ASSERT_TRUE(session.waitFor("Inserire:", 6));
  session.type("12");
  session.send("C-c");
  ASSERT_TRUE(session.waitFor("Hit any key to return to system")) << session.screenText();
  EXPECT_NE(session.screenText().find("*Break*"), std::string::npos);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  session.send("x", true);
  ASSERT_TRUE(session.waitFor("[exit 130]")) << session.screenText();
  EXPECT_TRUE(session.modesRestored());
}

TEST(EndToEnd, SmallTerminalShowsTheUsedRows) {
  TmuxSession session(80, 24);
  ASSERT_TRUE(session.waitFor("Inserire:", 6)) << session.screenText();
  EXPECT_NE(session.row(12).find("uto ricerca"), std::string::npos) << session.screenText();
  EXPECT_NE(session.row(23).find("Inserire:"), std::string::npos) << session.screenText();
  session.send("Escape");
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
}

TEST(EndToEnd, NarrowTerminalAsksForALargerWindowAndGoesOnWhenItIs) {
  TmuxSession session(60, 25);
  ASSERT_TRUE(session.waitFor("enlarge the window", 6)) << session.screenText();
  session.resize(80, 25);
  ASSERT_TRUE(session.waitFor("Inserire:", 6)) << session.screenText();
  EXPECT_EQ(session.screenText().find("enlarge"), std::string::npos);
  EXPECT_NE(session.row(12).find("uto ricerca"), std::string::npos) << session.screenText();
  session.resize(80, 20);
  ASSERT_TRUE(session.waitFor("enlarge the window")) << session.screenText();
}

TEST(EndToEnd, CommandLine) {
  EXPECT_NE(shellOutput(std::string(DIGILEX_BINARY) + " --help").find("parole.txt"),
            std::string::npos);
  EXPECT_NE(shellOutput(std::string(DIGILEX_BINARY) + " --version").find("digilex 2.0"),
            std::string::npos);
  EXPECT_EQ(shellOutput(std::string(DIGILEX_BINARY) + " --bogus >/dev/null 2>&1; echo $?"), "2\n");
  EXPECT_EQ(shellOutput(std::string(DIGILEX_BINARY) + " --help >/dev/null 2>&1; echo $?"), "0\n");
  const std::string notATerminal =
      shellOutput(std::string(DIGILEX_BINARY) + " </dev/null 2>&1 >/dev/null; echo $?");
  EXPECT_NE(notATerminal.find("must be a terminal"), std::string::npos) << notATerminal;
  EXPECT_NE(notATerminal.find("\n2\n"), std::string::npos) << notATerminal;
}

}  // namespace
}  // namespace digilex::e2e

namespace digilex::e2e {
namespace {

// A terminal the program cannot draw on is refused in one line, the terminal untouched.
TEST(EndToEnd, TerminalsThatCannotBeDrawnOnAreRefused) {
  for (const auto& [type, message] :
       {std::pair{"dumb", "digilex: the terminal of type \"dumb\" cannot move its cursor"},
        std::pair{"no-such-terminal",
                  "digilex: cannot use the terminal of type \"no-such-terminal\": it is not in"}}) {
    TmuxSession session(80, 25, std::string("TERM=") + type);
    ASSERT_TRUE(session.waitFor(message)) << session.screenText();
    ASSERT_TRUE(session.waitFor("[exit 1]")) << session.screenText();
    EXPECT_TRUE(session.modesRestored()) << type;
  }
}

}  // namespace
}  // namespace digilex::e2e
