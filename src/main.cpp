// digilex: telephone-keypad numbers and words, in a PC-style text screen.

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string_view>

#include "core/program.h"
#include "screen/console.h"
#include "terminal/terminal_backend.h"

namespace {

constexpr int kUsageError = 2;
constexpr std::chrono::milliseconds kFramePeriod{33};

const char kUsage[] =
    "Usage: digilex [--help | --version]\n"
    "\n"
    "Type a number of up to 15 digits; it is shown as a telephone keypad, each digit with the\n"
    "letters of its key beneath it.\n"
    "\n"
    "Keys:\n"
    "  Up, Down      rotate the letters of the selected digit\n"
    "  Left, Right   move the selection\n"
    "  C             check whether a word can be spelled along the number\n"
    "  N             turn a word into its digits and offer them as the number\n"
    "  M             type a new number\n"
    "  A             check every word of the words file against the number\n"
    "  ESC           end the program\n"
    "  Ctrl+C        break: end the program at once; Ctrl+S halts it until a key\n"
    "\n"
    "The words file is c:\\digilex\\parole.txt, where drive C: is your home directory and each\n"
    "name is matched without regard to case: ~/digilex/parole.txt (or ~/DIGILEX/PAROLE.TXT).\n"
    "It holds words in capitals, separated by commas or by DOS line ends (CR LF): a file\n"
    "with Unix line ends (LF alone) reads as one long item.\n";

std::filesystem::path homeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr) return entry->pw_dir;
  return "/";
}

int runInTerminal() {
  digilex::terminal::TerminalBackend terminal;
  digilex::screen::Console console(terminal);
  console.runFrameClock(kFramePeriod);
  digilex::core::Program program(console, homeDirectory());
  return program.run();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string_view argument = argv[1];
    if (argc == 2 && (argument == "--help" || argument == "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argc == 2 && argument == "--version") {
      std::printf("digilex %s\n", DIGILEX_VERSION);
      return 0;
    }
    std::fprintf(stderr, "digilex: unknown argument \"%s\" (try digilex --help)\n", argv[1]);
    return kUsageError;
  }
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    std::fputs("digilex: standard input and output must be a terminal\n", stderr);
    return kUsageError;
  }
  try {
    return runInTerminal();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "digilex: %s\n", error.what());
    return 1;
  }
}
