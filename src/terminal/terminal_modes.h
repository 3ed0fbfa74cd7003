#pragma once

#include <termios.h>

#include <string>

#include "terminal/terminal_capabilities.h"

namespace digilex::terminal {

// What it takes to give the terminal back and to take it over again: on the normal way out, in
// the signal handlers (which may only write bytes and set modes) and around a suspension.
struct TerminalModes {
  int fd = -1;        // the terminal
  termios saved{};    // the modes found at start-up
  termios program{};  // the program's own: raw input, only Ctrl+Z left to the terminal driver
  // Sets the terminal up for the program: the alternate screen, the line-drawing set made
  // ready, keypad mode, no cursor.
  std::string takeOver;
  std::string giveBack;  // undoes it: plain colours, cursor shown, keypad off, normal screen
};

// The program's modes, made from the modes found: every byte read as typed, one at a time and
// without echo. Ctrl+C and Ctrl+\ arrive as bytes (the break key and nothing), Ctrl+S as a
// byte (the halt key) rather than stopping the output, Enter as CR; Ctrl+Z still suspends. The
// output is left as found.
termios programModes(const termios& saved);

// The modes record for the terminal on `fd`, whose modes at start-up were `saved`.
TerminalModes terminalModes(int fd, const termios& saved, const TerminalCapabilities& terminal);

}  // namespace digilex::terminal
