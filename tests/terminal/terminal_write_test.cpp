#include "terminal/terminal_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "terminal/pseudo_terminal.h"

namespace digilex::terminal {
namespace {

using testing::PseudoTerminal;

std::string frameOf(std::size_t size) {
  std::string frame;
  for (std::size_t at = 0; frame.size() < size; ++at) frame += std::to_string(at) + ";";
  frame.resize(size);
  return frame;
}

// A terminal left in non-blocking mode takes a frame larger than its buffer only as fast as the
// window reads it: the writes that meet a full buffer wait for room, and the whole frame arrives.
TEST(TerminalWrite, ANonBlockingTerminalGetsTheWholeFrameFromASlowWindow) {
  PseudoTerminal pty;
  pty.makeRaw();
  pty.setNonBlocking();
  const std::string frame = frameOf(256 * 1024);
  bool whole = false;
  std::thread program([&] { whole = writeToTerminal(pty.terminal(), frame.data(), frame.size()); });
  std::string shown;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the buffer fills
  while (shown.size() < frame.size()) {
    pollfd readable{pty.window(), POLLIN, 0};
    // Only a writer that stopped keeps the window waiting so long.
    if (::poll(&readable, 1, 30000) <= 0) break;
    char bytes[1024];  // a little at a time
    const ssize_t n = ::read(pty.window(), bytes, sizeof bytes);
    if (n <= 0) break;
    shown.append(bytes, static_cast<std::size_t>(n));
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  program.join();
  EXPECT_TRUE(whole);
  EXPECT_EQ(shown.size(), frame.size());
  EXPECT_TRUE(shown == frame) << "the bytes differ";
}

// Its window closed, the terminal takes nothing more: the writer stops instead of waiting.
TEST(TerminalWrite, ATerminalWhoseWindowClosedEndsTheWrite) {
  for (const bool nonBlocking : {false, true}) {
    PseudoTerminal pty;
    if (nonBlocking) pty.setNonBlocking();
    pty.closeWindow();
    const std::string frame = frameOf(64 * 1024);
    EXPECT_FALSE(writeToTerminal(pty.terminal(), frame.data(), frame.size())) << nonBlocking;
  }
}

}  // namespace
}  // namespace digilex::terminal
