#pragma once

#include <string>

namespace digilex::cli {

// The shell completions of digilex, from its table of options: the options of the mode given so
// far (after --live, only those the live view takes), the values of --digits and --keymap (the
// shipped keymaps and files), and files for --word-list and the WORDS-FILE of --list.
std::string bashCompletion();  // for bash-completion's completions/digilex
std::string zshCompletion();   // _digilex, for zsh's compinit
std::string fishCompletion();  // digilex.fish

}  // namespace digilex::cli
