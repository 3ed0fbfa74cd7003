#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/phrases_command.h"
#include "modes/words_file_hints.h"
#include "phrases/keymap.h"
#include "phrases/phrase_words.h"
#include "phrases/phrase_words_passes.h"

namespace digilex::words {

// The words a list lacks that join it, asked for once the list is read: the words the
// frequencies in force know well.
using WordsToJoin = std::function<std::vector<std::string>()>;

// The words file of "A" as the phrases read it: where it is, its first bytes and its items.
struct WordsFileRead {
  std::filesystem::path path;
  WordsFileSample sample;
  std::size_t items = 0;
};

// The words of a request: its word list, or the words file of "A" (drive C: being `driveC`),
// then those of `join` whose letters no word of the list has (see addWordsTheListLacks),
// without those that spell no piece of the command line's numbers. Lines of the word list left
// out for not being UTF-8 are said to `errors`; a file that cannot be read throws what its
// reader throws, and so does `join`. `wordsFile` is given what was read of the words file of
// "A", when that was it. A long list is read, and looked through for the words that join it,
// on the threads of `side`, when given.
PhraseWords readWords(const PhrasesRequest& request, const Keymap& keymap,
                      const std::filesystem::path& driveC, std::ostream& errors,
                      const WordsToJoin& join = {},
                      std::optional<WordsFileRead>* wordsFile = nullptr,
                      SideBySide* side = nullptr);

}  // namespace digilex::words
