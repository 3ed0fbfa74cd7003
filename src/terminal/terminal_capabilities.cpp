/*
 * Turns the terminfo entry named by TERM into a plain TerminalCapabilities value.
 * loadTerminalCapabilities() opens the entry, copies strings, numbers, flags and key strings out
 * through small helpers that map absent or mistyped capabilities to empty, 0 or false, and then
 * releases it. The sequences lose their padding on the way, while key strings are kept as
 * described. Later, moveTo(), foreground() and background() fill parameters into the stored
 * sequences.
 */
#include "terminal/terminal_capabilities.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace digilex::terminal {

namespace {

// tigetstr gives null for an absent capability and the pointer value -1 for a name that is not a
// string capability; both become empty here, and -1 must never be read as text.
std::string stringCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return withoutPadding(value);
}

// A key's string as the description gives it: the decoder compares it with the bytes read.
std::string keyString(const std::string& name) {
  const char* value = tigetstr(name.c_str());
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// tigetnum answers with a negative number when the capability is absent or not numeric, so 0
// stands for "not given".
int numberCapability(const char* name) {
  const int value = tigetnum(name);
  return value > 0 ? value : 0;
}

// tigetflag gives -1 for a name that is not a flag, which a plain test for non-zero would take as
// true.
bool flagCapability(const char* name) {
  return tigetflag(name) > 0;
}

// The description marks a direct-colour terminal with an RGB capability of any kind, or by a
// colour count that only RGB values reach.
bool takesDirectColour(int colours) {
  // RGB may be a flag, a number or a string, so it is asked for in each type. 0x1000000 is
  // 16777216, one colour for each 24-bit value.
  return flagCapability("RGB") || numberCapability("RGB") > 0 || !stringCapability("RGB").empty() ||
         colours >= 0x1000000;
}

std::string filledIn(const std::string& sequence, int first, int second = 0) {
  if (sequence.empty()) return {};
  // The result lies in a buffer that the library reuses, so it is copied into a string before
  // another call can overwrite it.
  const char* filled = tiparm(sequence.c_str(), first, second);
  return filled != nullptr ? std::string(filled) : std::string();
}

}  // namespace

// Padding ("$<5>", "$<2*/>") asked slow terminals to wait; the sequences are written as they
// are, so it would reach the terminal as text.
std::string withoutPadding(std::string_view sequence) {
  std::string plain;
  for (std::size_t at = 0; at < sequence.size();) {
    // For "$<5>" at position 0, end is 3 and the delay is "5", so reading goes on at 4. An
    // unclosed "$<", an empty "$<>" or one with other characters inside is kept as text, one
    // character at a time.
    if (sequence.substr(at, 2) == "$<") {
      const std::size_t end = sequence.find('>', at + 2);
      const std::string_view delay = end == std::string_view::npos
                                         ? std::string_view()
                                         : sequence.substr(at + 2, end - at - 2);
      if (!delay.empty() && delay.find_first_not_of("0123456789.*/") == std::string_view::npos) {
        at = end + 1;
        continue;
      }
    }
    plain += sequence[at++];
  }
  return plain;
}

std::string TerminalCapabilities::moveTo(int row, int column) const {
  return filledIn(cursorAddress, row, column);
}

std::string TerminalCapabilities::foreground(int colour) const {
  return filledIn(setForeground, colour);
}

std::string TerminalCapabilities::background(int colour) const {
  return filledIn(setBackground, colour);
}

std::array<char, 128> lineDrawingTable(const std::string& acsc) {
  std::array<char, 128> table{};
  // "qaxb" gives table['q'] = 'a' and table['x'] = 'b'. A last character without a partner is
  // ignored, a repeated one takes its later value, and codes from 128 up are skipped to stay
  // inside the table.
  for (std::size_t at = 0; at + 1 < acsc.size(); at += 2) {
    const auto vt100 = static_cast<unsigned char>(acsc[at]);
    if (vt100 < table.size()) table[vt100] = acsc[at + 1];
  }
  return table;
}

TerminalCapabilities loadTerminalCapabilities(int fd) {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    throw std::runtime_error(
        "TERM is not set: the program needs to know the type of the terminal (for example "
        "TERM=xterm-256color)");
  }
  int status = 0;
  // With a status pointer setupterm returns its error; given null it would print a message and end
  // the program.
  if (setupterm(type, fd, &status) != OK) {
    throw std::runtime_error(std::string("cannot use the terminal of type \"") + type +
                             "\": it is not in the terminfo database (Debian's ncurses-term "
                             "describes many more terminals)");
  }
  TerminalCapabilities terminal;
  terminal.cursorAddress = stringCapability("cup");
  terminal.plainRendition = stringCapability("sgr0");
  terminal.setForeground = stringCapability("setaf");
  terminal.setBackground = stringCapability("setab");
  terminal.bold = stringCapability("bold");
  terminal.blink = stringCapability("blink");
  terminal.reverse = stringCapability("rev");
  terminal.hideCursor = stringCapability("civis");
  terminal.showCursor = stringCapability("cnorm");
  terminal.enterAlternate = stringCapability("smcup");
  terminal.leaveAlternate = stringCapability("rmcup");
  terminal.enterKeypadMode = stringCapability("smkx");
  terminal.leaveKeypadMode = stringCapability("rmkx");
  terminal.clearToLineEnd = stringCapability("el");
  terminal.clearScreen = stringCapability("clear");
  terminal.enableLineDrawing = stringCapability("enacs");
  terminal.enterLineDrawing = stringCapability("smacs");
  terminal.leaveLineDrawing = stringCapability("rmacs");
  terminal.lineDrawing = lineDrawingTable(stringCapability("acsc"));
  terminal.colours = numberCapability("colors");
  // A direct-colour mark counts only with at least 8 colours, the same minimum below which
  // colourDepthOf gives no colour.
  terminal.directColour = terminal.colours >= 8 && takesDirectColour(terminal.colours);
  terminal.autoMargin = flagCapability("am");
  terminal.lateWrap = flagCapability("xenl");
  terminal.describedRows = numberCapability("lines");
  terminal.describedColumns = numberCapability("cols");
  for (const KeyCapability& capability : keyCapabilities()) {
    std::string sequence = keyString(capability.name);
    if (!sequence.empty()) terminal.keys.push_back({std::move(sequence), capability.key});
  }
  // Released before the check that may throw, so both ways out free the entry.
  del_curterm(cur_term);                 // everything needed is copied out
  if (terminal.cursorAddress.empty()) {  // a screen that cannot be drawn cell by cell
    throw std::runtime_error(std::string("the terminal of type \"") + type +
                             "\" cannot move its cursor");
  }
  return terminal;
}

}  // namespace digilex::terminal
