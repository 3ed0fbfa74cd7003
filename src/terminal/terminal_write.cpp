#include "terminal/terminal_write.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace digilex::terminal {

bool writeToTerminal(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A terminal left in non-blocking mode whose buffer is full: not its end. Wait until it
      // takes bytes again; the write after the wait tells a hang-up (EIO).
      pollfd room{fd, POLLOUT, 0};
      if (::poll(&room, 1, -1) < 0 && errno != EINTR) return false;
      if ((room.revents & POLLNVAL) != 0) return false;
      continue;
    }
    return false;  // the terminal has ended (EIO once its window is closed)
  }
  return true;
}

}  // namespace digilex::terminal
