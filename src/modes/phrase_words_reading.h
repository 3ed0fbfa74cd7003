#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "modes/phrases_command.h"
#include "phrases/keymap.h"
#include "phrases/phrase_words.h"

namespace digilex::words {

// The words a list lacks that join it, asked for once the list is read: the words the
// frequencies in force know well.
using WordsToJoin = std::function<std::vector<std::string>()>;

// The words of a request: its word list, or the words file of "A" (drive C: being `driveC`),
// then those of `join` whose letters no word of the list has (see addWordsTheListLacks),
// without those that spell no piece of the command line's numbers. Lines of the word list left
// out for not being UTF-8 are said to `errors`; a file that cannot be read throws what its
// reader throws, and so does `join`.
PhraseWords readWords(const PhrasesRequest& request, const Keymap& keymap,
                      const std::filesystem::path& driveC, std::ostream& errors,
                      const WordsToJoin& join = {});

}  // namespace digilex::words
