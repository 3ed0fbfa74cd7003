// Writes the shell completions of digilex from its table of options, and lists the options:
//   make_completions DIR       DIR/digilex.bash, DIR/_digilex, DIR/digilex.fish
//   make_completions --options  every long option, one a line (for the documentation's checks)

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "cli/completions.h"
#include "cli/option_table.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_completions DIR | --options\n";
    return 2;
  }
  if (std::string_view(argv[1]) == "--options") {
    for (const digilex::cli::OptionRow& row : digilex::cli::optionTable()) {
      std::cout << "--" << row.longName << "\n";
    }
    return std::cout.flush() ? 0 : 1;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  for (const auto& [name, text] : {std::pair{"digilex.bash", digilex::cli::bashCompletion()},
                                   std::pair{"_digilex", digilex::cli::zshCompletion()},
                                   std::pair{"digilex.fish", digilex::cli::fishCompletion()}}) {
    std::ofstream out(dir / name, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
      std::cerr << "make_completions: " << (dir / name).string() << ": " << std::strerror(errno)
                << "\n";
      return 1;
    }
  }
  return 0;
}
