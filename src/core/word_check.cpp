// The word check: routines of the program (class Program) on its shared state; the matching
// itself is the word engine's.

#include "core/program.h"
#include "core/program_colours.h"
#include "core/screen_layout.h"
#include "words_file/word_match.h"

namespace digilex::core {

namespace {
constexpr int kProgressColumn = 20;
}  // namespace

// Whether the typed word can be spelled along the number from some start position, the lowest
// first, checked letter by letter, the progress line showing the letters that passed. The words
// of the words file go through the quick matcher instead (checkWordOfTheWordsFile), which gives
// the same answer.
void Program::checkWord() {
  const auto wordLength = static_cast<int>(entryText.size());
  if (wordLength > numberLength) {
    reportWordNotFound();
    return;
  }
  for (int start = 1; numberLength - start + 1 >= wordLength && start <= numberLength; ++start) {
    std::string matchText;
    for (const char c : entryText) {
      const auto position = static_cast<std::size_t>(start) + matchText.size();
      if (columnLetters[position].find(c) == std::string::npos) break;
      matchText += c;
      writeProgressLine(matchText, start);
    }
    if (matchText.size() == entryText.size()) {
      reportWordFound(entryText, start);
      return;
    }
  }
  reportWordNotFound();
}

// A word that is not found leaves only its counter message, and only when the display can show
// it: otherwise the next word's report, or the blank row at the end of the search, replaces it
// before the next frame, and it is not written at all. The console has a frame due at a step
// only every so often, so the counter on screen moves just as if every word wrote it.
void Program::checkWordOfTheWordsFile(const std::string& word) {
  const int foundStart = quickMatcher_->firstFit(word);
  if (foundStart > 0) {
    counterDue_ = 0;
    reportWordFound(word, foundStart);
    counterShown_ = 0;  // the report blanked the status row
  } else {
    counterDue_ = wordsRead;
    if (console_.frameDue()) showCounter();
  }
}

// The letters that passed at this start position, then " s / length " from the next print zone.
void Program::writeProgressLine(const std::string& matchText, int start) {
  console_.moveCursor(kStatusRow, kProgressColumn);
  console_.printToZone(matchText);
  console_.printNumberInline(start);
  console_.printInline("/");
  console_.printNumberLine(numberLength);
}

// The typed word that is not found, until a key.
void Program::reportWordNotFound() {
  clearStatusRow();
  console_.moveCursor(kStatusRow, kReportColumn);
  console_.printInline("La parola ");
  console_.printInline(kQuote);
  console_.printInline(entryText);
  console_.printInline(kQuote);
  console_.printLine(" non e' stata trovata.");
  waitKey();
  blankStatusRow();
  console_.setColours(kTextColour, kScreenBackground);
}

// The report of `word`, typed or of the words file, then its letters repainted in the status
// colours in the keypad cells where they stand, until a key; then the keypad in its normal
// colours.
void Program::reportWordFound(const std::string& word, int foundStart) {
  clearStatusRow();
  console_.moveCursor(kStatusRow, kReportColumn);
  console_.printInline("La parola ");
  console_.printInline(kQuote);
  console_.printInline(word);
  console_.printInline(kQuote);
  console_.printLine(" e' stata trovata!!!");
  for (std::size_t k = 0; k < word.size(); ++k) {
    const int position = foundStart + static_cast<int>(k);
    const std::size_t place = columnLetters[static_cast<std::size_t>(position)].find(word[k]);
    console_.moveCursor(kDigitRow + 1 + static_cast<int>(place), kColumnBeforeKeypad + position);
    console_.printLine(word.substr(k, 1));
  }
  waitKey();
  blankStatusRow();
  console_.setColours(kTextColour, kScreenBackground);
  drawKeypad();
}

}  // namespace digilex::core
