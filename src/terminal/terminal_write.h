#pragma once

#include <cstddef>

namespace digilex::terminal {

// Writes all of `length` bytes to the terminal on `fd`, however many writes it takes; on a
// terminal left in non-blocking mode it waits, where a write finds no room, until there is. Only
// async-signal-safe calls, for the signal handlers too. False when the terminal has ended and
// takes nothing more.
bool writeToTerminal(int fd, const char* bytes, std::size_t length);

}  // namespace digilex::terminal
