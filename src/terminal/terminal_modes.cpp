#include "terminal/terminal_modes.h"

#include <unistd.h>

namespace digilex::terminal {

termios programModes(const termios& saved) {
  termios modes = saved;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT |
                                          PARMRK | INPCK);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  modes.c_lflag |= ISIG;  // for Ctrl+Z; the other signal keys are switched off below
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  modes.c_cc[VINTR] = _POSIX_VDISABLE;
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

TerminalModes terminalModes(int fd, const termios& saved, const TerminalCapabilities& terminal) {
  TerminalModes modes;
  modes.fd = fd;
  modes.saved = saved;
  modes.program = programModes(saved);
  modes.takeOver = terminal.enterAlternate + terminal.enableLineDrawing + terminal.enterKeypadMode +
                   terminal.hideCursor;
  modes.giveBack = terminal.leaveLineDrawing + terminal.plainRendition + terminal.showCursor +
                   terminal.leaveKeypadMode + terminal.leaveAlternate;
  return modes;
}

}  // namespace digilex::terminal
