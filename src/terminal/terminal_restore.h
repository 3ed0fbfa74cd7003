#pragma once

#include <termios.h>

#include <string>

namespace digilex::terminal {

// Makes every abnormal way out give the terminal back: the terminal modes saved before the
// program took it over, and `resetSequence` (leave the alternate screen, show the cursor,
// plain colours) written to it. Covers SIGTERM, SIGHUP, SIGQUIT, the crash signals and an
// uncaught exception; the signal is then raised again with its default action.
void installTerminalRestore(const termios& savedModes, std::string resetSequence);

// Back to the default actions, once the terminal has been given back the normal way.
void removeTerminalRestore();

}  // namespace digilex::terminal
