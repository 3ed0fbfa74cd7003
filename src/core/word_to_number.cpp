// Word to number: routines of the program (class Program) on its shared state; the spelling
// itself is the word engine's.

#include "core/program.h"
#include "core/program_colours.h"
#include "core/screen_layout.h"
#include "words_file/keypad_letters.h"

namespace digilex::core {

// Spells the word of the entry on the keypad (each character becomes the first key that
// carries it, so "_" is 0), asks whether to take the digits as the number, and takes them on
// "S". Any other key refuses, silently.
void Program::wordToNumber() {
  const std::string wordDigits = words::digitsOf(entryText);
  clearStatusRow();
  console_.moveCursor(kStatusRow, kReportColumn);
  console_.printInline("Il numero cercato e' ");
  console_.printInline(kQuote);
  console_.printInline(wordDigits);
  console_.printInline(kQuote);
  console_.printLine(". Lo imposto?");
  waitKey();
  blankStatusRow();
  console_.setColours(kTextColour, kScreenBackground);
  if (lastKey == "S") {
    numberText = wordDigits;
    clearLowerRows();
  }
}

}  // namespace digilex::core
