#include "terminal/key_decoder.h"

#include <curses.h>

#include <array>
#include <utility>

#include "screen/code_page_437.h"

namespace digilex::terminal {

namespace {

constexpr int kCtrlC = 3;
constexpr int kCtrlS = 19;
constexpr int kBackspace = 8;
constexpr int kDelete = 127;
constexpr int kEnter = 13;
constexpr int kEscape = 27;

// clang-format off
// Function keys of the terminal library and the PC scan codes of the same keys.
const std::array<std::pair<int, int>, 20> kScanCodes = {{
    {KEY_UP, 72},    {KEY_DOWN, 80},  {KEY_LEFT, 75},   {KEY_RIGHT, 77},
    {KEY_HOME, 71},  {KEY_END, 79},   {KEY_PPAGE, 73},  {KEY_NPAGE, 81},
    {KEY_IC, 82},    {KEY_DC, 83},    {KEY_B2, 76},     {KEY_BTAB, 15},
    {KEY_A1, 71},    {KEY_A3, 73},    {KEY_C1, 79},     {KEY_C3, 81},
    {KEY_F(11), 133}, {KEY_F(12), 134}, {KEY_F(23), 135}, {KEY_F(24), 136},  // F11, F12, Shift+F11, Shift+F12
}};
// clang-format on

constexpr int kF1 = 59;       // F1 to F10: 59 to 68
constexpr int kShiftF1 = 84;  // Shift+F1 to Shift+F10: 84 to 93
constexpr int kCtrlF1 = 94;   // Ctrl+F1 to Ctrl+F10: 94 to 103

std::string extended(int scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

}  // namespace

std::optional<int> pcScanCode(int libraryKeyCode) {
  for (const auto& [code, scan] : kScanCodes) {
    if (code == libraryKeyCode) return scan;
  }
  for (int n = 1; n <= 10; ++n) {
    if (libraryKeyCode == KEY_F(n)) return kF1 + n - 1;
    if (libraryKeyCode == KEY_F(12 + n)) return kShiftF1 + n - 1;
    if (libraryKeyCode == KEY_F(24 + n)) return kCtrlF1 + n - 1;
  }
  return std::nullopt;
}

std::optional<InputEvent> KeyDecoder::decode(const TerminalInput& input) {
  if (input.kind == TerminalInput::Kind::FunctionKey) {
    if (input.value == KEY_BACKSPACE) return InputEvent::keyEvent("\b");
    if (input.value == KEY_ENTER) return InputEvent::keyEvent("\r");
    if (const auto scan = pcScanCode(input.value)) return InputEvent::keyEvent(extended(*scan));
    return std::nullopt;
  }
  switch (input.value) {
    case kCtrlC:
      return InputEvent::breakEvent();
    case kCtrlS:
      return InputEvent::haltEvent();
    case kDelete:
    case kBackspace:
      return InputEvent::keyEvent("\b");
    case kEscape:
      return decodeEscape();
    case 0:
      return std::nullopt;  // Ctrl+Space: no PC character
    default:
      break;
  }
  if (const auto code = screen::codeOf(static_cast<char32_t>(input.value))) {
    return InputEvent::keyEvent(std::string(1, static_cast<char>(*code)));
  }
  return std::nullopt;
}

// An ESC with nothing right behind it is the ESC key. One with more behind it begins a
// sequence that the library did not know: CSI and SS3 sequences are read to their end, an ESC
// before a character (Alt with a key) takes that character; all of it is dropped.
std::optional<InputEvent> KeyDecoder::decodeEscape() {
  const std::optional<TerminalInput> following = next_();
  if (!following) return InputEvent::keyEvent(std::string(1, static_cast<char>(kEscape)));
  if (following->kind == TerminalInput::Kind::Character) {
    if (following->value == kEscape) {
      pushBack_(*following);  // two ESC keys in a row
      return InputEvent::keyEvent(std::string(1, static_cast<char>(kEscape)));
    }
    if (following->value == '[') {
      dropControlSequence();
    } else if (following->value == 'O') {
      next_();
    }
  }
  return std::nullopt;
}

// Parameters and intermediates (0x20-0x3F) up to the final character (0x40-0x7E).
void KeyDecoder::dropControlSequence() {
  while (const std::optional<TerminalInput> input = next_()) {
    if (input->kind != TerminalInput::Kind::Character) return;
    if (input->value >= 0x40 && input->value <= 0x7E) return;
    if (input->value < 0x20 || input->value > 0x3F) return;
  }
}

}  // namespace digilex::terminal
