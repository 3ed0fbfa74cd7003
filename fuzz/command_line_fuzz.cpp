// The command-line parser on any arguments (the input split at its 0 bytes): it never throws,
// gives the same command when called again, names the problem of every usage error, and never
// takes an argument that starts with "-" before "--" as a file; its message never holds a byte
// that steers the terminal.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "support/hostile_messages.h"

namespace {

using digilex::cli::Action;
using digilex::cli::Command;

// Aborting makes the fuzzer keep the input as a crash, and unlike assert it still works in a build
// with NDEBUG.
void check(bool holds) {
  if (!holds) std::abort();
}

// Compares field by field, so a field of Command that is not listed here can differ between two
// parses unnoticed.
bool sameCommand(const Command& a, const Command& b) {
  return a.action == b.action && a.error == b.error && a.word == b.word &&
         a.list.number == b.list.number && a.list.wordsFile == b.list.wordsFile &&
         a.list.longest == b.list.longest && a.phrases.wordList == b.phrases.wordList &&
         a.phrases.keymap == b.phrases.keymap && a.phrases.digits == b.phrases.digits &&
         a.phrases.maxDigits == b.phrases.maxDigits && a.phrases.listing == b.phrases.listing &&
         a.phrases.top == b.phrases.top && a.phrases.numbers == b.phrases.numbers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = 0; at <= input.size() && arguments.size() < 64;) {
    std::size_t end = input.find('\0', at);
    if (end == std::string_view::npos) end = input.size();
    arguments.emplace_back(input.substr(at, end - at));
    at = end + 1;
  }
  const Command command = digilex::cli::parseCommandLine(arguments);
  check(sameCommand(command, digilex::cli::parseCommandLine(arguments)));
  check((command.action == Action::kUsageError) == !command.error.empty());
  if (command.action == Action::kUsageError) {
    // The message shows the arguments escaped: no byte of it steers the terminal.
    std::ostringstream errors;
    digilex::cli::reportUsageError(command, errors);
    check(digilex::testing_support::steeringByte(errors.str()) == std::string_view::npos);
  }

  const bool optionsEnded = std::find(arguments.begin(), arguments.end(), "--") != arguments.end();
  if (command.action == Action::kList && command.list.wordsFile) {
    const std::string file = command.list.wordsFile->native();
    check(file != "-");
    if (!file.empty() && file[0] == '-') check(optionsEnded);
  }
  if (command.action == Action::kPhrases) {
    check(!command.phrases.keymap.empty() && command.phrases.keymap[0] != '-');
    if (command.phrases.wordList) {
      const std::string& file = command.phrases.wordList->native();
      check(!file.empty() && file[0] != '-');
    }
    check(command.phrases.top >= 1);
    check(command.phrases.numbers.size() == 1 ||
          std::find(command.phrases.numbers.begin(), command.phrases.numbers.end(), "-") ==
              command.phrases.numbers.end());
  }
  return 0;
}
