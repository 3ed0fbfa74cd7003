#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/tmux_session.h"

namespace digilex::e2e {
namespace {

TEST(EndToEnd, TitleThenBannerPromptNumberAndEscBackToTheShell) {
  TmuxSession session;
  // The slash-drawn title, and the address on its last row.
  ASSERT_TRUE(session.waitUntil([&] {
    // Both parts of the title are looked for in one snapshot. The size is tested first because
    // index 24, the 25th row, has to exist.
    const std::vector<std::string> title = session.rows();
    return title.size() == 25 && title[24].find("www.digilex.example") != std::string::npos &&
           std::any_of(title.begin(), title.end(), [](const std::string& row) {
             return row.find("//////   //") != std::string::npos;
           });
  })) << session.screenText();
  ASSERT_TRUE(session.waitFor("Inserire:")) << session.screenText();
  EXPECT_EQ(session.row(1).rfind("        ┌──────┬", 0), 0u) << session.screenText();  // the banner
  EXPECT_NE(session.row(9).find("2001 v 2.0"), std::string::npos);
  EXPECT_NE(session.row(12).find("uto ricerca"), std::string::npos);
  session.type("2426");
  session.send("Enter");
  ASSERT_TRUE(session.waitForAt(16, 25, "2426")) << session.screenText();
  // The first letters of keys 2, 4, 2 and 6, before any rotation.
  EXPECT_TRUE(session.waitForAt(17, 25, "AGAM")) << session.screenText();
  EXPECT_TRUE(session.waitForAt(21, 25, "↑")) << session.screenText();  // three bytes in UTF-8
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  EXPECT_TRUE(session.modesRestored());
  // The last picture stays above the prompt.
  EXPECT_NE(session.screenText().find("uto ricerca"), std::string::npos) << session.screenText();
  EXPECT_NE(session.screenText().find("2426"), std::string::npos) << session.screenText();
}

TEST(EndToEnd, ArrowsRotateAndMoveInARealTerminal) {
  TmuxSession session;
  ASSERT_TRUE(session.passTitle());
  session.type("234");
  session.send("Enter");
  ASSERT_TRUE(session.waitForAt(16, 25, "234"));
  // Up turns the first column from ABC to BCA, Right selects the second, and Down turns that one
  // the other way, from DEF to FDE. The top letters go from ADG to BFG.
  session.send("Up");
  session.send("Right");
  session.send("Down");
  ASSERT_TRUE(session.waitForAt(17, 25, "BFG")) << session.screenText();
  EXPECT_TRUE(session.waitForAt(21, 25, " ↓"))
      << session.screenText();  // the pane drops trailing blanks
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  EXPECT_TRUE(session.modesRestored());
}

// Killed, hung up on or crashed: the terminal modes come back all the same.
TEST(EndToEnd, SignalsRestoreTheTerminal) {
  // The shell reports a program ended by a signal as 128 plus the signal's number: 15, 1 and 11
  // give 143, 129 and 139.
  for (const auto& [signal, status] :
       {std::pair{SIGTERM, "[exit 143]"}, std::pair{SIGHUP, "[exit 129]"},
        std::pair{SIGSEGV, "[exit 139]"}}) {
    TmuxSession session;
    ASSERT_TRUE(session.passTitle());
    const int pid = session.pid();
    // Needed before kill(): a pid of 0 would signal the test's own process group, and a negative
    // one other groups of processes.
    ASSERT_GT(pid, 0);
    ::kill(pid, signal);
    ASSERT_TRUE(session.waitFor(status)) << signal << session.screenText();
    EXPECT_TRUE(session.modesRestored()) << signal;
  }
}

// Ctrl+S halts the program until the next key, which is used up.
TEST(EndToEnd, CtrlSHaltsUntilAKey) {
  TmuxSession session;
  ASSERT_TRUE(session.passTitle());
  session.type("1");
  session.send("C-s");
  // This key ends the halt and is lost, so the number reads 13. Without the halt it would read
  // 123.
  session.type("2");
  session.type("3");
  session.send("Enter");
  ASSERT_TRUE(session.waitForAt(16, 25, "13")) << session.screenText();
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
}

TEST(EndToEnd, CtrlCWritesTheBreakReportAndEndsWith130) {
  TmuxSession session;
  ASSERT_TRUE(session.passTitle());
  session.type("12");
  session.send("C-c");
  ASSERT_TRUE(session.waitFor("Hit any key to return to system")) << session.screenText();
  EXPECT_NE(session.screenText().find("*Break*"), std::string::npos);
  // The report stays until a key is pressed, here x. The status is 128 plus 2, the number of
  // SIGINT.
  ASSERT_TRUE(session.typeUntil("x", "[exit 130]")) << session.screenText();
  EXPECT_TRUE(session.modesRestored());
}

TEST(EndToEnd, SmallTerminalShowsTheUsedRows) {
  // One row fewer than the full picture, which still leaves room for the prompt on row 23.
  TmuxSession session(80, 24);
  ASSERT_TRUE(session.passTitle()) << session.screenText();
  EXPECT_NE(session.row(12).find("uto ricerca"), std::string::npos) << session.screenText();
  EXPECT_NE(session.row(23).find("Inserire:"), std::string::npos) << session.screenText();
  session.send("Escape");
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
}

// A window too small even for the title asks at once for the rows of the main screen, so that
// one enlargement does for both.
TEST(EndToEnd, ALowTerminalIsAskedForTheMainScreensSizeFromTheStart) {
  TmuxSession session(80, 12);
  ASSERT_TRUE(session.waitFor("at least 80 x 23 characters")) << session.screenText();
  session.resize(80, 23);
  ASSERT_TRUE(session.waitFor("Inserire:")) << session.screenText();
  EXPECT_EQ(session.screenText().find("enlarge"), std::string::npos) << session.screenText();
}

TEST(EndToEnd, NarrowTerminalAsksForALargerWindowAndGoesOnWhenItIs) {
  TmuxSession session(60, 25);
  ASSERT_TRUE(session.waitFor("enlarge the window")) << session.screenText();
  session.resize(80, 25);
  ASSERT_TRUE(session.waitFor("Inserire:")) << session.screenText();
  EXPECT_EQ(session.screenText().find("enlarge"), std::string::npos);
  EXPECT_NE(session.row(12).find("uto ricerca"), std::string::npos) << session.screenText();
  // Too few rows bring the same notice as too few columns: the 24 of the test above are enough, 20
  // are not.
  session.resize(80, 20);
  ASSERT_TRUE(session.waitFor("enlarge the window")) << session.screenText();
}

// Standard output, standard error and the exit status of the program run with `arguments`
// through the shell, each after a marker line.
std::string commandOutput(const std::string& arguments) {
  // The braces make 2>&1 cover the program and the echo together, while a redirection inside the
  // arguments binds to the program alone. With ">/dev/null" there, its standard error and the
  // marker still come through.
  return shellOutput("{ " + std::string(DIGILEX_BINARY) + " " + arguments +
                     "; echo \"[exit $?]\"; } 2>&1");
}

TEST(EndToEnd, HelpAndVersion) {
  // Standard error is dropped, so the help has to come on standard output.
  const std::string help = commandOutput("--help 2>/dev/null");
  EXPECT_NE(help.find("parole.txt"), std::string::npos) << help;
  EXPECT_NE(help.find("-h, --help"), std::string::npos) << help;
  EXPECT_NE(help.find("--version"), std::string::npos) << help;
  EXPECT_NE(help.find("[exit 0]"), std::string::npos) << help;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 79u) << "wraps on an 80-column terminal: " << line;
  }
  EXPECT_EQ(commandOutput("-h 2>/dev/null"), help);
  // As GNU programs print it: the name, the package and the version, then the copyright, the
  // licence and the warranty.
  const std::string version = std::string("digilex (DIGILEX) ") + DIGILEX_VERSION +
                              "\n"
                              "Copyright (C) 2026 the DIGILEX authors.\n"
                              "License MIT: <https://opensource.org/licenses/MIT>.\n"
                              "This is free software: you are free to change and redistribute "
                              "it.\n"
                              "There is NO WARRANTY, to the extent permitted by law.\n";
  EXPECT_EQ(commandOutput("--version 2>/dev/null"), version + "[exit 0]\n");

  // The first of --help and --version wins, wherever it is and whatever else is given.
  struct Case {
    const char* arguments;
    // Some cases point into the version string above, which has to outlive the loop.
    const char* startsWith;
  };
  for (const Case& c :
       {Case{"--help --version", "Usage: digilex"}, Case{"--version --help", version.c_str()},
        Case{"--help --bogus", "Usage: digilex"}, Case{"--version extra", version.c_str()},
        Case{"--list 2426 --help", "Usage: digilex"}, Case{"--bogus --version", version.c_str()}}) {
    const std::string output = commandOutput(std::string(c.arguments) + " 2>/dev/null");
    EXPECT_EQ(output.rfind(c.startsWith, 0), 0u) << c.arguments << ":\n" << output;
    EXPECT_NE(output.find("[exit 0]"), std::string::npos) << c.arguments;
  }
}

// Output that could not be written is no success, in every mode without a terminal: a full disk
// and a closed standard output each say why, with status 2 as every error there.
TEST(EndToEnd, WriteErrorsOfTheModesWithoutATerminalFail) {
  const std::string words = shellOutput("mktemp");
  // mktemp ends its output with a newline, which would break up the shell commands built from the
  // name.
  const std::string wordsFile = words.substr(0, words.find('\n'));
  // The doubled backslashes leave \r\n for the shell's printf to turn into CR LF. CIAO fits 2426,
  // so the list modes have output whose write can fail.
  shellOutput("printf 'CIAO\\r\\n' > " + wordsFile);
  for (const std::string& arguments :
       std::vector<std::string>{"--help", "--version", "--number ciao", "--list 2426 " + wordsFile,
                                "--list --longest 2426 " + wordsFile}) {
    // /dev/full can be opened but refuses each write for lack of space, while >&- starts the
    // program with descriptor 1 closed. The message arrives all the same, as standard error goes
    // to the group's output.
    for (const auto& [redirection, reason] : {std::pair{" >/dev/full", "No space left on device"},
                                              std::pair{" >&-", "Bad file descriptor"}}) {
      const std::string output = commandOutput(arguments + redirection);
      EXPECT_EQ(output, std::string("digilex: write error: ") + reason + "\n[exit 2]\n")
          << arguments << redirection;
    }
  }
  // A failed EXPECT_EQ does not leave the test, so the file is removed then too.
  shellOutput("rm -f " + wordsFile);
}

TEST(EndToEnd, WrongArgumentsAndNoTerminal) {
  // The last one shows that an option that merely begins with --help is not taken for it.
  for (const char* arguments : {"--bogus", "-x", "extra", "--help-me"}) {
    const std::string output = commandOutput(std::string(arguments) + " >/dev/null");
    EXPECT_NE(output.find("Try 'digilex --help'"), std::string::npos) << arguments << output;
    EXPECT_NE(output.find("[exit 2]"), std::string::npos) << arguments << output;
  }
  // Without arguments the program wants to draw its screen, so here the missing terminal is the
  // error, not the command line.
  const std::string notATerminal = commandOutput("</dev/null >/dev/null");
  EXPECT_NE(notATerminal.find("must be a terminal"), std::string::npos) << notATerminal;
  EXPECT_NE(notATerminal.find("[exit 2]"), std::string::npos) << notATerminal;
}

}  // namespace
}  // namespace digilex::e2e

namespace digilex::e2e {
namespace {

// A terminal the program cannot draw on is refused in one line, the terminal untouched.
TEST(EndToEnd, TerminalsThatCannotBeDrawnOnAreRefused) {
  // Each text is short enough for one row of the pane, the second with 73 characters of 80, so no
  // line wrap can split what is waited for.
  for (const auto& [type, message] :
       {std::pair{"dumb", "digilex: the terminal of type \"dumb\" cannot move its cursor"},
        std::pair{"no-such-terminal",
                  "digilex: cannot use the terminal of type \"no-such-terminal\": it is not in"}}) {
    TmuxSession session(80, 25, std::string("TERM=") + type);
    ASSERT_TRUE(session.waitFor(message)) << session.screenText();
    // Status 1, against 2 for wrong arguments or for input and output that are no terminal.
    ASSERT_TRUE(session.waitFor("[exit 1]")) << session.screenText();
    EXPECT_TRUE(session.modesRestored()) << type;
  }
}

}  // namespace
}  // namespace digilex::e2e
