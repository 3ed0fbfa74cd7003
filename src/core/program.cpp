#include "core/program.h"

#include <utility>

#include "core/program_colours.h"
#include "core/screen_layout.h"
#include "screen/fatal_report.h"
#include "screen/header_banner.h"
#include "screen/pc_keys.h"
#include "screen/title_screen.h"

namespace digilex::core {

Program::Program(screen::Console& console, std::filesystem::path driveC)
    : console_(console), driveC_(std::move(driveC)) {}

int Program::run() {
  try {
    startUp();
    runCommandLoop();
    console_.endProgram();
    return 0;
  } catch (const screen::FatalError& error) {
    screen::writeFatalErrorReport(console_, error);
    return error.code();
  } catch (const screen::BreakRequested&) {
    screen::writeBreakReport(console_);
    return screen::kBreakExitStatus;
  }
}

void Program::startUp() {
  // A window too small for the title is asked for the main screen's rows at once, so that it is
  // enlarged only once.
  console_.setRowsToAskFor(kStatusRow);
  console_.clearScreen();
  screen::showTitle(console_);
  console_.setScreenSize(80, 25);
  console_.setRowsInUse({1, kStatusRow});  // rows 24 and 25 are not used
  keyUp = screen::extendedKey(screen::kUpScanCode);
  keyDown = screen::extendedKey(screen::kDownScanCode);
  keyLeft = screen::extendedKey(screen::kLeftScanCode);
  keyRight = screen::extendedKey(screen::kRightScanCode);
  baseDirectory = "c:\\digilex\\";
  for (std::size_t digit = 0; digit < kLetterTable.size(); ++digit) {
    keyLetters[digit] = kLetterTable[digit];
    keyLetterCount[digit] = static_cast<int>(keyLetters[digit].size());
  }
  console_.clearScreen();
  screen::drawBanner(console_);
  clearStatusRow();
  enterNumber();
}

// The one key reader: waits for a key and keeps it upper-cased, both characters of an
// extended key included (so character 0 and "h" is the Up arrow too).
void Program::waitKey() {
  lastKey = console_.waitForKey();
  for (char& c : lastKey) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

void Program::clearStatusRow() {
  console_.setColours(kTextColour, kStatusBackground);
  blankStatusRow();
}

// Row 23 blank in the colours in force: the status bar when they are the status colours, and
// the cleared row when an operation leaves a message on it in other colours.
void Program::blankStatusRow() {
  console_.moveCursor(kStatusRow, 1);
  console_.printLine(kBlankRow);
}

// A new number through the entry field: at start-up and for "M".
void Program::enterNumber() {
  entryAllowed = kDigitChars;
  entryLimit = kMaxNumberLength;
  enterText();
  numberText = entryText;
  drawTypedNumber();
  console_.setColours(kTextColour, kScreenBackground);
  clearLowerRows();
}

}  // namespace digilex::core
