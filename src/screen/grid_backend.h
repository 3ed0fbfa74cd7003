#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "screen/cell_grid.h"
#include "screen/console_backend.h"

namespace digilex::screen {

// What a view that fills the window with a cell grid needs of a terminal: the keyboard as the
// console reads it, the window's size and character set, and the grid drawn. The real terminal
// and the tests' fake are the two implementations.
class GridBackend {
 public:
  virtual ~GridBackend() = default;

  // As ConsoleBackend::readInput; it also returns, with or without input, once the window has
  // changed (see windowChanges).
  virtual void readInput(std::optional<Millis> timeout, const std::atomic<bool>& wake,
                         std::vector<InputEvent>& events) = 0;
  // Async-signal-safe and callable from any thread: makes a read that waits, or else the next
  // one, look at its `wake` flag.
  virtual void wakeUp() = 0;

  // The window's rows and columns now.
  virtual int windowRows() = 0;
  virtual int windowColumns() = 0;
  // Counts the times the window was resized or its content lost (the program stopped and
  // continued): when it changes, the view is laid out and presented again.
  virtual std::uint64_t windowChanges() = 0;
  // Whether the terminal shows UTF-8; otherwise the grid is made with ascii set.
  virtual bool showsUtf8() = 0;

  // Brings the terminal up to date with `grid`: only the cells that changed since the last
  // grid presented, unless the window changed since.
  virtual void present(const CellGrid& grid) = 0;
};

}  // namespace digilex::screen
