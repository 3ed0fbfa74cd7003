#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace digilex::terminal::testing {

// A pseudo-terminal: the program's side (`terminal`, with the modes a new terminal has, echo
// and line editing on) and the window's (`window`), which a test reads and types into as a
// terminal window would.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    window_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(window_, 0);
    EXPECT_EQ(::grantpt(window_), 0);
    EXPECT_EQ(::unlockpt(window_), 0);
    path_ = ::ptsname(window_);
    terminal_ = openTerminal();
  }
  ~PseudoTerminal() {
    closeWindow();
    ::close(terminal_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int terminal() const { return terminal_; }
  int window() const { return window_; }
  const std::string& path() const { return path_; }
  // Another descriptor of the same terminal, which the caller closes.
  int openTerminal() const { return ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC); }
  void closeWindow() {
    if (window_ >= 0) ::close(window_);
    window_ = -1;
  }
  // The bytes as written, without the output's line ends made CR LF.
  void makeRaw() {
    termios modes = modesNow();
    cfmakeraw(&modes);
    ::tcsetattr(terminal_, TCSANOW, &modes);
  }
  // As a shell or a parent may leave it: every write and read returns at once.
  void setNonBlocking() { ::fcntl(terminal_, F_SETFL, ::fcntl(terminal_, F_GETFL) | O_NONBLOCK); }
  termios modesNow() const {
    termios modes{};
    ::tcgetattr(terminal_, &modes);
    return modes;
  }

 private:
  int window_ = -1;
  int terminal_ = -1;
  std::string path_;
};

}  // namespace digilex::terminal::testing
