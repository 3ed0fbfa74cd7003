#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string>

#include "cli/command.h"
#include "modes/text_writer.h"

namespace digilex::cli {

// Reads the arguments after the program's name, as GNU programs do (getopt_long): options and
// operands in any order, "--opt=value" or "--opt value", a unique abbreviation of a long option,
// "--" ends the options. The first of --help and --version anywhere among the options wins over
// everything else, wrong arguments included. Otherwise the first problem is a usage error: an
// unknown or ambiguous option, a missing or a wrong value, an option of another mode than the one
// given, two modes, options that exclude each other, a missing or extra operand. An argument that
// starts with "-" is never taken as a file: before "--" it is an option, and a file value such as
// "--word-list -x" is refused ("./-x" names that file). Pure: it reads no file and no environment
// (options after operands stay options, POSIXLY_CORRECT or not), and may be called any number of
// times.
Command parseCommandLine(std::span<const std::string> arguments);

// Writes the usage error's two lines: the problem, then where to look.
void reportUsageError(const Command& command, std::ostream& errors);

// Runs a command of the modes without a terminal (and --help, --version): the statuses are
// grep's, 0 when something was printed or found, 1 when --list, --number or --phrases found
// nothing, 2 on any error. A write error of `out` is reported as "digilex: write error: REASON",
// any other failure as the modes report theirs (words::reportFailure), status 2.
// `input` is the standard input of --phrases -. The frequencies --phrases ranks by are those of
// the command, or the default that DIGILEX_FREQUENCIES and the installed models give.
int runCommand(const Command& command, const std::filesystem::path& driveC, int input,
               words::TextWriter& out, std::ostream& errors);

}  // namespace digilex::cli
