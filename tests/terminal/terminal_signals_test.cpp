/*
 * Raises real signals at a TerminalSignals object and watches what it does through two pipes, one
 * standing for the terminal and one for the wake-up channel. An object installs its handlers when
 * built and restores the earlier ones when destroyed, so its scope in each test decides when
 * signals are caught. Noted signals are raised in the test process and fetched with take(); fatal
 * ones are raised in a forked child whose output the parent reads.
 */
#include "terminal/terminal_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace digilex::terminal {
namespace {

// Does nothing; its address is what the tests recognise when they ask which handler is installed.
extern "C" void testsOwnHandler(int /*signal*/) {}

// The handler installed for `signal` now.
void (*handlerOf(int signal))(int) {
  // Passing null as the new action makes sigaction report the current one without changing it.
  struct sigaction current {};
  ::sigaction(signal, nullptr, &current);
  return current.sa_handler;
}

void setHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

// The terminal's side is a pipe: what a handler writes to the terminal can be read back.
class TerminalSignalsTest : public testing::Test {
 protected:
  TerminalSignalsTest() {
    // Non-blocking, because this process also holds the write ends: a read from an empty pipe
    // would otherwise wait for ever instead of ending readAll.
    EXPECT_EQ(::pipe2(terminal_, O_CLOEXEC | O_NONBLOCK), 0);
    EXPECT_EQ(::pipe2(wake_, O_CLOEXEC | O_NONBLOCK), 0);
    modes.screen.fd = terminal_[1];
    modes.takeOver = "<take over>";
    modes.giveBack = "<give back>";
  }
  ~TerminalSignalsTest() override {
    for (int fd : {terminal_[0], terminal_[1], wake_[0], wake_[1]}) ::close(fd);
  }

  static std::string readAll(int fd) {
    std::string bytes;
    char buffer[256];
    // Stops at the first read that yields nothing, so the pipe is drained and a later call returns
    // only newer bytes.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
  }
  std::string terminalBytes() { return readAll(terminal_[0]); }
  std::string wakeBytes() { return readAll(wake_[0]); }
  int wakeFd() const { return wake_[1]; }

  TerminalModes modes;

 private:
  int terminal_[2] = {-1, -1};
  int wake_[2] = {-1, -1};
};

TEST_F(TerminalSignalsTest, PutsBackTheHandlersItFoundAndLeavesIgnoredSignalsIgnored) {
  // Both dispositions must be in place before the object is built, since it treats a signal by
  // what it finds.
  setHandler(SIGUSR2, testsOwnHandler);
  setHandler(SIGHUP, SIG_IGN);
  {
    const TerminalSignals signals(modes, wakeFd());
    EXPECT_NE(handlerOf(SIGUSR2), testsOwnHandler);
    EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN) << "a hang-up ignored by whoever started the program";
    EXPECT_NE(handlerOf(SIGXCPU), SIG_DFL);
    EXPECT_NE(handlerOf(SIGRTMAX), SIG_DFL);
  }
  EXPECT_EQ(handlerOf(SIGUSR2), testsOwnHandler);
  EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
  EXPECT_EQ(handlerOf(SIGXCPU), SIG_DFL);
  // Handlers belong to the whole process, so the defaults are restored for the tests that follow.
  setHandler(SIGUSR2, SIG_DFL);
  setHandler(SIGHUP, SIG_DFL);
}

TEST_F(TerminalSignalsTest, OnlyOneAtATime) {
  const TerminalSignals signals(modes, wakeFd());
  EXPECT_THROW(TerminalSignals(modes, wakeFd()), std::logic_error);
}

// The break, a resize and a resumption are answered by the program at its next read.
TEST_F(TerminalSignalsTest, NotedSignalsWakeTheProgramAndAreTakenOnce) {
  // raise() returns only after the handler has run, so the requests and wake bytes are there
  // without waiting.
  TerminalSignals signals(modes, wakeFd());
  ::raise(SIGINT);
  ::raise(SIGWINCH);
  ::raise(SIGCONT);
  EXPECT_FALSE(wakeBytes().empty());
  const SignalRequests requests = signals.take();
  EXPECT_TRUE(requests.breakKey);
  EXPECT_TRUE(requests.resized);
  EXPECT_TRUE(requests.resumed);
  EXPECT_FALSE(requests.suspend);
  const SignalRequests again = signals.take();
  EXPECT_FALSE(again.breakKey || again.resized || again.resumed || again.suspend);
  EXPECT_TRUE(terminalBytes().empty()) << "nothing is written to the terminal for them";
}

// In a child process, since the signal ends it: the terminal is given back once, and the child
// ends by that very signal.
TEST_F(TerminalSignalsTest, ASignalThatEndsTheProgramGivesTheTerminalBackFirst) {
  for (const int signal : {SIGUSR1, SIGXCPU, SIGTERM, SIGSEGV}) {
    // The child inherits the pipe ends, so what its handler writes can be read here after it has
    // ended.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const TerminalSignals signals(modes, wakeFd());
      ::raise(signal);
      ::_exit(0);  // not reached
    }
    int status = 0;
    // Waiting comes before reading: the pipe does not block, and an early read could find it still
    // empty.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << signal;
    EXPECT_EQ(WTERMSIG(status), signal);
    // Exact equality catches a second give-back too; each round drains the pipe for the next
    // signal.
    EXPECT_EQ(terminalBytes(), "<give back>") << signal;
  }
}

}  // namespace
}  // namespace digilex::terminal
