#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "live/live_phrases.h"
#include "live/live_view.h"
#include "screen/cell_grid.h"
#include "screen/pc_keys.h"
#include "support/temporary_home.h"

namespace digilex::live {

// A word list of a few words whose phrases are easy to tell: 2426 is ciao, cibo, ai bo, ai 2 6,
// 2 4 bo and 2 4 2 6.
inline constexpr const char* kWords = "ciao\ncibo\nbio\nai\nbo\ncane\n\xc3\xa8\n";

// The keys of a script: each character of `text` a key.
inline std::vector<std::string> typed(std::string_view text) {
  std::vector<std::string> keys;
  for (const char c : text) keys.emplace_back(1, c);
  return keys;
}
inline std::string extended(char scanCode) {
  return screen::extendedKey(scanCode);
}
inline const std::string kDown = extended(screen::kDownScanCode);
inline const std::string kUp = extended(screen::kUpScanCode);
inline const std::string kLeft = extended(screen::kLeftScanCode);
inline const std::string kPageDown = extended(81);
inline const std::string kPageUp = extended(73);
inline const std::string kEnter = screen::kEnterKey;
inline const std::string kEscape = screen::kEscapeKey;
inline const std::string kBackspace = screen::kBackspaceKey;
inline std::string ctrl(char letter) {
  return std::string(1, static_cast<char>(letter & 0x1F));
}

// The phrases of a word list written to a home of its own, with frequency sources (paths of
// files written there from `frequencyFiles`, the first in force) or none.
class LiveFixture {
 public:
  explicit LiveFixture(std::string words = kWords, std::vector<std::string> frequencyFiles = {},
                       words::DigitRule rule = words::DigitRule::kAny) {
    const std::filesystem::path list = home_.path() / "words.txt";
    std::ofstream(list, std::ios::binary) << words;
    request_.wordList = list;
    request_.digits = rule;
    std::vector<std::string> given;
    for (std::size_t i = 0; i < frequencyFiles.size(); ++i) {
      const std::filesystem::path file = home_.path() / ("counts" + std::to_string(i) + ".txt");
      std::ofstream(file, std::ios::binary) << frequencyFiles[i];
      given.push_back(file.string());
    }
    std::ostringstream errors;
    phrases_.emplace(request_, frequencyChoices(given, given), home_.path(), errors);
    settings_.wordList = "words.txt";
    settings_.keymapName = "e161";
    settings_.keyLetters = keyLettersOf(phrases_->keymap());
    for (const FrequencyChoice& choice : phrases_->choices()) {
      settings_.choiceNames.push_back(choice.name);
    }
    settings_.rule = rule;
  }

  const LivePhrases& phrases() const { return *phrases_; }
  const ViewSettings& settings() const { return settings_; }
  const words::PhrasesRequest& request() const { return request_; }
  const std::filesystem::path& home() const { return home_.path(); }

 private:
  testing_support::TemporaryHome home_;
  words::PhrasesRequest request_;
  std::optional<LivePhrases> phrases_;
  ViewSettings settings_;
};

// A view driven by a script of keys in a window of its own size, each question answered at
// once (as the search would, with nothing typed in between) unless `answering` is off.
class ScriptedView {
 public:
  ScriptedView(const LiveFixture& fixture, int rows = 14, int columns = 60, std::string number = "")
      : fixture_(fixture), view_(settingsWith(fixture.settings(), std::move(number))) {
    resize(rows, columns);
  }

  void resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    view_.setWindow(rows, columns);
    settle();
  }
  // Answers the questions asked: all but the last asked go unanswered, as a search cancelled.
  void settle() {
    if (!answering_) return;
    while (const std::optional<Question> question = view_.question()) {
      last_ = view_.onAnswer(fixture_.phrases().answer(*question, [] { return false; }));
    }
  }
  void answering(bool on) {
    answering_ = on;
    settle();
  }

  // Presses the keys in turn; gives the outcome of the first that ends the view, or kGoOn.
  LiveView::Outcome press(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
      const LiveView::Outcome outcome = view_.onKey(key);
      if (outcome != LiveView::Outcome::kGoOn) return outcome;
      last_ = LiveView::Outcome::kGoOn;
      settle();
      if (last_ != LiveView::Outcome::kGoOn) return last_;
    }
    return LiveView::Outcome::kGoOn;
  }
  LiveView::Outcome press(const std::string& key) { return press(std::vector<std::string>{key}); }
  LiveView::Outcome type(std::string_view text) { return press(typed(text)); }

  screen::CellGrid grid() const {
    screen::CellGrid grid(rows_, columns_);
    view_.draw(grid);
    return grid;
  }
  std::vector<std::string> rows() const {
    const screen::CellGrid drawn = grid();
    std::vector<std::string> rows;
    for (int row = 0; row < drawn.rows(); ++row) rows.push_back(drawn.rowText(row));
    return rows;
  }
  std::string row(int number) const { return rows()[static_cast<std::size_t>(number)]; }
  // The phrase rows' texts, the marker and the score column dropped: "ciao", "cibo", ...
  std::vector<std::string> phrases() const {
    std::vector<std::string> shown;
    const std::vector<std::string> all = rows();
    for (std::size_t row = LiveView::kFirstPhraseRow; row + 1 < all.size(); ++row) {
      const std::string& text = all[row];
      if (text.size() < 2) break;
      const std::size_t end = text.find("  ", 2);
      shown.push_back(text.substr(2, end == std::string::npos ? end : end - 2));
    }
    return shown;
  }
  std::string selected() const {
    for (const std::string& text : rows()) {
      if (text.rfind("> ", 0) == 0) return text.substr(2, text.find("  ", 2) - 2);
    }
    return {};
  }
  LiveView& view() { return view_; }
  std::string all() const {
    std::string text;
    for (const std::string& row : rows()) text += row + "\n";
    return text;
  }

 private:
  static ViewSettings settingsWith(ViewSettings settings, std::string number) {
    settings.number = std::move(number);
    return settings;
  }

  const LiveFixture& fixture_;
  LiveView view_;
  int rows_ = 0;
  int columns_ = 0;
  bool answering_ = true;
  LiveView::Outcome last_ = LiveView::Outcome::kGoOn;
};

}  // namespace digilex::live
