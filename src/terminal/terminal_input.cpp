#include "terminal/terminal_input.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <system_error>

namespace digilex::terminal {

namespace {

constexpr Millis kDefaultEscapeDelay{100};
constexpr Millis kLongestEscapeDelay{10000};  // beyond it, ESC would seem not to work at all

Millis now() {
  return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

Millis escapeDelayFrom(const char* environmentValue) {
  if (environmentValue == nullptr) return kDefaultEscapeDelay;
  const char* end = environmentValue + std::strlen(environmentValue);
  long long value = -1;
  const auto [stop, error] = std::from_chars(environmentValue, end, value);
  if (error != std::errc() || stop != end || stop == environmentValue || value < 0 ||
      Millis(value) > kLongestEscapeDelay)
    return kDefaultEscapeDelay;
  return Millis(value);
}

TerminalInput::TerminalInput(int fd, Millis escapeDelay, const std::vector<DescribedKey>& keys)
    : fd_(fd), escapeDelay_(escapeDelay), decoder_(keys) {
  if (::pipe2(wakePipe_, O_NONBLOCK | O_CLOEXEC) != 0)
    throw std::system_error(errno, std::generic_category(), "cannot make the wake-up pipe");
}

TerminalInput::~TerminalInput() {
  ::close(wakePipe_[0]);
  ::close(wakePipe_[1]);
}

void TerminalInput::wake() {
  const int savedErrno = errno;
  const char byte = 0;
  ssize_t ignored = ::write(wakePipe_[1], &byte, 1);  // a full pipe wakes the reader already
  (void)ignored;
  errno = savedErrno;
}

TerminalInput::Outcome TerminalInput::read(std::optional<Millis> timeout,
                                           std::vector<InputEvent>& events) {
  const std::size_t before = events.size();
  const Millis deadline = timeout ? now() + std::max(*timeout, Millis(0)) : Millis::max();
  for (;;) {
    const Millis time = now();
    if (decoder_.holding() && time >= lastByteAt_ + escapeDelay_) decoder_.flush(events);
    // Once keys have come, only what is there already is taken with them.
    std::optional<Millis> wait;
    if (events.size() > before) {
      wait = Millis(0);
    } else if (timeout) {
      wait = std::max(deadline - time, Millis(0));
    }
    if (decoder_.holding()) {
      const Millis settle = std::max(lastByteAt_ + escapeDelay_ - time, Millis(0));
      wait = wait ? std::min(*wait, settle) : settle;
    }
    switch (waitForInput(wait)) {
      case Ready::Wake:
        drainWakePipe();
        return Outcome::Woken;
      case Ready::Failed:
        return Outcome::Gone;
      case Ready::Input:
        if (!readAvailable(events)) return Outcome::Gone;
        break;
      case Ready::Nothing:
        if (events.size() > before || (timeout && now() >= deadline)) return Outcome::Read;
        break;  // the ESC delay has passed: the held bytes are settled above
    }
  }
}

TerminalInput::Ready TerminalInput::waitForInput(std::optional<Millis> wait) {
  pollfd watched[2] = {{wakePipe_[0], POLLIN, 0}, {fd_, POLLIN, 0}};
  const int timeoutMs = wait ? static_cast<int>(std::min<Millis::rep>(wait->count(), 1 << 30)) : -1;
  const int ready = ::poll(watched, 2, timeoutMs);
  if (ready < 0) return errno == EINTR ? Ready::Wake : Ready::Failed;
  if (watched[0].revents != 0) return Ready::Wake;
  if (watched[1].revents != 0) return Ready::Input;  // POLLHUP and POLLERR too: the read tells
  return Ready::Nothing;
}

// Reads what the terminal has and decodes it; false when the terminal has ended (no bytes at
// all, or an input error such as EIO once the other side of a pseudo-terminal is closed).
bool TerminalInput::readAvailable(std::vector<InputEvent>& events) {
  char bytes[4096];
  ssize_t count = 0;
  do {
    count = ::read(fd_, bytes, sizeof bytes);
  } while (count < 0 && errno == EINTR);
  if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
  if (count <= 0) return false;
  decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count)), events);
  lastByteAt_ = now();
  return true;
}

void TerminalInput::drainWakePipe() {
  char bytes[64];
  while (::read(wakePipe_[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace digilex::terminal
