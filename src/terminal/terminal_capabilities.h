#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/key_sequences.h"

namespace digilex::terminal {

// What the terminal's description (terminfo) says about the terminal: the sequences the program
// sends and the numbers and flags that choose them. A missing sequence is empty.
struct TerminalCapabilities {
  std::string cursorAddress;   // cup: move the cursor to a row and column (0-based)
  std::string plainRendition;  // sgr0: no colours, no attributes
  std::string setForeground;   // setaf
  std::string setBackground;   // setab
  std::string bold;
  std::string blink;
  std::string reverse;
  std::string hideCursor;         // civis
  std::string showCursor;         // cnorm
  std::string enterAlternate;     // smcup: the full-screen program's own screen
  std::string leaveAlternate;     // rmcup
  std::string enterKeypadMode;    // smkx: the keys send what the description says
  std::string leaveKeypadMode;    // rmkx
  std::string clearToLineEnd;     // el
  std::string clearScreen;        // clear
  std::string enableLineDrawing;  // enacs: makes the line-drawing set ready for smacs
  std::string enterLineDrawing;   // smacs
  std::string leaveLineDrawing;   // rmacs
  // acsc: for each VT100 line-drawing character, the character the terminal draws it with in
  // its line-drawing set; 0 where it has none.
  std::array<char, 128> lineDrawing{};
  int colours = 0;            // how many colours setaf and setab take
  bool directColour = false;  // setaf and setab take 0xRRGGBB
  bool autoMargin = false;    // am: a glyph in the last column moves the cursor on
  bool lateWrap = false;      // xenl: ... only with the next glyph (no scroll at the corner)
  int describedRows = 0;      // lines and cols, 0 when not given
  int describedColumns = 0;
  // The strings the keys send in keypad mode (kcuu1, kf1...), for the key decoder; the keys the
  // description gives no string are left out.
  std::vector<DescribedKey> keys;

  // The sequences with their parameters filled in.
  std::string moveTo(int row, int column) const;
  std::string foreground(int colour) const;
  std::string background(int colour) const;

  // Whether the terminal has a line-drawing character for VT100 character `vt100`.
  bool hasLineDrawing(char vt100) const {
    const auto at = static_cast<unsigned char>(vt100);
    return at < lineDrawing.size() && lineDrawing[at] != 0 && !enterLineDrawing.empty();
  }
};

// Reads the description of the terminal named by TERM, for the terminal on `fd`. Throws
// std::runtime_error with the reason when there is none (TERM not set, a type the database does
// not know) or when the program cannot draw on it (no cursor addressing).
TerminalCapabilities loadTerminalCapabilities(int fd);

// A terminfo sequence without its padding (the delays "$<5>" and the like).
std::string withoutPadding(std::string_view sequence);

// The line-drawing table of an acsc value: pairs of a VT100 character and the terminal's own.
std::array<char, 128> lineDrawingTable(const std::string& acsc);

}  // namespace digilex::terminal
