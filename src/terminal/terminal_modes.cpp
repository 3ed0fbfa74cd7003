/*
 * Derives the program's modes from those found on a terminal and switches devices between the two
 * sets. Each record carries both sets, so switching either way only applies stored data. Build the
 * records before setProgramModes runs, or the program's own modes are saved as the ones to put
 * back.
 */
#include "terminal/terminal_modes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace digilex::terminal {

namespace {

termios modesOf(int fd) {
  termios modes{};
  if (::tcgetattr(fd, &modes) != 0) {
    throw std::runtime_error(std::string("cannot read the terminal's modes: ") +
                             std::strerror(errno));
  }
  return modes;
}

// Whether the two descriptors are open on one terminal device.
bool sameDevice(int a, int b) {
  struct stat first {};
  struct stat second {};
  // When either descriptor cannot be examined, only equal descriptor numbers count as one device.
  if (::fstat(a, &first) != 0 || ::fstat(b, &second) != 0) return a == b;
  return first.st_rdev == second.st_rdev && first.st_dev == second.st_dev;
}

bool setModes(const DeviceModes& device, const termios& modes) {
  // A record without a device counts as success, so it cannot make setProgramModes report failure.
  if (device.fd < 0) return true;
  // TCSADRAIN lets output already written go out under the old modes and keeps unread keys.
  while (::tcsetattr(device.fd, TCSADRAIN, &modes) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

termios programModes(const termios& saved) {
  termios modes = saved;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT |
                                          PARMRK | INPCK);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  modes.c_lflag |= ISIG;  // for Ctrl+Z; the other signal keys are switched off below
  // CSIZE masks all the character-size bits, so it is cleared before CS8 is set.
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  modes.c_cc[VINTR] = _POSIX_VDISABLE;
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

termios screenModes(const termios& saved) {
  termios modes = saved;
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  return modes;
}

TerminalModes terminalModes(int fd, const termios& saved, const TerminalCapabilities& terminal) {
  TerminalModes modes;
  modes.screen = {fd, saved, programModes(saved)};
  modes.keyboard = modes.screen;
  modes.takeOver = terminal.enterAlternate + terminal.enableLineDrawing + terminal.enterKeypadMode +
                   terminal.hideCursor;
  // The alternate screen is entered first and left last, so the sequences between act while it is
  // up.
  modes.giveBack = terminal.leaveLineDrawing + terminal.plainRendition + terminal.showCursor +
                   terminal.leaveKeypadMode + terminal.leaveAlternate;
  return modes;
}

TerminalModes terminalModes(int screenFd, int keyboardFd, const TerminalCapabilities& terminal) {
  const termios keyboardSaved = modesOf(keyboardFd);
  TerminalModes modes = terminalModes(keyboardFd, keyboardSaved, terminal);
  modes.screen.fd = screenFd;
  // On one device both records keep identical modes, so setting the second does not undo the
  // first.
  if (!sameDevice(screenFd, keyboardFd)) {
    const termios screenSaved = modesOf(screenFd);
    modes.screen.saved = screenSaved;
    modes.screen.program = screenModes(screenSaved);
  }
  return modes;
}

bool setProgramModes(const DeviceModes& screen, const DeviceModes& keyboard) {
  // The screen's result is held back so that its failure does not skip the keyboard.
  const bool screenSet = setModes(screen, screen.program);
  return setModes(keyboard, keyboard.program) && screenSet;
}

void putBackModes(const DeviceModes& screen, const DeviceModes& keyboard) {
  setModes(keyboard, keyboard.saved);
  setModes(screen, screen.saved);
}

}  // namespace digilex::terminal
