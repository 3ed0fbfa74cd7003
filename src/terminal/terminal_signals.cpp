#include "terminal/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <vector>

#include "terminal/terminal_write.h"

namespace digilex::terminal {

namespace {

// The signals whose default action ends the process; the real-time ones are added at run time.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,    SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// Everything below is read by the signal handlers, so it is kept in plain static storage and
// only async-signal-safe calls touch the terminal.
DeviceModes gScreen;
DeviceModes gKeyboard;
int gWakeFd = -1;
char gTakeOver[512];
std::size_t gTakeOverLength = 0;
char gGiveBack[512];
std::size_t gGiveBackLength = 0;
std::atomic<int> gTakenOver{0};  // the terminal is the program's: a fatal signal gives it back
std::atomic<bool> gInstalled{false};
std::atomic<bool> gBreakKey{false};
std::atomic<bool> gSuspend{false};
std::atomic<bool> gResized{false};
std::atomic<bool> gResumed{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

struct InstalledHandler {
  int signal;
  struct sigaction previous;
};
std::vector<InstalledHandler> gHandlers;  // changed only outside the handlers
std::terminate_handler gPreviousTerminate = nullptr;

void giveTerminalBack() {
  if (gTakenOver.exchange(0) == 0) return;
  const int savedErrno = errno;
  writeToTerminal(gScreen.fd, gGiveBack, gGiveBackLength);  // a terminal gone takes nothing
  putBackModes(gScreen, gKeyboard);
  errno = savedErrno;
}

void takeTerminalOver() {
  setProgramModes(gScreen, gKeyboard);
  writeToTerminal(gScreen.fd, gTakeOver, gTakeOverLength);
  gTakenOver.store(1);
}

void wakeTheProgram() {
  const int savedErrno = errno;
  const char byte = 0;
  ssize_t ignored = ::write(gWakeFd, &byte, 1);  // a full pipe wakes the program already
  (void)ignored;
  errno = savedErrno;
}

extern "C" void onEndingSignal(int signal) {
  giveTerminalBack();
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  ::sigaction(signal, &defaultAction, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
}

extern "C" void onNotedSignal(int signal) {
  switch (signal) {
    case SIGINT:
      gBreakKey.store(true);
      break;
    case SIGTSTP:
      gSuspend.store(true);
      break;
    case SIGWINCH:
      gResized.store(true);
      break;
    case SIGCONT:
      gResumed.store(true);
      break;
    default:
      return;
  }
  wakeTheProgram();
}

void onTerminate() {
  giveTerminalBack();
  if (gPreviousTerminate) gPreviousTerminate();
  std::abort();
}

void copySequence(const std::string& sequence, char (&into)[512], std::size_t& length) {
  length = std::min(sequence.size(), sizeof into);
  std::memcpy(into, sequence.data(), length);
}

// Installs `handler` for `signal`, unless the program was started with it ignored (for the
// signals that can end it) or it cannot be caught.
void install(int signal, void (*handler)(int), bool keepIgnored) {
  struct sigaction previous {};
  if (::sigaction(signal, nullptr, &previous) != 0) return;
  if (keepIgnored && previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);  // one handler at a time: the terminal is given back once
  action.sa_flags = SA_RESTART;
  if (::sigaction(signal, &action, nullptr) != 0) return;
  gHandlers.push_back({signal, previous});
}

}  // namespace

TerminalSignals::TerminalSignals(const TerminalModes& modes, int wakeFd) {
  if (gInstalled.exchange(true)) throw std::logic_error("the terminal's signals are taken already");
  gScreen = modes.screen;
  gKeyboard = modes.keyboard;
  gWakeFd = wakeFd;
  copySequence(modes.takeOver, gTakeOver, gTakeOverLength);
  copySequence(modes.giveBack, gGiveBack, gGiveBackLength);
  gBreakKey = gSuspend = gResized = gResumed = false;
  gTakenOver.store(1);
  for (int signal : kEndingSignals) install(signal, onEndingSignal, true);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) install(signal, onEndingSignal, true);
  install(SIGINT, onNotedSignal, true);
  install(SIGTSTP, onNotedSignal, true);
  install(SIGWINCH, onNotedSignal, false);
  install(SIGCONT, onNotedSignal, false);
  gPreviousTerminate = std::set_terminate(onTerminate);
}

TerminalSignals::~TerminalSignals() {
  std::set_terminate(gPreviousTerminate);
  for (auto handler = gHandlers.rbegin(); handler != gHandlers.rend(); ++handler)
    ::sigaction(handler->signal, &handler->previous, nullptr);
  gHandlers.clear();
  gTakenOver.store(0);  // given back the normal way by now
  gInstalled.store(false);
}

SignalRequests TerminalSignals::take() {
  SignalRequests requests;
  requests.breakKey = gBreakKey.exchange(false);
  requests.suspend = gSuspend.exchange(false);
  requests.resized = gResized.exchange(false);
  requests.resumed = gResumed.exchange(false);
  return requests;
}

void TerminalSignals::suspend() {
  giveTerminalBack();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction mine {};
  ::sigaction(SIGTSTP, &stop, &mine);
  ::raise(SIGTSTP);  // the process stops here until it is continued
  ::sigaction(SIGTSTP, &mine, nullptr);
  takeTerminalOver();
  gResumed.store(false);  // the caller draws the screen again in any case
}

}  // namespace digilex::terminal
