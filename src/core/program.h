#pragma once

#include <filesystem>

#include "core/program_state.h"
#include "screen/console.h"

namespace digilex::words {
class WordMatcher;
class WordsFileError;
class WordsFileReader;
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
  void drawTypedNumber();
  void drawKeypadColumns(int columns);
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
  void checkWordOfTheWordsFile(const std::string& word);
  void writeProgressLine(const std::string& matchText, int start);
  void reportWordNotFound();
  void reportWordFound(const std::string& word, int foundStart);
  void searchWordsFile();
  void readWordsFile(words::WordsFileReader& reader);
  void writeCounter(long long word);
  void showCounter();
  void writeDueCounter();
  void reportWordsFileError(const words::WordsFileError& error);

  screen::Console& console_;
  std::filesystem::path driveC_;
  // The number's matcher while the words file is searched.
  const words::WordMatcher* quickMatcher_ = nullptr;
  // The counter message of the automatic search: the number of the last word checked when it
  // was not found (0 when it was found, or none has been checked), and the number the status row
  // shows (0: none).
  long long counterDue_ = 0;
  long long counterShown_ = 0;
};

}  // namespace digilex::core
