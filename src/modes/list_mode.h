#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "modes/list_scan.h"
#include "modes/text_writer.h"
#include "words_file/keypad_letters.h"
#include "words_file/words_file_reader.h"

namespace digilex::words {

// Every item of the words file that fits `number` (digits only), in file order, with the first
// start position at which it fits: the same items, the same check and the same scan as the
// automatic search. The empty item, which fits every number, is left out. `found` gives false
// to stop early. Gives how many items were read (the empty ones too), up to where it stopped.
// Throws std::length_error for a number of more than kMaxNumberLength digits and
// std::invalid_argument for one with another character.
std::size_t forEachFittingWord(ByteSource& source, std::string_view number,
                               const std::function<bool(int start, std::string_view word)>& found);

// The line of the list for `word`, fitting `number` from `start`: the start position, the word
// in UTF-8, and the number with the word's digits in brackets ("3  CIAO  55[2426]0"). Throws
// std::invalid_argument when the word does not stand on the number from `start`.
std::string listLine(std::string_view number, int start, std::string_view word);

// Whether `text` can be the NUMBER of --list: 0 to 15 digits.
bool isListNumber(std::string_view text);

// digilex --list [--longest] NUMBER [WORDS-FILE]: every word of the words file that fits NUMBER.
struct ListRequest {
  std::string number;  // digits only (isListNumber)
  // None: the words file of "A", drive C: being the `driveC` of runList.
  std::optional<std::filesystem::path> wordsFile;
  bool longest = false;  // the longest words first, words of one length in file order
};

// How many bytes of lines --list --longest holds in memory before it moves them to files.
inline constexpr std::size_t kListHeldBytes = 2 * 1024 * 1024;

// Runs a list request. Gives grep's exit status: 0 when a word was listed, 1 when none fits, 2
// when the words file cannot be read, a temporary file cannot be written or `out` cannot be
// written (the error goes to `errors` by reportFailure: "digilex: PATH: reason"). With
// `longest`, the lines of each length wait in memory, up to `heldBytes` in all, and beyond that
// in a temporary file of their length in $TMPDIR (or /tmp), so that memory stays bounded
// whatever the number of fits. A plain file of two chunks of `scan` or more is scanned in chunks
// side by side (scanChunksSideBySide), with the same result.
int runList(const ListRequest& request, const std::filesystem::path& driveC, TextWriter& out,
            std::ostream& errors, std::size_t heldBytes = kListHeldBytes,
            const ListScan& scan = {});

// digilex --number WORD: the digits of WORD on a line. 0; 1, with nothing printed, when WORD
// spells no digit ("", "123"); 2 when WORD cannot be a word of the words file.
int runNumber(std::string_view word, TextWriter& out, std::ostream& errors);

}  // namespace digilex::words
