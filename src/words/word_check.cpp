#include "core/program.h"
#include "words/word_match.h"

namespace digilex::core {

namespace {
constexpr int kStatusRow = 23;
constexpr int kReportColumn = 5;
constexpr int kProgressColumn = 20;
constexpr int kDigitRow = 16;
constexpr int kColumnBeforeKeypad = 25;
const std::string kBlankRow(80, ' ');
const std::string kQuote = "\"";
}  // namespace

// Whether the word can be spelled along the number from some start position, the lowest first.
// Typed words are checked letter by letter with the progress line showing the letters that
// passed; the words of the words file go through the quick matcher, which gives the same
// answer without drawing.
void Program::checkWord() {
  const auto wordLength = static_cast<int>(entryText.size());
  if (autoSearchActive != 0 && quickMatcher_ != nullptr) {
    const int foundStart = wordLength > numberLength ? 0 : quickMatcher_->firstFit(entryText);
    if (foundStart > 0) {
      reportWordFound(foundStart);
    } else if (console_.stepPending()) {
      reportWordNotFound();
    }
    // Otherwise the counter message would be replaced by the next word's report, or blanked at
    // the end of the search, before the display could show it: it is not written at all. The
    // console shows a frame at a step only when one is due, so the counter shown moves exactly as
    // it would if every word wrote it.
    return;
  }
  if (wordLength > numberLength) {
    reportWordNotFound();
    return;
  }
  for (int start = 1; start <= numberLength; ++start) {
    if (numberLength - start + 1 < wordLength) break;
    std::string matchText;
    bool fits = true;
    for (int k = 1; k <= wordLength && fits; ++k) {
      const char c = entryText[static_cast<std::size_t>(k - 1)];
      const auto position = static_cast<std::size_t>(start + k - 1);
      fits = columnLetters[position].find(c) != std::string::npos;
      if (!fits) break;
      matchText += c;
      if (autoSearchActive == 0) writeProgressLine(matchText, start);
    }
    if (fits) {
      reportWordFound(start);
      return;
    }
  }
  reportWordNotFound();
}

// The letters that passed at this start position, then " s / length " from the next print zone.
void Program::writeProgressLine(const std::string& matchText, int start) {
  console_.moveCursor(kStatusRow, kProgressColumn);
  console_.printToZone(matchText);
  console_.printNumberInline(start);
  console_.printInline("/");
  console_.printNumberLine(numberLength);
}

void Program::reportWordNotFound() {
  clearStatusRow();
  console_.moveCursor(kStatusRow, kReportColumn);
  if (autoSearchActive == 0) {
    console_.printInline("La parola ");
    console_.printInline(kQuote);
    console_.printInline(entryText);
    console_.printInline(kQuote);
    console_.printLine(" non e' stata trovata.");
    waitKey();
    console_.moveCursor(kStatusRow, 1);
    console_.printLine(kBlankRow);
  } else {
    console_.printInline("Verifica automatica parola n. ");
    console_.printNumberInline(wordsRead);
    console_.printLine("...     ");
  }
  console_.setColours(10, 0);
}

// The report, then the word's letters repainted in the status colours in the keypad cells where
// they stand, until a key; then the keypad in its normal colours.
void Program::reportWordFound(int foundStart) {
  clearStatusRow();
  console_.moveCursor(kStatusRow, kReportColumn);
  console_.printInline("La parola ");
  console_.printInline(kQuote);
  console_.printInline(entryText);
  console_.printInline(kQuote);
  console_.printLine(" e' stata trovata!!!");
  for (std::size_t k = 0; k < entryText.size(); ++k) {
    const int position = foundStart + static_cast<int>(k);
    const std::size_t place = columnLetters[static_cast<std::size_t>(position)].find(entryText[k]);
    console_.moveCursor(kDigitRow + 1 + static_cast<int>(place), kColumnBeforeKeypad + position);
    console_.printLine(entryText.substr(k, 1));
  }
  waitKey();
  console_.moveCursor(kStatusRow, 1);
  console_.printLine(kBlankRow);
  console_.setColours(10, 0);
  drawKeypad();
}

}  // namespace digilex::core
