// digilex: telephone-keypad numbers and words, in a PC-style text screen.

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <vector>

#include "core/program.h"
#include "screen/console.h"
#include "screen/frame_clock.h"
#include "terminal/terminal_backend.h"
#include "words/word_list.h"

namespace {

constexpr int kUsageError = 2;
constexpr std::chrono::milliseconds kFramePeriod{33};

const char kUsage[] =
    "Usage: digilex [--help | --version]\n"
    "       digilex --list [--longest] NUMBER [WORDS-FILE]\n"
    "       digilex --number WORD\n"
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
    "with Unix line ends (LF alone) reads as one long item.\n"
    "\n"
    "Without a terminal:\n"
    "  --list NUMBER [WORDS-FILE]  print every word of the words file (the one \"A\" reads when\n"
    "                              none is given) that fits NUMBER, as \"A\" finds them, one a\n"
    "                              line: start position, word, number with the word's digits\n"
    "                              in brackets (3  CIAO  55[2426]0)\n"
    "  --longest                   with --list: the longest words first, then in file order\n"
    "  --number WORD               print the digits of WORD, as \"N\" spells it\n";

std::atomic<digilex::screen::Console*> gConsole{nullptr};

extern "C" void onInterrupt(int /*signal*/) {
  if (digilex::screen::Console* console = gConsole.load()) console->requestBreak();
}

std::filesystem::path homeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr) return entry->pw_dir;
  return "/";
}

int runInTerminal() {
  digilex::terminal::TerminalBackend terminal;
  digilex::screen::Console console(terminal);
  gConsole.store(&console);
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  int status = 0;
  {
    digilex::screen::FrameClock frames(console, kFramePeriod);
    digilex::core::Program program(console, homeDirectory());
    status = program.run();
  }
  ::signal(SIGINT, SIG_DFL);
  gConsole.store(nullptr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && digilex::words::isWordsCommand(argv[1])) {
    ::signal(SIGPIPE, SIG_IGN);  // a reader that goes away ends the list quietly
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    digilex::words::FileDescriptorWriter out(STDOUT_FILENO);
    return digilex::words::runWordsCommand(arguments, homeDirectory(), out, std::cerr);
  }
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
