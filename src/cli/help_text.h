#pragma once

#include <string>
#include <string_view>

namespace digilex::cli {

// The text of digilex --help: the synopsis and the option lines from the table of options, then
// the keys, the words file, the environment (with the frequencies --phrases ranks by by
// default, `frequenciesInForce`: "it_IT (installed)") and the statuses. At most 79 columns a
// line.
std::string helpText(std::string_view frequenciesInForce);

// The synopsis lines of --help, without "Usage: ": "digilex --number WORD".
std::string synopsisLines();

// The text of --version for `program` (digilex, digilex-words), as GNU programs print it: the
// name, the package and the version, the copyright, the licence and the warranty lines.
std::string versionText(std::string_view program);

}  // namespace digilex::cli
