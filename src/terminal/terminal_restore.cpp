/*
 * Keeps the saved modes and reset bytes in static storage, and a fatal signal or std::terminate
 * applies them before the process ends. gInstalled arms this, and the first restore disarms it.
 */
#include "terminal/terminal_restore.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace digilex::terminal {

namespace {

constexpr std::array<int, 8> kSignals = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                         SIGBUS,  SIGFPE, SIGILL,  SIGABRT};

// Read by the signal handlers, so kept in plain static storage.
termios gSavedModes;
char gResetSequence[256];
std::size_t gResetLength = 0;
volatile sig_atomic_t gInstalled = 0;
std::terminate_handler gPreviousTerminate = nullptr;

void restoreTerminal() {
  if (!gInstalled) return;
  // Cleared before the writing, so the SIGABRT from std::abort in onTerminate does not restore a
  // second time.
  gInstalled = 0;
  ssize_t ignored = ::write(STDOUT_FILENO, gResetSequence, gResetLength);
  (void)ignored;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &gSavedModes);
}

extern "C" void onFatalSignal(int signal) {
  restoreTerminal();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void onTerminate() {
  restoreTerminal();
  if (gPreviousTerminate) gPreviousTerminate();
  std::abort();
}

}  // namespace

void installTerminalRestore(const termios& savedModes, std::string resetSequence) {
  gSavedModes = savedModes;
  // A sequence longer than the buffer is cut: of 300 bytes, the first 256 are kept.
  gResetLength = std::min(resetSequence.size(), sizeof gResetSequence);
  std::memcpy(gResetSequence, resetSequence.data(), gResetLength);
  // Set once the data is complete and before any handler can run.
  gInstalled = 1;
  struct sigaction action {};
  action.sa_handler = onFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
  gPreviousTerminate = std::set_terminate(onTerminate);
}

void removeTerminalRestore() {
  // Disarmed first, so a signal arriving during the removal writes nothing to the terminal.
  gInstalled = 0;
  for (int signal : kSignals) ::signal(signal, SIG_DFL);
  std::set_terminate(gPreviousTerminate);
}

}  // namespace digilex::terminal
