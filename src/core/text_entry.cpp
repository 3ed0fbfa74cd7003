// The text entry field: routines of the program (class Program) on its shared state.

#include "core/program.h"
#include "core/program_colours.h"
#include "core/screen_layout.h"
#include "screen/pc_keys.h"

namespace digilex::core {

namespace {
constexpr int kPromptColumn = 29;
constexpr int kFieldColumn = 39;
}  // namespace

// The entry field on the status row: "Inserire:" and a 19-cell field. Only the characters of
// `entryAllowed` are taken, at most `entryLimit` of them (a new one pushes the oldest out);
// Backspace removes the last; a blank counts as "_"; Enter and ESC both end the entry and keep
// what was typed.
void Program::enterText() {
  clearStatusRow();
  console_.setColours(kTextColour, kStatusBackground);
  entryText.clear();
  console_.moveCursor(kStatusRow, kPromptColumn);
  console_.printLine("Inserire:");
  for (;;) {
    console_.moveCursor(kStatusRow, kFieldColumn);
    console_.printField(entryText);
    waitKey();
    if (lastKey == screen::kEscapeKey || lastKey == screen::kEnterKey) break;
    if (lastKey == " ") lastKey.assign(1, '_');
    if (lastKey == screen::kBackspaceKey && !entryText.empty()) entryText.pop_back();
    if (entryAllowed.find(lastKey) != std::string::npos) {
      entryText += lastKey;
      const auto limit = static_cast<std::size_t>(entryLimit);
      if (entryText.size() > limit) entryText.erase(0, entryText.size() - limit);
    }
  }
  clearStatusRow();
  console_.setColours(kTextColour);
}

}  // namespace digilex::core
