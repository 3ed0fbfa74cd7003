#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/tmux_session.h"
#include "support/temporary_home.h"
#include "terminal/pseudo_terminal.h"

namespace digilex::e2e {
namespace {

using terminal::testing::PseudoTerminal;

// Types `bytes` at the keyboard terminal's window: the program reads them in that order.
void typeAt(const PseudoTerminal& keyboard, const std::string& bytes) {
  ASSERT_EQ(::write(keyboard.window(), bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
}

// What the keyboard terminal's window shows: the terminal's echo, if any.
std::string echoedAt(const PseudoTerminal& keyboard) {
  std::string echoed;
  pollfd readable{keyboard.window(), POLLIN, 0};
  while (::poll(&readable, 1, 0) > 0 && (readable.revents & POLLIN) != 0) {
    char bytes[256];
    const ssize_t n = ::read(keyboard.window(), bytes, sizeof bytes);
    if (n <= 0) break;
    echoed.append(bytes, static_cast<std::size_t>(n));
  }
  return echoed;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The program in a tmux pane, its standard input from another terminal: the pane is the
// screen, `keyboard` the keyboard. The shell's records of the terminal modes (modesBefore and
// the rest) are the keyboard's; the screen's before the program are in screenModesBefore().
class TwoTerminals {
 public:
  explicit TwoTerminals(const std::string& shellSetUp = "")
      : screenModesBefore_(folder_.path() / "screen-modes-before"),
        session_(80, 25, "",
                 (shellSetUp.empty() ? "" : shellSetUp + "; ") + "stty -g > " +
                     quoted(screenModesBefore_.string()) + "; exec 0< " +
                     quoted(keyboard_.path())) {}

  TmuxSession& session() { return session_; }
  const PseudoTerminal& keyboard() const { return keyboard_; }
  std::string screenModesBefore() const { return readFile(screenModesBefore_); }

  // Past the title to the keypad of 2426, the keys typed at the keyboard.
  void enterTheNumber() {
    ASSERT_TRUE(session_.waitFor("//////   //")) << session_.screenText();
    typeAt(keyboard_, "\b");  // cuts the title short
    ASSERT_TRUE(session_.waitFor("Inserire:")) << session_.screenText();
    typeAt(keyboard_, "2426\r");
    ASSERT_TRUE(session_.waitForAt(16, 25, "2426")) << session_.screenText();
  }

 private:
  PseudoTerminal keyboard_;
  testing_support::TemporaryHome folder_;
  std::filesystem::path screenModesBefore_;
  TmuxSession session_;
};

// The keys come as typed, without Enter and without echo, and ESC ends the program; ended by
// ESC or by a signal, it gives both terminals back as they were.
TEST(TerminalKeyboard, TheKeyboardOnAnotherTerminalThanTheScreen) {
  for (const bool byEscape : {true, false}) {
    TwoTerminals terminals;
    TmuxSession& session = terminals.session();
    terminals.enterTheNumber();
    typeAt(terminals.keyboard(), "\x1b[A");  // Up, with no Enter after it
    ASSERT_TRUE(session.waitForAt(17, 25, "BGAM")) << session.screenText();
    EXPECT_EQ(echoedAt(terminals.keyboard()), "") << "the keys were echoed";
    if (byEscape) {
      typeAt(terminals.keyboard(), "\x1b");
    } else {
      ::kill(session.pid(), SIGTERM);
    }
    ASSERT_TRUE(session.waitFor(byEscape ? "[exit 0]" : "[exit 143]")) << session.screenText();
    EXPECT_TRUE(session.modesRestored()) << "the keyboard's terminal";
    EXPECT_EQ(session.paneModes(), terminals.screenModesBefore()) << "the screen's terminal";
  }
}

// Stopped, the program gives both terminals back; continued, it takes both over again.
TEST(TerminalKeyboard, SuspendedTheProgramGivesBothTerminalsBack) {
  TwoTerminals terminals("set -m");
  TmuxSession& session = terminals.session();
  terminals.enterTheNumber();
  const int pid = session.pid();
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGTSTP);
  EXPECT_EQ(session.modesWhileStopped(), session.modesBefore()) << "the keyboard's terminal";
  EXPECT_EQ(session.paneModes(), terminals.screenModesBefore()) << "the screen's terminal";
  session.continueInForeground();
  ASSERT_TRUE(session.waitFor("uto ricerca")) << session.screenText();
  typeAt(terminals.keyboard(), "\x1b[A");
  ASSERT_TRUE(session.waitForAt(17, 25, "BGAM")) << session.screenText();
  typeAt(terminals.keyboard(), "\x1b");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  EXPECT_TRUE(session.modesRestored());
}

}  // namespace
}  // namespace digilex::e2e
