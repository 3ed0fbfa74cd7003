// digilex: telephone-keypad numbers and words, in a PC-style text screen.

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/frequencies_in_force.h"
#include "core/program.h"
#include "live/live_session.h"
#include "modes/exit_status.h"
#include "modes/mode_error.h"
#include "modes/text_writer.h"
#include "screen/console.h"
#include "terminal/terminal_backend.h"

namespace {

constexpr std::chrono::milliseconds kFramePeriod{33};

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

// A standard descriptor that is closed is taken by /dev/null opened the wrong way round, so that
// no file the program opens lands on it and every use of it fails as it should (a write to a
// closed standard output is a write error, not a write into the words file).
void occupyClosedStandardDescriptors() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != fd) ::close(opened);  // a lower one was free: leave it be
  }
}

// A mode without a terminal; whatever failure ends it is reported as the modes report theirs.
int runWithoutTerminal(const digilex::cli::Command& command) {
  try {
    occupyClosedStandardDescriptors();
    ::signal(SIGPIPE, SIG_IGN);  // a reader that goes away ends the output quietly
    // A file size limit reached is a write error with its message ("File too large"), not an
    // end without one.
    ::signal(SIGXFSZ, SIG_IGN);
    digilex::words::FileDescriptorWriter out(STDOUT_FILENO);
    return digilex::cli::runCommand(command, homeDirectory(), STDIN_FILENO, out, std::cerr);
  } catch (...) {
    return digilex::words::reportFailure(std::current_exception(), std::cerr);
  }
}

// The live view of the phrases, drawn on the terminal of standard error so that standard output
// takes only the line chosen (p=$(digilex --phrases) works).
int runLiveView(const digilex::cli::Command& command) {
  try {
    occupyClosedStandardDescriptors();
    ::signal(SIGPIPE, SIG_IGN);
    digilex::live::LiveRequest request{
        command.phrases,
        digilex::cli::frequenciesInForce(command.frequencies,
                                         std::getenv(digilex::cli::kFrequenciesVariable)),
        command.frequencies};
    digilex::words::FileDescriptorWriter out(STDOUT_FILENO);
    return digilex::live::runLive(
        request, homeDirectory(),
        [] {
          auto terminal = std::make_unique<digilex::terminal::TerminalBackend>(STDERR_FILENO);
          terminal->passControlKeys();
          return terminal;
        },
        out, std::cerr);
  } catch (...) {
    return digilex::words::reportFailure(std::current_exception(), std::cerr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<digilex::cli::Command> command;
  try {
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    command = digilex::cli::parseCommandLine(arguments);
  } catch (...) {
    return digilex::words::reportFailure(std::current_exception(), std::cerr);
  }
  if (command->action == digilex::cli::Action::kLive && ::isatty(STDIN_FILENO) != 0 &&
      ::isatty(STDERR_FILENO) != 0) {
    return runLiveView(*command);
  }
  if (command->action != digilex::cli::Action::kInteractive) return runWithoutTerminal(*command);
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    std::fputs("digilex: standard input and output must be a terminal\n", stderr);
    return digilex::words::kStatusError;
  }
  try {
    return runInTerminal();
  } catch (const std::exception&) {
    // Its message may hold what the terminal's type names: shown as every message is.
    digilex::words::reportError(digilex::words::modeErrorOf(std::current_exception()), std::cerr);
    return 1;
  }
}
