#pragma once

#include <termios.h>

#include <string>

namespace digilex::terminal {

// What it takes to give the terminal back and to take it over again: on the normal way out, in
// the signal handlers (which may only write bytes and set modes) and around a suspension.
struct TerminalModes {
  int fd = -1;        // the terminal
  termios saved{};    // the modes found at start-up
  termios program{};  // the program's own: raw input, only Ctrl+Z left to the terminal driver
  std::string
      takeOver;  // sets the terminal up for the program: alternate screen, keypad, no cursor
  std::string giveBack;  // undoes it: plain colours, cursor shown, keypad off, normal screen
};

}  // namespace digilex::terminal
