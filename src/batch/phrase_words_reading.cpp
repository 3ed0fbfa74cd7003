/*
 * Gathers the words phrases are made of, from a word list when the request names one, else from
 * the words file found through its DOS path, then adds those of `join` that are lacking. The same
 * filter goes to each source, so that words fitting none of the numbers are left out early.
 */
#include "batch/phrase_words_reading.h"

#include <memory>
#include <string>
#include <string_view>

#include "batch/number_pieces.h"
#include "modes/mode_error.h"
#include "phrases/digit_index.h"
#include "words_file/dos_path.h"
#include "words_file/words_file.h"

namespace digilex::words {

namespace {

// Says that lines of the word list were left out for not being UTF-8.
void reportNotUtf8(const std::filesystem::path& list, const NotUtf8Lines& notUtf8,
                   std::ostream& errors) {
  reportError(
      ModeError(list.native(), text::Message() << notUtf8.count
                                               << (notUtf8.count == 1 ? text::Message(" line is")
                                                                      : text::Message(" lines are"))
                                               << " not UTF-8 and left out (the first: line "
                                               << notUtf8.first << ")"),
      errors);
}

}  // namespace

PhraseWords readWords(const PhrasesRequest& request, const Keymap& keymap,
                      const std::filesystem::path& driveC, std::ostream& errors,
                      const WordsToJoin& join, std::optional<WordsFileRead>* wordsFile,
                      SideBySide* side) {
  const std::optional<NumberPieces> pieces = NumberPieces::of(request);
  const WordSpeller speller(keymap);
  WordFilter keep;
  // Holds `pieces` and `speller` by reference, so it must not outlive this call. Without pieces it
  // stays as constructed.
  if (pieces) keep = [&](std::string_view word) { return pieces->spellsAPiece(word, speller); };
  PhraseWords words;
  if (request.wordList) {
    NotUtf8Lines notUtf8;
    ListReading reading;
    reading.side = side;
    addListFileWords(*request.wordList, words, notUtf8, keep, reading);
    if (notUtf8.count != 0) reportNotUtf8(*request.wordList, notUtf8, errors);
  } else {
    const HostPath where = resolveDosPath(kWordsFileDosPath, driveC);
    const std::unique_ptr<WordsFile> file = WordsFile::open(where);
    SampledSource sampled(*file);
    const std::size_t items = addWordsFileWords(sampled, words, keep);
    // The sample is asked for once the words have been read through `sampled`. With a word list,
    // `wordsFile` is left untouched.
    if (wordsFile != nullptr)
      wordsFile->emplace(WordsFileRead{where.path, sampled.sample(), items});
  }
  // Comes last, since what is lacking is judged against the words already gathered.
  if (join) addWordsTheListLacks(words, join(), keep, side);
  return words;
}

}  // namespace digilex::words
