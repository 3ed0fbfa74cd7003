#pragma once

#include <termios.h>

#include <string>

#include "terminal/terminal_capabilities.h"

namespace digilex::terminal {

// The modes of one terminal device: as found at start-up and as the program sets them.
struct DeviceModes {
  int fd = -1;        // -1: none (nothing is set)
  termios saved{};    // the modes found at start-up
  termios program{};  // the program's own
};

// What it takes to give the terminal back and to take it over again: on the normal way out, in
// the signal handlers (which may only write bytes and set modes) and around a suspension. The
// keys are read from one terminal and the screen written to another, or both are one terminal.
struct TerminalModes {
  DeviceModes screen;    // the terminal written
  DeviceModes keyboard;  // the terminal read; on one terminal, the same modes as the screen's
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

// The modes of a screen whose keys the program does not read (the keyboard is another
// terminal): the output as found, and no echo, so that keys typed at it do not draw over the
// picture (they wait for whoever reads that terminal next).
termios screenModes(const termios& saved);

// The modes record for one terminal on `fd`, whose modes at start-up were `saved`.
TerminalModes terminalModes(int fd, const termios& saved, const TerminalCapabilities& terminal);

// The modes record for the screen on `screenFd` and the keyboard on `keyboardFd`, with the modes
// each has now: the program's modes on the keyboard's terminal, the screen's modes on the
// screen's when it is another one. Throws std::runtime_error when the modes of either cannot be
// read.
TerminalModes terminalModes(int screenFd, int keyboardFd, const TerminalCapabilities& terminal);

// Sets the program's modes on the screen's terminal and the keyboard's; false when one of them
// cannot be set. Async-signal-safe.
bool setProgramModes(const DeviceModes& screen, const DeviceModes& keyboard);
// Puts back the modes found on both. Async-signal-safe.
void putBackModes(const DeviceModes& screen, const DeviceModes& keyboard);

}  // namespace digilex::terminal
