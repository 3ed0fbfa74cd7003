#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "live/entry_line.h"
#include "live/live_phrases.h"
#include "phrases/keymap.h"
#include "screen/cell_grid.h"

namespace digilex::live {

// What the status line says and the view starts from.
struct ViewSettings {
  std::string wordList;  // as the status line names it
  std::string keymapName;
  std::array<std::string, 10> keyLetters;  // the letters of each key, as the keypad shows them
  std::vector<std::string> choiceNames;    // of the frequency choices, the one in force first
  words::DigitRule rule = words::DigitRule::kAny;
  std::optional<std::size_t> maxDigits;
  std::string number;  // typed already when the view opens
};

// The letters of each key of `keymap` (those of A to Z; other letters are left out), in small
// letters.
std::array<std::string, 10> keyLettersOf(const words::Keymap& keymap);

// The live view of the phrases as a number is typed: its state, what each key does to it, the
// questions it has for the search, and its picture on a grid of the window's size. It knows no
// terminal and no thread: the session feeds it keys and answers.
//
// The grid's rows, from the top: the entry line; the letters of each digit's key under it (four
// rows); the count of the number's phrases (or a message); the best phrases, as many as the
// window holds, the selected one marked with ">", each with its score and a bar; the status line
// with the options in force and the keys. A window smaller than 40 x 10 asks to be enlarged.
class LiveView {
 public:
  static constexpr int kLeastColumns = 40;
  static constexpr int kLeastRows = 10;
  static constexpr int kFirstPhraseRow = 6;

  enum class Outcome {
    kGoOn,
    kChosen,     // Enter on a phrase: chosen() is the line to print
    kCancelled,  // ESC
  };

  explicit LiveView(ViewSettings settings);

  // The window's size: how many phrases a page holds.
  void setWindow(int rows, int columns);
  // A key in PC form (one character, or character 0 and the scan code of an extended key).
  Outcome onKey(const std::string& key);
  // An answer of the search; Enter pressed while the search ran takes effect with it.
  Outcome onAnswer(Answer answer);
  // The question to ask now, when it differs from the one asked last.
  std::optional<Question> question();
  // Whether the phrases shown are those of the number as it is now.
  bool answered() const;

  // Draws the view on `grid`, which has the window's size.
  void draw(screen::CellGrid& grid) const;

  // The line Enter printed, as the batch prints it ("2426: ciao\n").
  const std::string& chosen() const { return chosen_; }

 private:
  Question current() const;
  bool answers(const Answer& answer) const;
  std::size_t selected() const;
  int pageRows() const { return std::max(rows_ - kFirstPhraseRow - 1, 1); }
  void moveSelection(long by);
  void follow();
  Outcome enter();
  void numberChanged();
  void typeText(std::string_view text);

  void drawEntry(screen::CellGrid& grid) const;
  void drawCount(screen::CellGrid& grid) const;
  void drawPhrases(screen::CellGrid& grid) const;
  void drawStatus(screen::CellGrid& grid) const;

  ViewSettings settings_;
  EntryLine entry_;
  int rows_ = kLeastRows;
  int columns_ = kLeastColumns;
  words::DigitRule rule_;
  std::size_t choice_ = 0;
  std::size_t wanted_ = 0;     // how many phrases the search is asked for
  std::size_t selection_ = 0;  // as moved; shown within the phrases there are
  std::size_t top_ = 0;        // the first phrase on the screen
  std::optional<Answer> answer_;
  std::optional<Question> asked_;
  bool enterWaits_ = false;
  std::string message_;  // for one key: what became of it
  std::string chosen_;
};

}  // namespace digilex::live
