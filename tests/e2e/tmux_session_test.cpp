#include "e2e/tmux_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace digilex::e2e {
namespace {

// A session leaves nothing behind: its tmux server ends, and its socket and folder go.
TEST(TmuxSession, EndingRemovesItsServerSocketAndFolder) {
  std::filesystem::path socket;
  std::filesystem::path folder;
  {
    TmuxSession session;
    ASSERT_TRUE(session.passTitle());
    socket = session.socketPath();
    folder = session.home().parent_path();
    ASSERT_FALSE(socket.empty());
    EXPECT_TRUE(std::filesystem::exists(socket));
  }
  EXPECT_FALSE(std::filesystem::exists(socket)) << socket;
  EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
  EXPECT_EQ(shellOutput("tmux -S " + quoted(socket.string()) + " list-sessions 2>/dev/null"), "");
}

// A test process that dies without ending its sessions (a crash, a timeout's kill) leaves its
// server, socket and folder: the next session ends and removes them. Those of a process that is
// still running stay.
TEST(TmuxSession, ASessionOfADeadProcessIsClearedByTheNext) {
  int report[2];
  // Not inherited by the tmux server, which outlives the child.
  ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    auto* session = new TmuxSession;  // never ended, as in a crash
    const std::string path = session->socketPath().string() + "\n";
    const ssize_t written = ::write(report[1], path.data(), path.size());
    ::_exit(written == static_cast<ssize_t>(path.size()) ? 0 : 1);
  }
  ::close(report[1]);
  std::string path;
  char buffer[4096];
  for (ssize_t n = 0;
       path.find('\n') == std::string::npos && (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
    path.append(buffer, static_cast<std::size_t>(n));
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_FALSE(path.empty());
  path.pop_back();
  const std::filesystem::path left(path);
  ASSERT_TRUE(std::filesystem::exists(left)) << left;

  TmuxSession alive;
  ASSERT_TRUE(alive.passTitle());
  {
    TmuxSession next;
    EXPECT_FALSE(std::filesystem::exists(left)) << left;
    EXPECT_FALSE(std::filesystem::exists(left.parent_path())) << left.parent_path();
    EXPECT_EQ(shellOutput("tmux -S " + quoted(left.string()) + " list-sessions 2>/dev/null"), "");
    // The other session of this running process is not touched.
    EXPECT_TRUE(std::filesystem::exists(alive.socketPath()));
  }
  EXPECT_TRUE(alive.waitFor("Inserire:"));
}

}  // namespace
}  // namespace digilex::e2e
