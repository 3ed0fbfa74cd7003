/*
 * Gathers the words for a phrases request, from its word list when it names one, else from the
 * words file under drive C. The filter is made before reading, so that the readers can leave out
 * words that spell no piece of the numbers. A read failure becomes one line on `errors` and an
 * empty result.
 */
#include "modes/phrase_words_reading.h"

#include <memory>
#include <string_view>
#include <system_error>

#include "modes/number_pieces.h"
#include "phrases/digit_index.h"
#include "words_file/dos_path.h"
#include "words_file/words_file.h"

namespace digilex::words {

std::optional<PhraseWords> readWords(const PhrasesRequest& request, const Keymap& keymap,
                                     const std::filesystem::path& driveC, std::ostream& errors) {
  const std::optional<NumberPieces> pieces = NumberPieces::of(request);
  const WordSpeller speller(keymap);
  WordFilter keep;
  // The filter refers to the local `pieces` and `speller`, so it must not outlive this call;
  // without pieces it stays as default-made.
  if (pieces) keep = [&](std::string_view word) { return pieces->spellsAPiece(word, speller); };
  PhraseWords words;
  try {
    if (request.wordList) {
      NotUtf8Lines notUtf8;
      addListFileWords(*request.wordList, words, notUtf8, keep);
      if (notUtf8.count != 0) {
        errors << "digilex: " << request.wordList->string() << ": " << notUtf8.count
               << (notUtf8.count == 1 ? " line is" : " lines are")
               << " not UTF-8 and left out (the first: line " << notUtf8.first << ")\n";
      }
    } else {
      const std::unique_ptr<WordsFile> file =
          WordsFile::open(resolveDosPath(kWordsFileDosPath, driveC));
      addWordsFileWords(*file, words, keep);
    }
  } catch (const WordsFileError& error) {
    errors << "digilex: " << error.hostPath() << ": " << systemWording(error) << "\n";
    return std::nullopt;
  } catch (const std::system_error& error) {
    errors << "digilex: " << error.what() << "\n";
    return std::nullopt;
  }
  return words;
}

}  // namespace digilex::words
