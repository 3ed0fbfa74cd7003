#include <algorithm>

#include "core/program.h"
#include "core/program_colours.h"
#include "core/screen_layout.h"
#include "screen/pc_keys.h"

namespace digilex::core {

namespace {
const std::string kMarkUp = "\x18";
const std::string kMarkDown = "\x19";
const std::string kMarkRight = "\x10";
const std::string kMarkLeft = "\x11";
const std::string kMarkWipe = " ";
}  // namespace

void Program::deriveColumns() {
  numberLength = static_cast<int>(numberText.size());
  for (int i = 1; i <= numberLength; ++i) {
    const auto position = static_cast<std::size_t>(i);
    const auto digit = static_cast<std::size_t>(numberText[position - 1] - '0');
    columnDigit[position] = static_cast<int>(digit);
    columnLetters[position] = keyLetters[digit];
    columnLetterCount[position] = keyLetterCount[digit];
  }
  cursorColumn = 1;
  cursorMark = kMarkUp;
}

void Program::runCommandLoop() {
  for (;;) {
    // the loop top
    deriveColumns();
    clearStaleColumns();
    drawKeypad();
    // the wait point
    for (;;) {
      waitKey();
      const AfterCommand after = dispatchKey();
      if (after == AfterCommand::EndProgram) return;
      if (after == AfterCommand::LoopTop) break;
    }
  }
}

Program::AfterCommand Program::dispatchKey() {
  if (lastKey == keyUp) {
    rotateSelected(true);
  } else if (lastKey == keyDown) {
    rotateSelected(false);
  } else if (lastKey == keyLeft) {
    moveSelection(false);
  } else if (lastKey == keyRight) {
    moveSelection(true);
  } else if (lastKey == screen::kEscapeKey) {
    return AfterCommand::EndProgram;
  } else if (lastKey == "C") {
    entryAllowed = kWordChars;
    entryLimit = numberLength;  // no longer word can be spelled along the number
    enterText();
    checkWord();
  } else if (lastKey == "N") {
    entryAllowed = kWordChars;
    entryLimit = kMaxNumberLength;
    enterText();
    wordToNumber();
    drawTypedNumber();
    console_.setColours(kTextColour, kScreenBackground);
    clearLowerRows();
    return AfterCommand::LoopTop;
  } else if (lastKey == "M") {
    enterNumber();
    return AfterCommand::LoopTop;
  } else if (lastKey == "A") {
    searchWordsFile();
  }
  return AfterCommand::WaitPoint;
}

// Up moves the first letter of the selected column to its end, Down the last to the front. A
// column of one letter is not rotated and not drawn again, though the mark changes for the next
// drawing; a column without letters (the selection of an empty number) is treated the same.
void Program::rotateSelected(bool up) {
  std::string& letters = columnLetters[static_cast<std::size_t>(cursorColumn)];
  const std::size_t count = letters.size();
  drawKeypad();
  cursorMark = up ? kMarkUp : kMarkDown;
  // A selection outside the number (only an empty number has one) has nothing to rotate, even
  // where an earlier, longer number left its letters in the tables.
  const bool onTheNumber = cursorColumn >= 1 && cursorColumn <= numberLength;
  if (count <= 1 || !onTheNumber) return;
  if (up) {
    std::rotate(letters.begin(), letters.begin() + 1, letters.end());
  } else {
    std::rotate(letters.begin(), letters.end() - 1, letters.end());
  }
  drawKeypad();
}

// Left and Right wipe the mark, move the selection with wrap-around and draw the new mark.
void Program::moveSelection(bool right) {
  cursorMark = kMarkWipe;
  drawKeypad();
  if (right) {
    if (++cursorColumn > numberLength) cursorColumn = 1;
  } else {
    if (--cursorColumn < 1) cursorColumn = numberLength;
  }
  cursorMark = right ? kMarkRight : kMarkLeft;
  drawKeypad();
}

}  // namespace digilex::core
