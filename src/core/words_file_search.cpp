// The automatic search of the words file: routines of the program (class Program) on its shared
// state; the reading and the scan of the file are the word engine's.

#include <cstdint>
#include <span>

#include "core/program.h"
#include "core/program_colours.h"
#include "core/screen_layout.h"
#include "text/code_page_437.h"
#include "words_file/dos_path.h"
#include "words_file/word_match.h"
#include "words_file/words_file.h"
#include "words_file/words_file_reader.h"

namespace digilex::core {

namespace {
constexpr std::size_t kReportWidth = 80 - kReportColumn + 1;
const char* const kWordsFileName = "parole.txt";

// The reader keeps the first 16 characters of an item: more than any number can spell.
static_assert(kMaxNumberLength < words::WordsFileReader::kKeptLength);

// The program's matcher is the search's own while it runs, and no longer; the program says it
// searches meanwhile.
class MatcherInUse {
 public:
  MatcherInUse(const words::WordMatcher*& slot, bool& searching, const words::WordMatcher& matcher)
      : slot_(slot), searching_(searching) {
    slot_ = &matcher;
    searching_ = true;
  }
  ~MatcherInUse() {
    slot_ = nullptr;
    searching_ = false;
  }
  MatcherInUse(const MatcherInUse&) = delete;
  MatcherInUse& operator=(const MatcherInUse&) = delete;

 private:
  const words::WordMatcher*& slot_;
  bool& searching_;
};

// The host path, in code page 437 and cut from the left with "..." to `width` characters.
std::string shortenedPath(const std::string& hostPath, std::size_t width) {
  std::string text = text::toCodePage437(hostPath);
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
    wordsRead = 1;
    counterDue_ = 0;
    counterShown_ = 0;
    // The columns stay as they are meanwhile.
    const words::WordMatcher matcher{
        std::span(columnLetters).subspan(1, static_cast<std::size_t>(numberLength))};
    const MatcherInUse inUse(quickMatcher_, autoSearchActive, matcher);
    // A long item takes many blocks: the frames due meanwhile show the last word's counter.
    words::WordsFileReader reader(*file, [this] { showCounter(); });
    readWordsFile(reader);
  } catch (const words::WordsFileError& error) {
    reportWordsFileError(error);
    return;
  }
  // A search shorter than a frame would otherwise show no counter at all.
  writeDueCounter();
  clearStatusRow();
  console_.setColours(kTextColour, kScreenBackground);
}

// Item by item, each read, checked and counted: the search loop of "A", with the end test after
// each item. The items that cannot fit are passed over a block at a time and only counted; the
// word check sees the others.
void Program::readWordsFile(words::WordsFileReader& reader) {
  constexpr std::size_t kWholeBlock = SIZE_MAX;
  std::string word;  // the item being checked, its first characters
  for (;;) {
    // With a frame due only one item passes, so that the frame shows its counter.
    const std::size_t passed =
        reader.passUnfittingItems(*quickMatcher_, console_.frameDue() ? 1 : kWholeBlock);
    if (passed != 0) {
      wordsRead += static_cast<long long>(passed);
      counterDue_ = wordsRead - 1;
      if (console_.frameDue()) showCounter();
      if (reader.atEnd()) return;
      continue;
    }
    if (!reader.readItem(word)) return;  // only blanks were left
    checkWordOfTheWordsFile(word);
    ++wordsRead;
    if (reader.atEnd()) return;
  }
}

// The counter message of a word that was not found: "Verifica automatica parola n. ", its
// number, then three full stops and five blanks.
void Program::writeCounter(long long word) {
  clearStatusRow();
  console_.moveCursor(kStatusRow, kReportColumn);
  console_.printInline("Verifica automatica parola n. ");
  console_.printNumberInline(word);
  console_.printLine("...     ");
  console_.setColours(kTextColour, kScreenBackground);
  counterShown_ = word;
}

// The console's step, with the counter of the last word checked written first when a frame is
// due. The step shows a due frame before the operation that takes it, so the first operation of
// the write shows the row as it was: a second frame is asked for, to show the new counter.
// Between frames nobody could see a counter, so none is written.
void Program::showCounter() {
  if (console_.frameDue()) writeDueCounter();
  console_.step();
}

// The counter of the last word checked, when the status row shows another, and a frame asked
// for to show it.
void Program::writeDueCounter() {
  if (counterDue_ == counterShown_) return;
  writeCounter(counterDue_);
  console_.requestFrame();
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
