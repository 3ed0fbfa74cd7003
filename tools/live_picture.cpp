// live_picture [OUTPUT]: the README's picture of the live view, as SVG (standard output without
// OUTPUT). It runs the view itself, its session and its search, on a window of 80 x 20 over the
// Italian list (with it_IT's frequencies when the model is installed): 347 7682 2426 typed, the
// second phrase selected; the picture is the last frame drawn before ESC.

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "frequencies/frequency_sources.h"
#include "live/live_phrases.h"
#include "live/live_session.h"
#include "live/live_view.h"
#include "screen/grid_backend.h"
#include "screen/pc_keys.h"
#include "screen_svg.h"

namespace {

using namespace digilex;

const std::filesystem::path kItalian = "/usr/share/dict/italian";

// A window that types the script at once, then waits for the search's answer and ends with
// ESC; it keeps the frames presented.
class ScriptedWindow final : public screen::GridBackend {
 public:
  explicit ScriptedWindow(std::vector<std::string> keys) : keys_(std::move(keys)) {}

  void readInput(std::optional<screen::Millis>, const std::atomic<bool>& wake,
                 std::vector<screen::InputEvent>& events) override {
    if (!typed_) {
      typed_ = true;
      for (const std::string& key : keys_) events.push_back(screen::InputEvent::keyEvent(key));
      return;
    }
    if (!answered_) {
      answered_ = true;
      std::unique_lock lock(mutex_);
      woken_.wait(lock, [&] { return wake.load(); });
      return;
    }
    events.push_back(screen::InputEvent::keyEvent(screen::kEscapeKey));
  }
  void wakeUp() override {
    const std::lock_guard lock(mutex_);
    woken_.notify_all();
  }
  int windowRows() override { return 20; }
  int windowColumns() override { return 80; }
  std::uint64_t windowChanges() override { return 0; }
  bool showsUtf8() override { return true; }
  void present(const screen::CellGrid& grid) override { last_ = grid; }

  const screen::CellGrid& last() const { return last_; }

 private:
  std::vector<std::string> keys_;
  bool typed_ = false;
  bool answered_ = false;
  screen::CellGrid last_;
  std::mutex mutex_;
  std::condition_variable woken_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: live_picture [OUTPUT]\n";
    return 2;
  }
  words::PhrasesRequest request;
  request.wordList = kItalian;
  std::vector<std::string> sources;
  for (const std::string& name : words::installedModelNames()) {
    if (name == "it_IT") sources.push_back(name);
  }
  std::ostringstream errors;
  const live::LivePhrases phrases(request, live::frequencyChoices(sources, sources), "/nonexistent",
                                  errors);
  live::ViewSettings settings;
  settings.wordList = kItalian.filename().string();
  settings.keymapName = request.keymap;
  settings.keyLetters = live::keyLettersOf(phrases.keymap());
  for (const live::FrequencyChoice& choice : phrases.choices()) {
    settings.choiceNames.push_back(choice.name);
  }
  live::LiveView view(settings);
  std::vector<std::string> keys;
  for (const char c : std::string("347 7682 2426")) keys.emplace_back(1, c);
  keys.push_back(screen::extendedKey(screen::kDownScanCode));
  ScriptedWindow window(keys);
  std::string chosen;
  live::runView(window, phrases, view, chosen);
  const std::string svg = tools::gridToSvg(window.last());
  return tools::writeSvg(svg, argc == 2 ? argv[1] : nullptr, "live_picture");
}
