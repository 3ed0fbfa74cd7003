/*
 * Runs the live view in a tmux terminal and checks what it draws, what it prints, its exit status
 * and the terminal modes it leaves. Each test creates its word list before its session, so the
 * session is destroyed first and the list outlives it. Standard output goes to a file, which lets
 * the printed line be checked apart from the picture. The view answers in its own time, so the
 * tests wait for a text at a given place, with rows counted from 1 and columns from 0, before
 * sending what depends on it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "e2e/tmux_session.h"

namespace digilex::e2e {
namespace {

// A word list of the test's own, whose phrases of 2426 are ciao, cibo, ai bo, ...
class WordList {
 public:
  // The process id and the test's name keep tests that run at the same time from sharing a list.
  // current_test_info() is null outside a running test, so the object must be created inside one.
  // Several tests wait for the start of this file name on the screen.
  WordList() {
    path_ = std::filesystem::path(testing::TempDir()) /
            ("digilex-live-words-" + std::to_string(::getpid()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
    // The temporary stream closes at the end of this statement, so the list is complete before a
    // session starts. The last word ends in é, two bytes in UTF-8.
    std::ofstream(path_) << "ciao\ncibo\nai\nbo\ncane\nperch\xc3\xa9\n";
  }
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  ~WordList() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  // The arguments of the live view over the list, its standard output kept in the session's
  // folder: --phrases without a number, or --live with the number to type first.
  std::string arguments(const std::string& number = "") const {
    return std::string(number.empty() ? "--phrases" : "--live " + number) +
           " --frequencies=none --word-list " + quoted(path_.string()) + " > {dir}/stdout";
  }

 private:
  std::filesystem::path path_;
};

TEST(LiveViewEndToEnd, TypingSelectingAndEnterPrintTheLineToStandardOutputOnly) {
  const WordList list;
  TmuxSession session(80, 24, "", "", list.arguments());
  ASSERT_TRUE(session.waitFor("Type a number")) << session.screenText();
  // Letters count as the digits of their keys: c, i, a, o give 2, 4, 2, 6.
  session.type("ciao");
  ASSERT_TRUE(session.waitForAt(1, 0, "Number: 2426")) << session.screenText();
  // The first letter of each key, a, g, a, m, stands right under its digit: "Number: " takes
  // columns 0 to 7.
  ASSERT_TRUE(session.waitForAt(2, 8, "agam")) << session.screenText();
  ASSERT_TRUE(session.waitForAt(7, 0, "> ciao")) << session.screenText();
  EXPECT_TRUE(session.waitForAt(6, 0, "6 phrases")) << session.screenText();
  EXPECT_TRUE(session.waitForAt(24, 1, "digilex-live-words-")) << session.screenText();
  // Idle, the view sleeps: no thread wakes while nothing happens.
  EXPECT_TRUE(session.waitUntilAsleep()) << session.screenText();
  session.send("Down");
  ASSERT_TRUE(session.waitForAt(8, 0, "> cibo")) << session.screenText();
  session.send("Enter");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  EXPECT_EQ(session.fileText("stdout"), "2426: cibo\n");
  EXPECT_TRUE(session.modesRestored());
  // The view leaves the shell's screen as it was.
  EXPECT_EQ(session.screenText().find("Number:"), std::string::npos) << session.screenText();
}

TEST(LiveViewEndToEnd, EscEndsWithStatus1AndCtrlCWith130PrintingNothing) {
  const WordList list;
  for (const auto& [key, status] : {std::pair{"Escape", "1"}, std::pair{"C-c", "130"}}) {
    // Each key ends the program, so each needs a session of its own. A phrase is already selected
    // when the key arrives, so the empty output shows that leaving this way drops it.
    TmuxSession session(80, 24, "", "", list.arguments("2426"));
    ASSERT_TRUE(session.waitForAt(7, 0, "> ciao")) << session.screenText();
    session.send(key);
    ASSERT_TRUE(session.waitUntil([&] { return !session.exitStatus().empty(); }))
        << session.screenText();
    EXPECT_EQ(session.exitStatus(), status) << key;
    EXPECT_EQ(session.fileText("stdout"), "") << key;
    EXPECT_TRUE(session.modesRestored()) << key;
  }
}

// Killed, hung up on or crashed while a search runs: the terminal modes come back all the same.
TEST(LiveViewEndToEnd, EndingSignalsRestoreTheTerminal) {
  const WordList list;
  // The expected status is 128 plus the signal's number, as shells report it: 15 gives 143, 1
  // gives 129, 11 gives 139.
  for (const auto& [signal, status] :
       {std::pair{SIGTERM, "143"}, std::pair{SIGHUP, "129"}, std::pair{SIGSEGV, "139"}}) {
    TmuxSession session(80, 24, "", "", list.arguments("2426"));
    ASSERT_TRUE(session.waitForAt(7, 0, "> ciao")) << session.screenText();
    const int pid = session.pid();
    // kill() with 0 would signal the test's own process group, and with -1 every process it may
    // reach, so the test stops here without a real id.
    ASSERT_GT(pid, 0);
    ::kill(pid, signal);
    ASSERT_TRUE(session.waitUntil([&] { return !session.exitStatus().empty(); }))
        << signal << session.screenText();
    EXPECT_EQ(session.exitStatus(), status) << signal;
    EXPECT_TRUE(session.modesRestored()) << signal;
  }
}

TEST(LiveViewEndToEnd, AResizeLaysTheViewOutAgainAndATooSmallWindowAsksToBeEnlarged) {
  const WordList list;
  TmuxSession session(80, 24, "", "", list.arguments());
  ASSERT_TRUE(session.waitFor("Type a number")) << session.screenText();
  session.type("2426");
  ASSERT_TRUE(session.waitForAt(24, 1, "digilex-live-words-")) << session.screenText();
  session.resize(50, 12);
  // The list's name sits on the last row, so finding it on row 12, and later on row 15, proves
  // that the layout followed the new height.
  ASSERT_TRUE(session.waitForAt(12, 1, "digilex-live-words-")) << session.screenText();
  EXPECT_TRUE(session.waitForAt(7, 0, "> ciao")) << session.screenText();
  session.resize(30, 8);
  ASSERT_TRUE(session.waitForAt(1, 0, "Please enlarge the")) << session.screenText();
  session.resize(60, 15);
  ASSERT_TRUE(session.waitForAt(15, 1, "digilex-live-words-")) << session.screenText();
  // The digit joins the 2426 typed before the window became too small, so the number was kept and
  // keys work again.
  session.type("6");
  ASSERT_TRUE(session.waitForAt(1, 0, "Number: 24266")) << session.screenText();
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 1]")) << session.screenText();
  EXPECT_TRUE(session.modesRestored());
}

TEST(LiveViewEndToEnd, CtrlZGivesTheShellItsTerminalAndFgBringsTheViewBack) {
  const WordList list;
  // "set -m" turns on the shell's job control, which fg needs to resume the stopped program.
  TmuxSession session(80, 24, "", "set -m", list.arguments());
  ASSERT_TRUE(session.waitFor("Type a number")) << session.screenText();
  session.type("24");
  ASSERT_TRUE(session.waitForAt(1, 0, "Number: 24")) << session.screenText();
  session.send("C-z");
  EXPECT_EQ(session.modesWhileStopped(), session.modesBefore());
  session.continueInForeground();
  ASSERT_TRUE(session.waitForAt(1, 0, "Number: 24")) << session.screenText();
  // These digits complete the 24 typed before the stop; the phrase appears only if that state
  // survived.
  session.type("26");
  ASSERT_TRUE(session.waitForAt(7, 0, "> ciao")) << session.screenText();
  session.send("Enter");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  EXPECT_EQ(session.fileText("stdout"), "2426: ciao\n");
  EXPECT_TRUE(session.modesRestored());
}

TEST(LiveViewEndToEnd, WithoutColoursOnNoColorAndFoldedToAsciiWithoutUtf8) {
  const WordList list;
  // 737243 spells perché, with é on the 3 key like e; under the C locale it must appear as plain
  // "perche".
  TmuxSession session(80, 24, "NO_COLOR=1 LANG=C LC_ALL=C", "", list.arguments("737243"));
  ASSERT_TRUE(session.waitForAt(7, 0, "> perche")) << session.screenText();
  // No foreground colour is set (39 is the terminal's own).
  const std::regex colour(R"([[;](3[0-8]|9[0-7])[m;])");
  // The pattern finds codes 30 to 38 and 90 to 97 anywhere in a sequence: "[1;32m" matches through
  // ";32m", while "[39m" does not.
  EXPECT_FALSE(std::regex_search(session.screenWithColours(), colour))
      << session.screenWithColours();
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 1]")) << session.screenText();
}

}  // namespace
}  // namespace digilex::e2e
