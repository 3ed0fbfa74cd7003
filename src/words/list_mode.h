#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "words/text_writer.h"
#include "words/words_file_reader.h"

namespace digilex::words {

// Every item of the words file that fits `number` (digits only), in file order, with the first
// start position at which it fits: the same items, the same check and the same scan as the
// automatic search. The empty item, which fits every number, is left out. `found` gives false
// to stop early.
void forEachFittingWord(ByteSource& source, std::string_view number,
                        const std::function<bool(int start, std::string_view word)>& found);

// The line of the list for `word`, fitting `number` from `start`: the start position, the word
// in UTF-8, and the number with the word's digits in brackets ("3  CIAO  55[2426]0").
std::string listLine(std::string_view number, int start, std::string_view word);

// The digits of `word` on the keypad, as "N" spells them: each character the first key that
// carries it ("_" is 0), the others left out.
std::string digitsOf(std::string_view word);

// The command line modes that need no terminal, from the arguments after the program's name:
//   --list [--longest] NUMBER [WORDS-FILE]   every word of the words file that fits NUMBER
//   --number WORD                           the digits of WORD
// The default words file is the one "A" reads, drive C: being `driveC`. Gives the exit status:
// 0, 1 when the words file cannot be read, 2 for wrong arguments; errors go to `errors`.
int runWordsCommand(std::span<const std::string_view> arguments,
                    const std::filesystem::path& driveC, TextWriter& out, std::ostream& errors);

// Whether `argument` starts one of those modes.
bool isWordsCommand(std::string_view argument);

}  // namespace digilex::words
