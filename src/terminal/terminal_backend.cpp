#include "terminal/terminal_backend.h"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "screen/code_page_437.h"
#include "terminal/terminal_restore.h"
#include "terminal/viewport.h"

namespace digilex::terminal {

namespace {

constexpr int kEscapeDelayMs = 25;  // a lone ESC is the ESC key after this long
constexpr int kWaitSliceMs = 50;    // how often a long wait looks at the break flag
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
  set_escdelay(kEscapeDelayMs);
  curs_set(0);
  setUpColours();
  alternateScreen_ = !capability("smcup").empty();
  installTerminalRestore(savedModes_, capability("rmcup") + capability("cnorm") +
                                          capability("sgr0") + capability("rmkx"));
}

TerminalBackend::~TerminalBackend() {
  endwin();
  leavePicture();
  delscreen(terminal_);
  removeTerminalRestore();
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

// Reads one input within `timeoutMs`; false when nothing came. A key sequence begun is given
// the ESC delay to go on; when nothing more comes, what the decoder holds is settled.
bool TerminalBackend::readOne(int timeoutMs, std::vector<InputEvent>& events) {
  const bool holding = decoder_.holding();
  wtimeout(stdscr, holding ? kEscapeDelayMs : timeoutMs);
  wint_t wch = 0;
  const int result = wget_wch(stdscr, &wch);
  if (result == ERR) {
    if (!holding) return false;
    decoder_.flush(events);
    return true;
  }
  if (result == KEY_CODE_YES) {
    if (wch == KEY_RESIZE) onResize();
    return true;
  }
  std::string bytes;
  screen::appendUtf8(bytes, static_cast<char32_t>(wch));
  decoder_.feed(bytes, events);
  return true;
}

void TerminalBackend::onResize() {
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
