#pragma once

#include "terminal/terminal_modes.h"

namespace digilex::terminal {

// What the signals that the program answers itself asked for since the last look.
struct SignalRequests {
  bool breakKey = false;  // SIGINT from outside: the break, as Ctrl+C is
  bool suspend = false;   // SIGTSTP (Ctrl+Z, or sent): give the terminal back and stop
  bool resized = false;   // SIGWINCH: the window has a new size
  bool resumed = false;   // SIGCONT: the terminal may show anything by now
};

// All of the program's signal handling, for as long as it holds the terminal:
// - every signal whose default action ends the process gives the terminal back (`giveBack`
//   and the modes found at start-up, on the screen's terminal and the keyboard's) and then ends the
//   process by that same signal, with its default action; so does an exception that nothing
//   catches;
// - SIGINT, SIGTSTP, SIGWINCH and SIGCONT only note the request and write a byte to `wakeFd`,
//   so that the program answers them at its next read of the terminal, never in the middle of
//   its output.
// A signal that was ignored when the program started (nohup, a background job) stays ignored.
// The handlers found are put back at destruction. Only one may exist at a time.
class TerminalSignals {
 public:
  // Throws std::logic_error when another one exists.
  TerminalSignals(const TerminalModes& modes, int wakeFd);
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // The requests noted since the last call.
  SignalRequests take();

  // Stops the program as the terminal driver would without it: the terminal given back, the
  // process stopped by SIGTSTP; once continued, the terminal taken over again (the caller
  // draws the screen again).
  void suspend();
};

}  // namespace digilex::terminal
