// The terminal writer's frames for an xterm-256color terminal: the whole main screen drawn again
// (a resize, a resumption), a key's change (one cell), the search's counter on the status row,
// and the whole screen in a huge window. "bytes" is what one frame sends to the terminal.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "screen/text_screen.h"
#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_writer.h"

namespace {

using digilex::screen::TextScreen;
using digilex::terminal::ColourDepth;
using digilex::terminal::TerminalWriter;
using digilex::terminal::TextEncoding;
using digilex::terminal::WindowSize;

TerminalWriter xtermWriter() {
  ::setenv("TERM", "xterm-256color", 1);
  return TerminalWriter(digilex::terminal::loadTerminalCapabilities(STDOUT_FILENO),
                        ColourDepth::Palette256, TextEncoding::Utf8);
}

// A full main screen: box lines and blocks on the banner rows, the keypad in three colours and
// the status bar.
TextScreen mainScreen() {
  TextScreen screen;
  screen.setRowsInUse({1, 23});
  for (int row = 1; row <= 11; ++row) {
    screen.setColours(15, 0);
    screen.moveCursor(row, 1);
    screen.printInline(std::string(40, '\xc4') + "\xb3  \xdb\xdb\xdb\xb2  " +
                       std::string(28, '\xcd'));
  }
  for (int row = 16; row <= 20; ++row) {
    screen.setColours(row == 16 ? 14 : 7, 0);
    screen.moveCursor(row, 26);
    screen.printInline("ADGJMPTW");
  }
  screen.setColours(10, 10);
  screen.moveCursor(23, 1);
  screen.printInline(std::string(80, ' '));
  return screen;
}

void redraw(benchmark::State& state, WindowSize window) {
  TerminalWriter writer = xtermWriter();
  const TextScreen screen = mainScreen();
  writer.frame(screen, window);
  std::size_t bytes = writer.takeOutput().size();
  for (auto _ : state) {
    writer.redraw(window);
    bytes = writer.output().size();
    benchmark::DoNotOptimize(writer.output().data());
    writer.clearOutput();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_WholeScreenAgain(benchmark::State& state) {
  redraw(state, {25, 80});
}
BENCHMARK(BM_WholeScreenAgain);

void BM_WholeScreenInAHugeWindow(benchmark::State& state) {
  redraw(state, {32768, 32768});
}
BENCHMARK(BM_WholeScreenInAHugeWindow);

void BM_OneKeysChange(benchmark::State& state) {
  TerminalWriter writer = xtermWriter();
  TextScreen screen = mainScreen();
  writer.frame(screen, {25, 80});
  writer.takeOutput();
  std::size_t bytes = 0;
  char letter = 'A';
  for (auto _ : state) {
    screen.setColours(14, 0);
    screen.moveCursor(17, 26);
    screen.printInline(std::string(1, letter));
    letter = letter == 'Z' ? 'A' : static_cast<char>(letter + 1);
    writer.frame(screen, {25, 80});
    bytes = writer.output().size();
    benchmark::DoNotOptimize(writer.output().data());
    writer.clearOutput();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_OneKeysChange);

void BM_SearchCounter(benchmark::State& state) {
  TerminalWriter writer = xtermWriter();
  TextScreen screen = mainScreen();
  writer.frame(screen, {25, 80});
  writer.takeOutput();
  std::size_t bytes = 0;
  long long words = 100000;
  for (auto _ : state) {
    screen.setColours(15, 10);
    screen.moveCursor(23, 5);
    screen.printInline("Parole lette:");
    screen.printNumberInline(words++);
    screen.printInline("parola in esame: ABBACCHIATO");
    writer.frame(screen, {25, 80});
    bytes = writer.output().size();
    benchmark::DoNotOptimize(writer.output().data());
    writer.clearOutput();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SearchCounter);

}  // namespace
