// digilex: telephone-keypad numbers and words, in a PC-style text screen.

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"
#include "screen/console.h"
#include "terminal/terminal_backend.h"
#include "words/list_mode.h"

namespace {

constexpr int kUsageError = 2;
constexpr std::chrono::milliseconds kFramePeriod{33};

// At most 79 columns a line, so that it reads on the 80-column terminal the program needs.
const char kUsage[] =
    "Usage: digilex [OPTION]\n"
    "       digilex --list [--longest] NUMBER [WORDS-FILE]\n"
    "       digilex --number WORD\n"
    "Relate telephone-keypad numbers to words in an 80 x 25 PC-style text screen.\n"
    "\n"
    "Without an option the program starts in the terminal. Type a number of up to\n"
    "15 digits; it is shown as a keypad, each digit with the letters of its key.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Keys:\n"
    "  Up, Down       rotate the letters of the selected digit\n"
    "  Left, Right    move the selection\n"
    "  C              check whether a word can be spelled along the number\n"
    "  N              turn a word into its digits and offer them as the number\n"
    "  M              type a new number\n"
    "  A              check every word of the words file against the number\n"
    "  ESC            end the program\n"
    "  Ctrl+C         break: end the program at once (exit status 130)\n"
    "  Ctrl+S         halt the program until another key\n"
    "  Ctrl+Z         suspend the program; fg brings it back\n"
    "\n"
    "The words file is c:\\digilex\\parole.txt, where drive C: is your home\n"
    "directory and each name is matched without regard to case:\n"
    "~/digilex/parole.txt (or ~/DIGILEX/PAROLE.TXT). It holds words in capitals,\n"
    "in code page 437, separated by commas or by DOS line ends (CR LF): a file\n"
    "with Unix line ends (LF alone) reads as one long item.\n"
    "\n"
    "Without a terminal:\n"
    "  --list NUMBER [WORDS-FILE]  print every word of the words file (the one \"A\"\n"
    "                              reads when none is given) that fits NUMBER, one a\n"
    "                              line: start position, word, the number with the\n"
    "                              word's digits in brackets (3  CIAO  55[2426]0)\n"
    "  --longest                   with --list: the longest words first\n"
    "  --number WORD               print the digits of WORD, as \"N\" spells it\n"
    "\n"
    "Exit status: 0 when the program ends, 1 on an error, 2 for a wrong argument.\n"
    "See digilex(1) for more.\n";

// What the command line asks for. A new option is a row of kOptions and, when it needs one,
// a mode.
enum class Mode { kInteractive, kHelp, kVersion, kWrongArgument };

struct Option {
  std::string_view shortName;  // empty: none
  std::string_view longName;
  Mode mode;
};

constexpr Option kOptions[] = {
    {"-h", "--help", Mode::kHelp},
    {"", "--version", Mode::kVersion},
};

struct CommandLine {
  Mode mode = Mode::kInteractive;
  std::string_view badArgument;  // with kWrongArgument
};

// As GNU programs do, the first of --help and --version wins over whatever follows it; an
// argument that is no option is refused, unless --help or --version came first.
CommandLine readCommandLine(int argc, char** argv) {
  CommandLine line;
  for (int at = 1; at < argc; ++at) {
    const std::string_view argument = argv[at];
    const Option* option = nullptr;
    for (const Option& candidate : kOptions) {
      if (argument == candidate.longName ||
          (!candidate.shortName.empty() && argument == candidate.shortName)) {
        option = &candidate;
      }
    }
    if (option == nullptr) return {Mode::kWrongArgument, argument};
    if (option->mode == Mode::kHelp || option->mode == Mode::kVersion) return {option->mode, {}};
    line.mode = option->mode;
  }
  return line;
}

// Writes `text` to standard output; on a write error (a full disk, a closed pipe) says so and
// gives exit status 1, as a lost --help would otherwise pass for a shown one.
int printAndExit(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "digilex: write error: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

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
  if (argc > 1 && digilex::words::isWordsCommand(argv[1])) {
    ::signal(SIGPIPE, SIG_IGN);  // a reader that goes away ends the list quietly
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    digilex::words::FileDescriptorWriter out(STDOUT_FILENO);
    return digilex::words::runWordsCommand(arguments, homeDirectory(), out, std::cerr);
  }
  const CommandLine commandLine = readCommandLine(argc, argv);
  switch (commandLine.mode) {
    case Mode::kHelp:
      return printAndExit(kUsage);
    case Mode::kVersion:
      return printAndExit(std::string("digilex ") + DIGILEX_VERSION + "\n");
    case Mode::kWrongArgument:
      std::fprintf(stderr,
                   "digilex: unrecognized argument '%.*s'\n"
                   "Try 'digilex --help' for more information.\n",
                   static_cast<int>(commandLine.badArgument.size()),
                   commandLine.badArgument.data());
      return kUsageError;
    case Mode::kInteractive:
      break;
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
