#pragma once

#include <filesystem>
#include <optional>

#include "core/program_state.h"
#include "screen/console.h"
#include "words/word_match.h"

namespace digilex::words {
class WordsFileError;
}  // namespace digilex::words

namespace digilex::core {

// The whole program: start-up, the keypad, the command loop and the word operations, all
// working on one shared state through one console.
class Program : private ProgramState {
 public:
  // `driveC` is the host folder that stands for drive C: (the user's home directory).
  Program(screen::Console& console, std::filesystem::path driveC);

  // Runs from start-up to the end and gives the exit status: 0 after ESC, the error's code
  // after the fatal error report, 130 after the break report.
  int run();

  const ProgramState& state() const { return *this; }

 private:
  // start-up and the shared helpers
  void startUp();
  void waitKey();
  void clearStatusRow();
  void blankStatusRow();
  void enterNumber();

  // the keypad
  void drawKeypad();
  void clearLowerRows();
  void clearStaleColumns();

  // the command loop
  enum class AfterCommand { WaitPoint, LoopTop, EndProgram };
  void runCommandLoop();
  AfterCommand dispatchKey();
  void deriveColumns();
  void rotateSelected(bool up);
  void moveSelection(bool right);

  // the word tools
  void enterText();
  void wordToNumber();
  void checkWord();
  void checkWordOfTheWordsFile();
  void writeProgressLine(const std::string& matchText, int start);
  void reportWordNotFound();
  void reportWordFound(int foundStart);
  void searchWordsFile();
  void reportWordsFileError(const words::WordsFileError& error);

  screen::Console& console_;
  std::filesystem::path driveC_;
  std::optional<words::WordMatcher> quickMatcher_;  // built for each search of the words file
};

}  // namespace digilex::core
