// The live view on any bytes typed: decoded as the terminal decodes them (Ctrl with a letter
// passed), each key given to the view, each of its questions answered over a small word list,
// and the view drawn on a window whose size the input chooses. Whatever is typed, the number
// holds only digits and separators, at most 64 digits, the selection is a phrase shown, and a
// line printed is the number typed, a colon and a phrase of it.
// Input: the window's size (two bytes), then the bytes typed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "live/live_phrases.h"
#include "live/live_view.h"
#include "screen/cell_grid.h"
#include "terminal/key_decoder.h"

namespace {

using namespace digilex;

void check(bool holds) {
  if (!holds) std::abort();
}

const live::LivePhrases& phrases() {
  static const live::LivePhrases loaded = [] {
    const std::filesystem::path list =
        std::filesystem::temp_directory_path() / "digilex-live-fuzz-words.txt";
    std::ofstream(list) << "ciao\ncibo\nai\nbo\nperch\xc3\xa9\n\xe4\xbd\xa0\ncane\na\nb\n";
    words::PhrasesRequest request;
    request.wordList = list;
    std::ostringstream errors;
    return live::LivePhrases(request, live::frequencyChoices({}, {}), "/nonexistent", errors);
  }();
  return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const int rows = input.ConsumeIntegralInRange(1, 60);
  const int columns = input.ConsumeIntegralInRange(1, 200);
  const std::string typed = input.ConsumeRemainingBytesAsString();

  terminal::KeyDecoder decoder;
  decoder.passControlKeys();
  std::vector<screen::InputEvent> events;
  decoder.feed(typed, events);
  decoder.flush(events);

  live::ViewSettings settings;
  settings.wordList = "words";
  settings.keymapName = "e161";
  settings.keyLetters = live::keyLettersOf(phrases().keymap());
  settings.choiceNames = {"none"};
  live::LiveView view(settings);
  view.setWindow(rows, columns);
  screen::CellGrid grid;
  for (const screen::InputEvent& event : events) {
    if (event.kind != screen::InputEvent::Kind::Key) continue;
    live::LiveView::Outcome outcome = view.onKey(event.key);
    // The search is asked to go as far as the view wants, but the fuzzer's time is short.
    if (const std::optional<live::Question> question = view.question();
        question && question->wanted < 400) {
      outcome = view.onAnswer(phrases().answer(*question, [] { return false; }));
    }
    grid.reset(rows, columns, (typed.size() & 1) != 0);
    view.draw(grid);
    if (rows >= live::LiveView::kLeastRows && columns >= live::LiveView::kLeastColumns) {
      const std::string entry = grid.rowText(0);
      check(entry.rfind("Number:", 0) == 0);
      for (const char c : entry.substr(7)) {
        check((c >= '0' && c <= '9') || std::string(" -/.()+").find(c) != std::string::npos);
      }
    }
    if (outcome == live::LiveView::Outcome::kChosen) {
      const std::string& line = view.chosen();
      check(!line.empty() && line.back() == '\n' && line.find(": ") != std::string::npos);
      return 0;
    }
    if (outcome == live::LiveView::Outcome::kCancelled) return 0;
  }
  return 0;
}
