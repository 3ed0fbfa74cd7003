// The automatic search of the words file: routines of the program (class Program, namespace
// digilex::core) that live with the word tools; they work on the program's shared state like those
// of core/.

#include "core/program.h"
#include "core/program_colours.h"
#include "core/screen_layout.h"
#include "screen/code_page_437.h"
#include "words/dos_path.h"
#include "words/word_match.h"
#include "words/words_file.h"
#include "words/words_file_reader.h"

namespace digilex::core {

namespace {
constexpr std::size_t kReportWidth = 80 - kReportColumn + 1;
const char* const kWordsFileName = "parole.txt";

// The host path, in code page 437 and cut from the left with "..." to `width` characters.
std::string shortenedPath(const std::string& hostPath, std::size_t width) {
  std::string text = screen::toCodePage437(hostPath);
  if (text.size() <= width) return text;
  if (width <= 3) return text.substr(text.size() - width);
  return "..." + text.substr(text.size() - (width - 3));
}
}  // namespace

// "A": every item of the words file through the word check, in automatic mode. A word that fits
// stops with its report until a key; the others leave only the counter message.
void Program::searchWordsFile() {
  try {
    const words::HostPath path = words::resolveDosPath(baseDirectory + kWordsFileName, driveC_);
    const std::unique_ptr<words::WordsFile> file = words::WordsFile::open(path);
    autoSearchActive = 1;
    wordsRead = 1;
    quickMatcher_.emplace(columnLetters, numberLength);  // the columns stay as they are meanwhile
    words::WordsFileReader reader(*file, [this] { console_.step(); });
    do {
      if (!reader.readItem(entryText)) break;  // only blanks were left
      checkWord();
      ++wordsRead;
    } while (!reader.atEnd());
  } catch (const words::WordsFileError& error) {
    reportWordsFileError(error);
    return;
  }
  clearStatusRow();
  console_.setColours(kTextColour, kScreenBackground);
}

// A words file that cannot be opened or read ends the search, not the program: its message
// and the host path tried stand on the status row until a key.
void Program::reportWordsFileError(const words::WordsFileError& error) {
  clearStatusRow();
  console_.moveCursor(kStatusRow, kReportColumn);
  std::string text = std::string(error.what()) + ": ";
  text += shortenedPath(error.hostPath(), kReportWidth - text.size());
  console_.printLine(text);
  waitKey();
  clearStatusRow();
  console_.setColours(kTextColour, kScreenBackground);
}

}  // namespace digilex::core
