#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>

#include "e2e/tmux_session.h"

namespace digilex::e2e {
namespace {

// The shell's set-up that leaves its terminal in non-blocking mode, as some programs do.
const char kSetNonBlocking[] =
    "python3 -c \"import fcntl, os; fcntl.fcntl(0, fcntl.F_SETFL, fcntl.fcntl(0, fcntl.F_GETFL) | "
    "os.O_NONBLOCK)\"";

// Whether the open terminal of the process's descriptor 0 is in non-blocking mode.
bool nonBlocking(int pid) {
  std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/0");
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("flags:", 0) == 0) return (std::stol(line.substr(6), nullptr, 8) & 04000) != 0;
  }
  return false;
}

// The bytes the process has written so far, to the terminal and elsewhere.
long bytesWritten(int pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  for (std::string line; std::getline(io, line);) {
    if (line.rfind("wchar:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// The window stops reading for a while (its terminal emulator is busy) while the program draws
// whole frames into a terminal in non-blocking mode: the writes that find no room wait for it,
// and once the window reads again it shows every row.
TEST(TerminalBlocking, ATerminalInNonBlockingModeGetsWholeFrames) {
  TmuxSession session(80, 25, "", kSetNonBlocking);
  ASSERT_TRUE(session.passTitle()) << session.screenText();
  session.type("2426");
  session.send("Enter");
  ASSERT_TRUE(session.waitForAt(16, 25, "2426")) << session.screenText();
  ASSERT_TRUE(session.waitUntilAsleep()) << "the program keeps waking";  // the frame is drawn
  const std::string whole = session.screenText();
  const int shell = std::stoi(session.paneFlag("pane_pid"));
  ASSERT_TRUE(nonBlocking(shell)) << "the set-up did not take";
  const int program = session.pid();
  const int window = std::stoi(session.paneFlag("pid"));  // the tmux server
  ASSERT_GT(program, 0);
  ::kill(window, SIGSTOP);
  // A whole frame each, more than the buffer holds: each redraw is waited for until the
  // program writes no more, its writes waiting for room.
  int redrawsWritten = 0;
  for (int redraw = 0; redraw < 12; ++redraw, ++redrawsWritten) {
    const long before = bytesWritten(program);
    ::kill(program, SIGWINCH);
    if (!session.waitUntil([&] { return bytesWritten(program) > before; }, 1)) break;
  }
  EXPECT_GT(redrawsWritten, 0) << "no redraw was written while the window did not read";
  ::kill(window, SIGCONT);
  EXPECT_TRUE(session.waitUntil([&] { return session.screenText() == whole; }))
      << session.screenText();
  for (const int row : {11, 12, 16, 17, 18, 19, 21}) EXPECT_FALSE(session.row(row).empty()) << row;
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  EXPECT_TRUE(session.modesRestored());
  EXPECT_TRUE(nonBlocking(shell)) << "the terminal's flags are not as they were";
}

}  // namespace
}  // namespace digilex::e2e
