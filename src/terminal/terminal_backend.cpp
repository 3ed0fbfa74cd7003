#include "terminal/terminal_backend.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "screen/code_page_437.h"
#include "terminal/viewport.h"

namespace digilex::terminal {

namespace {

constexpr int kColourPairsNeeded = 16 * 8;
const Cell kUnknownCell{0, 255, 255};  // never a real cell: forces the cell to be sent

// The box-drawing and block glyphs need a UTF-8 locale; most terminals are UTF-8 today.
void useUtf8Locale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

std::string capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

}  // namespace

TerminalBackend::TerminalBackend() {
  useUtf8Locale();
  ::tcgetattr(STDIN_FILENO, &savedModes_);
  terminal_ = newterm(nullptr, stdout, stdin);
  if (terminal_ == nullptr) {
    const char* type = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal of type \"") +
                             (type ? type : "") +
                             "\": it is not in the terminfo database (Debian's ncurses-term "
                             "describes many more terminals)");
  }
  set_term(terminal_);
  if (capability("cup").empty()) {  // a screen that cannot be drawn cell by cell
    endwin();
    delscreen(terminal_);
    const char* type = std::getenv("TERM");
    throw std::runtime_error(std::string("the terminal of type \"") + (type ? type : "") +
                             "\" cannot move its cursor");
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // the keys' sequences come as they are, for the key decoder
  leaveok(stdscr, TRUE);
  curs_set(0);
  setUpColours();
  alternateScreen_ = !capability("smcup").empty();
  modes_.fd = STDIN_FILENO;
  modes_.saved = savedModes_;
  modes_.takeOver = capability("smcup") + capability("civis");
  modes_.giveBack =
      capability("rmcup") + capability("cnorm") + capability("sgr0") + capability("rmkx");
  // Raw input, but Ctrl+Z left to the terminal driver: it stops the program by SIGTSTP. Ctrl+C
  // and Ctrl+S come in as bytes (the break key and the halt key).
  ::tcgetattr(modes_.fd, &modes_.program);
  modes_.program.c_lflag |= ISIG;
  modes_.program.c_cc[VINTR] = _POSIX_VDISABLE;
  modes_.program.c_cc[VQUIT] = _POSIX_VDISABLE;
  modes_.program.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  ::tcsetattr(modes_.fd, TCSADRAIN, &modes_.program);
  startInput();
}

TerminalBackend::~TerminalBackend() {
  endwin();
  leavePicture();
  delscreen(terminal_);
}

// Reading the terminal and answering the signals: last in the start-up, once the terminal is
// the program's.
void TerminalBackend::startInput() {
  input_.emplace(modes_.fd, escapeDelayFrom(std::getenv("ESCDELAY")));
  signals_.emplace(modes_, input_->wakeFd());
}

void TerminalBackend::setUpColours() {
  if (!has_colors()) return;
  start_color();
  depth_ = COLORS >= 0x1000000 ? ColourDepth::Direct
           : COLORS >= 256     ? ColourDepth::Palette256
           : COLORS >= 16      ? ColourDepth::Sixteen
           : COLORS >= 8       ? ColourDepth::Eight
                               : ColourDepth::None;
  widePairs_ = COLOR_PAIRS > kColourPairsNeeded;
  if (!widePairs_ && depth_ != ColourDepth::None) depth_ = ColourDepth::Eight;
  if (depth_ == ColourDepth::None) return;
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      const int pair = pairFor(fg, bg);
      if (pair > 0)
        init_extended_pair(pair, terminalColour(fg, depth_), terminalColour(bg, depth_));
    }
  }
}

short TerminalBackend::pairFor(int foreground, int background) const {
  if (depth_ == ColourDepth::None) return 0;
  if (widePairs_) return static_cast<short>(1 + foreground * 8 + background);
  const int pair = 1 + (foreground & 7) * 8 + background;
  return static_cast<short>(pair < COLOR_PAIRS ? pair : 0);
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
    answerSignals(events);
    if (outcome == TerminalInput::Outcome::Read || !events.empty()) return;
    if (timeout && now() >= deadline) return;
  }
}

void TerminalBackend::wakeUp() {
  input_->wake();
}

// What the signals asked for, answered here, between two reads, where no output is half written.
void TerminalBackend::answerSignals(std::vector<InputEvent>& events) {
  const SignalRequests requests = signals_->take();
  if (requests.breakKey) events.push_back(InputEvent::breakEvent());
  if (requests.suspend) signals_->suspend();
  if (requests.suspend || requests.resized || requests.resumed) redrawAll();
}

void TerminalBackend::redrawAll() {
  winsize size{};
  if (::ioctl(modes_.fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resizeterm(size.ws_row, size.ws_col);
  shownTop_ = 0;
  clearok(curscr, TRUE);
  if (lastScreen_) present(TextScreen(*lastScreen_));
}

void TerminalBackend::present(const TextScreen& screen) {
  lastScreen_ = screen;
  int height = 0, width = 0;
  getmaxyx(stdscr, height, width);
  const std::optional<int> top = viewportTop(screen, height, width);
  if (!top) {
    showTooSmallNotice(screen);
    return;
  }
  const int rows = std::min(height, screen.rows() - *top + 1);
  if (*top != shownTop_ || rows != shownRows_) {
    werase(stdscr);
    shown_.assign(static_cast<std::size_t>(rows) * TextScreen::kColumns, kUnknownCell);
    shownTop_ = *top;
    shownRows_ = rows;
  }
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < TextScreen::kColumns; ++x) {
      const Cell& cell = screen.cell(*top + y, x + 1);
      Cell& shown =
          shown_[static_cast<std::size_t>(y) * TextScreen::kColumns + static_cast<std::size_t>(x)];
      if (shown == cell) continue;
      drawCell(y, x, cell);
      shown = cell;
    }
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalBackend::drawCell(int y, int x, const Cell& cell) {
  const wchar_t glyph[2] = {static_cast<wchar_t>(screen::glyphOf(cell.ch)), L'\0'};
  attr_t attributes = A_NORMAL;
  if (cell.fg >= 16) attributes |= A_BLINK;
  if (brightThroughBold(cell.fg, depth_)) attributes |= A_BOLD;
  if (depth_ == ColourDepth::None && (cell.bg & 7) != 0) attributes |= A_REVERSE;  // the status bar
  int pair = pairFor(cell.fg & 15, cell.bg & 7);
  cchar_t character;
  setcchar(&character, glyph, attributes, 0, &pair);
  mvwadd_wch(stdscr, y, x, &character);
}

void TerminalBackend::showTooSmallNotice(const TextScreen& screen) {
  werase(stdscr);
  shownTop_ = -1;
  const std::string size = "80 x " + std::to_string(requiredRows(screen));
  mvwaddstr(stdscr, 0, 0,
            ("DIGILEX needs a terminal of at least " + size + " characters.").c_str());
  mvwaddstr(stdscr, 1, 0, "Please enlarge the window: the program goes on when it fits.");
  wnoutrefresh(stdscr);
  doupdate();
}

// The alternate screen is gone once the terminal is given back: print the last picture again
// on the normal screen, so that it stays above the shell's prompt.
void TerminalBackend::leavePicture() {
  if (!lastScreen_ || !alternateScreen_) return;
  const TextScreen& screen = *lastScreen_;
  const int top = shownTop_ > 0 ? shownTop_ : 1;
  const int bottom = std::min(lastContentRow(screen), top + std::max(shownRows_, 1) - 1);
  std::string picture;
  for (int row = top; row <= bottom; ++row) {
    int last = TextScreen::kColumns;
    while (last > 0 && isBlankCell(screen.cell(row, last))) --last;
    int fg = -1, bg = -1;
    for (int column = 1; column <= last; ++column) {
      const Cell& cell = screen.cell(row, column);
      if (cell.fg != fg || (cell.bg & 7) != bg) {
        fg = cell.fg;
        bg = cell.bg & 7;
        picture += selectGraphicRendition(fg, bg, depth_);
      }
      screen::appendUtf8(picture, screen::glyphOf(cell.ch));
    }
    picture += "\x1b[0m\r\n";
  }
  std::fwrite(picture.data(), 1, picture.size(), stdout);
  std::fflush(stdout);
}

}  // namespace digilex::terminal
