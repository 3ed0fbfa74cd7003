// Word to number: routines of the program (class Program, namespace digilex::core) that live with
// the word tools; they work on the program's shared state like those of core/.

#include "core/program.h"
#include "core/program_colours.h"
#include "core/screen_layout.h"

namespace digilex::core {

// Spells the word of the entry on the keypad (each character becomes the first key that
// carries it, so "_" is 0), asks whether to take the digits as the number, and takes them on
// "S". Any other key refuses, silently.
void Program::wordToNumber() {
  std::string wordDigits;
  for (const char c : entryText) {
    lastKey = std::string(1, c);
    for (std::size_t digit = 0; digit < keyLetters.size(); ++digit) {
      if (keyLetters[digit].find(c) != std::string::npos) {
        wordDigits += static_cast<char>('0' + digit);
        break;
      }
    }
  }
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
