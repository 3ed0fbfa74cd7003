#include "terminal/terminal_backend.h"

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
#include "terminal/terminal_write.h"

namespace digilex::terminal {

namespace {

constexpr int kKeyboardFd = STDIN_FILENO;

// Builds its text from errno, so a caller that cleans up first has to save errno and restore it.
[[noreturn]] void throwSystemError(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// NO_COLOR, set and not empty, asks every program for its output without colours.
bool coloursWanted() {
  const char* noColour = std::getenv("NO_COLOR");
  return noColour == nullptr || *noColour == '\0';
}

}  // namespace

TerminalBackend::TerminalBackend(int screenFd) {
  std::setlocale(LC_ALL, "");  // the glyphs follow the locale's character set
  encoding_ = encodingOfCharset(nl_langinfo(CODESET));
  capabilities_ = loadTerminalCapabilities(screenFd);
  modes_ = terminalModes(screenFd, kKeyboardFd, capabilities_);
  alternateScreen_ = !capabilities_.enterAlternate.empty();
  const int colours = capabilities_.setForeground.empty() ? 0 : capabilities_.colours;
  depth_ = colourDepthOf(colours, capabilities_.directColour, coloursWanted());
  writer_.emplace(capabilities_, depth_, encoding_);
  window_ = readWindowSize();

  steps_.take(
      [this] {
        input_.emplace(kKeyboardFd, escapeDelayFrom(std::getenv("ESCDELAY")), capabilities_.keys);
      },
      [this] { input_.reset(); });
  // Before the terminal is the program's, so that no way out leaves it taken over; put back
  // once it has been given back.
  steps_.take([this] { signals_.emplace(modes_, input_->wakeFd()); }, [this] { signals_.reset(); });
  steps_.take(
      [this] {
        if (!setProgramModes(modes_.screen, modes_.keyboard)) {
          const int error = errno;
          putBackModes(modes_.screen, modes_.keyboard);  // the one that was set
          errno = error;
          throwSystemError("cannot set the terminal's modes");
        }
      },
      [this] { putBackModes(modes_.screen, modes_.keyboard); });
  steps_.take(
      [this] {
        writer_->append(modes_.takeOver);
        send();
      },
      [this] {
        if (gridWriter_) {  // a view of grids leaves the shell's screen as it was
          if (!alternateScreen_) writer_->append(capabilities_.clearScreen);
          writer_->append(modes_.giveBack);
        } else {
          writer_->append(modes_.giveBack);
          writer_->leavePicture(readWindowSize(), alternateScreen_);
        }
        send();
      });
}

TerminalBackend::~TerminalBackend() {
  steps_.undoAll();
}

WindowSize TerminalBackend::readWindowSize() const {
  winsize size{};
  // A terminal may report success with a size of 0 by 0; the description's size is used then, and
  // 24 by 80 after that.
  if (::ioctl(modes_.screen.fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    return {size.ws_row, size.ws_col};
  return {capabilities_.describedRows > 0 ? capabilities_.describedRows : 24,
          capabilities_.describedColumns > 0 ? capabilities_.describedColumns : 80};
}

void TerminalBackend::send() {
  // A terminal that has ended takes nothing more; the next read reports its end.
  writeToTerminal(modes_.screen.fd, writer_->output().data(), writer_->output().size());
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
  const Millis deadline = timeout ? now() + *timeout : Millis::max();
  while (!wake.load(std::memory_order_relaxed)) {
    std::optional<Millis> left;
    if (timeout) left = std::max(deadline - now(), Millis(0));
    const TerminalInput::Outcome outcome = input_->read(left, events);
    if (outcome == TerminalInput::Outcome::Gone) throw TerminalGone();
    const bool windowChanged = answerSignals(events);
    if (outcome == TerminalInput::Outcome::Read || !events.empty()) return;
    if (windowChanged && gridWriter_) return;
    if (timeout && now() >= deadline) return;
  }
}

void TerminalBackend::wakeUp() {
  input_->wake();
}

// What the signals asked for, answered here, between two reads, where no output is half written.
bool TerminalBackend::answerSignals(std::vector<InputEvent>& events) {
  const SignalRequests requests = signals_->take();
  if (requests.breakKey) events.push_back(InputEvent::breakEvent());
  if (requests.suspend) signals_->suspend();
  const bool windowChanged = requests.suspend || requests.resized || requests.resumed;
  if (windowChanged) redrawAll();
  return windowChanged;
}

void TerminalBackend::present(const TextScreen& screen) {
  writer_->frame(screen, window_);
  send();
}

void TerminalBackend::present(const screen::CellGrid& grid) {
  if (!gridWriter_) gridWriter_.emplace(capabilities_, depth_);
  gridWriter_->frame(grid, window_.rows, window_.columns);
  writeToTerminal(modes_.screen.fd, gridWriter_->output().data(), gridWriter_->output().size());
  gridWriter_->clearOutput();
}

void TerminalBackend::redrawAll() {
  window_ = readWindowSize();
  ++windowChanges_;
  if (gridWriter_) {
    gridWriter_->forget();  // the view presents its grid, laid out for the window, at once
    return;
  }
  writer_->redraw(window_);
  send();
}

}  // namespace digilex::terminal
