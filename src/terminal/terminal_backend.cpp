#include "terminal/terminal_backend.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "terminal/terminal_glyphs.h"
#include "terminal/terminal_restore.h"

namespace digilex::terminal {

namespace {

constexpr int kEscapeDelayMs = 25;  // a lone ESC is the ESC key after this long
constexpr int kWaitSliceMs = 50;    // how often a long wait looks at the break flag
constexpr int kTerminalFd = STDOUT_FILENO;

[[noreturn]] void throwSystemError(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// NO_COLOR, set and not empty, asks every program for its output without colours.
bool coloursWanted() {
  const char* noColour = std::getenv("NO_COLOR");
  return noColour == nullptr || *noColour == '\0';
}

// All of `bytes`, however many writes it takes; a terminal that is gone takes nothing more.
void writeAll(int fd, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

}  // namespace

TerminalBackend::TerminalBackend()
    : decoder_([this] { return readWithin(0); },
               [this](const TerminalInput& input) { pushedBack_.push_front(input); }) {
  std::setlocale(LC_ALL, "");  // the glyphs follow the locale's character set
  const TextEncoding encoding = encodingOfCharset(nl_langinfo(CODESET));
  capabilities_ = loadTerminalCapabilities(kTerminalFd);
  termios saved{};
  if (::tcgetattr(kTerminalFd, &saved) != 0) throwSystemError("cannot read the terminal's modes");
  modes_ = terminalModes(kTerminalFd, saved, capabilities_);
  alternateScreen_ = !capabilities_.enterAlternate.empty();
  const int colours = capabilities_.setForeground.empty() ? 0 : capabilities_.colours;
  writer_.emplace(capabilities_,
                  colourDepthOf(colours, capabilities_.directColour, coloursWanted()), encoding);

  steps_.take([this] { startKeyboard(); }, [this] { stopKeyboard(); });
  steps_.take(
      [this] {
        if (::tcsetattr(modes_.fd, TCSADRAIN, &modes_.program) != 0)
          throwSystemError("cannot set the terminal's modes");
      },
      [this] { ::tcsetattr(modes_.fd, TCSADRAIN, &modes_.saved); });
  steps_.take(
      [this] {
        writer_->append(modes_.takeOver);
        send();
      },
      [this] {
        writer_->append(modes_.giveBack);
        writer_->leavePicture(windowSize(), alternateScreen_);
        send();
      });
  steps_.take([this] { installTerminalRestore(modes_.saved, modes_.giveBack); },
              [] { removeTerminalRestore(); });
}

TerminalBackend::~TerminalBackend() {
  steps_.undoAll();
}

// The terminal library decodes the keys on standard input against the terminal's description.
// It writes nothing to the terminal, and it sizes its own screen by LINES and COLUMNS, set to a
// fixed 24 x 80 while it runs (a description may give no size): it never learns the window's.
void TerminalBackend::startKeyboard() {
  nowhere_ = std::fopen("/dev/null", "w");
  if (nowhere_ == nullptr) throwSystemError("cannot open /dev/null");
  for (EnvironmentValue& value : librarySize_) {
    if (const char* found = std::getenv(value.name)) value.saved = found;
    ::setenv(value.name, value.fixed, 1);
  }
  keyboard_ = newterm(nullptr, nowhere_, stdin);
  if (keyboard_ == nullptr) {
    restoreLibrarySize();
    std::fclose(nowhere_);
    throw std::runtime_error("the terminal library cannot read this terminal's keys");
  }
  set_term(keyboard_);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(kEscapeDelayMs);
}

void TerminalBackend::stopKeyboard() {
  delscreen(keyboard_);
  std::fclose(nowhere_);
  restoreLibrarySize();
}

void TerminalBackend::restoreLibrarySize() {
  for (EnvironmentValue& value : librarySize_) {
    if (value.saved) {
      ::setenv(value.name, value.saved->c_str(), 1);
    } else {
      ::unsetenv(value.name);
    }
  }
}

WindowSize TerminalBackend::windowSize() const {
  winsize size{};
  if (::ioctl(modes_.fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    return {size.ws_row, size.ws_col};
  return {capabilities_.describedRows > 0 ? capabilities_.describedRows : 24,
          capabilities_.describedColumns > 0 ? capabilities_.describedColumns : 80};
}

void TerminalBackend::send() {
  writeAll(modes_.fd, writer_->output());
  writer_->clearOutput();
}

Millis TerminalBackend::now() {
  return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now().time_since_epoch());
}

void TerminalBackend::sleepFor(Millis duration) {
  std::this_thread::sleep_for(duration);
}

void TerminalBackend::readInput(std::optional<Millis> timeout, const std::atomic<bool>& wake,
                                std::vector<InputEvent>& events) {
  if (timeout && *timeout <= Millis(0)) {
    while (readOne(0, events)) {
    }
    return;
  }
  const Millis deadline = timeout ? now() + *timeout : Millis::max();
  while (!wake.load(std::memory_order_relaxed)) {
    const Millis left = deadline - now();
    if (left <= Millis(0)) return;
    const int slice = static_cast<int>(std::min<Millis::rep>(left.count(), kWaitSliceMs));
    if (!readOne(slice, events)) continue;
    while (readOne(0, events)) {
    }
    if (!events.empty()) return;
  }
}

// The next input within `timeoutMs`: a character put back first, else what the library reads.
std::optional<TerminalInput> TerminalBackend::readWithin(int timeoutMs) {
  if (!pushedBack_.empty()) {
    const TerminalInput input = pushedBack_.front();
    pushedBack_.pop_front();
    return input;
  }
  wtimeout(stdscr, timeoutMs);
  wint_t wch = 0;
  const int result = wget_wch(stdscr, &wch);
  if (result == ERR) return std::nullopt;
  return TerminalInput{
      result == KEY_CODE_YES ? TerminalInput::Kind::FunctionKey : TerminalInput::Kind::Character,
      static_cast<int>(wch)};
}

// Reads one input within `timeoutMs`; false when nothing came.
bool TerminalBackend::readOne(int timeoutMs, std::vector<InputEvent>& events) {
  const std::optional<TerminalInput> input = readWithin(timeoutMs);
  if (!input) return false;
  if (input->kind == TerminalInput::Kind::FunctionKey && input->value == KEY_RESIZE) {
    onResize();
    return true;
  }
  if (const std::optional<InputEvent> event = decoder_.decode(*input)) events.push_back(*event);
  return true;
}

void TerminalBackend::onResize() {
  redrawAll();
}

void TerminalBackend::present(const TextScreen& screen) {
  writer_->frame(screen, windowSize());
  send();
}

void TerminalBackend::redrawAll() {
  writer_->redraw(windowSize());
  send();
}

}  // namespace digilex::terminal
