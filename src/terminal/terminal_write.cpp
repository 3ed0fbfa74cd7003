#include "terminal/terminal_write.h"

#include <unistd.h>

#include <cerrno>

namespace digilex::terminal {

bool writeToTerminal(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace digilex::terminal
