#pragma once

#include <filesystem>
#include <ostream>

#include "modes/phrases_command.h"
#include "phrases/keymap.h"
#include "phrases/phrase_words.h"

namespace digilex::words {

// The words of a request: its word list, or the words file of "A" (drive C: being `driveC`),
// without those that spell no piece of the command line's numbers. Lines of the word list left
// out for not being UTF-8 are said to `errors`; a file that cannot be read throws what its
// reader throws.
PhraseWords readWords(const PhrasesRequest& request, const Keymap& keymap,
                      const std::filesystem::path& driveC, std::ostream& errors);

}  // namespace digilex::words
