#include "screen/text_screen.h"

#include <algorithm>
#include <cstring>

#include "screen/fatal_error.h"

namespace digilex::screen {

namespace {

// Operation numbers, shown as the offset of the place in the fatal error report.
enum Operation : std::uint16_t {
  kSetScreenSize = 0x0010,
  kSetVideoMode = 0x0011,
  kSetColours = 0x0012,
  kMoveCursor = 0x0013,
  kCellRead = 0x0014,
};

constexpr int kTextRows25 = 25;
constexpr int kTextRows43 = 43;
constexpr int kGraphicsRows = 30;  // 640 x 480 with 8 x 16 characters
constexpr int kGraphicsMode = 12;

}  // namespace

TextScreen::TextScreen() : cells_(static_cast<std::size_t>(kTextRows25) * kColumns) {}

const Cell& TextScreen::cell(int row, int column) const {
  if (row < 1 || row > rows_ || column < 1 || column > kColumns) {
    throw illegalFunctionCall(kCellRead);
  }
  return cells_[static_cast<std::size_t>(row - 1) * kColumns +
                static_cast<std::size_t>(column - 1)];
}

std::string TextScreen::rowText(int row) const {
  std::string text;
  text.reserve(kColumns);
  for (int column = 1; column <= kColumns; ++column)
    text.push_back(static_cast<char>(cell(row, column).ch));
  return text;
}

void TextScreen::clearScreen() {
  std::fill(cells_.begin(), cells_.end(), Cell{' ', fg_, bg_});
  row_ = 1;
  column_ = 1;
  touch();
}

void TextScreen::setScreenSize(int columns, int rows) {
  if (columns != kColumns || (rows != kTextRows25 && rows != kTextRows43)) {
    throw illegalFunctionCall(kSetScreenSize);
  }
  if (rows == rows_ && !graphicsMode_) return;
  graphicsMode_ = false;
  rows_ = rows;
  cells_.assign(static_cast<std::size_t>(rows_) * kColumns, Cell{});
  clearScreen();
}

void TextScreen::setVideoMode(int mode, int colourSwitch) {
  if (mode != kGraphicsMode || colourSwitch != 0) throw illegalFunctionCall(kSetVideoMode);
  graphicsMode_ = true;
  rows_ = kGraphicsRows;
  cells_.assign(static_cast<std::size_t>(rows_) * kColumns, Cell{});
  clearScreen();
}

void TextScreen::setColours(int foreground) {
  if (foreground < 0 || foreground > 31) throw illegalFunctionCall(kSetColours);
  fg_ = static_cast<std::uint8_t>(foreground);
}

void TextScreen::setColours(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    throw illegalFunctionCall(kSetColours);
  }
  fg_ = static_cast<std::uint8_t>(foreground);
  bg_ = static_cast<std::uint8_t>(background);
}

void TextScreen::moveCursor(int row, int column) {
  if (row < 1 || row > rows_ || column < 1 || column > kColumns) {
    throw illegalFunctionCall(kMoveCursor);
  }
  row_ = row;
  column_ = column;
}

void TextScreen::printInline(std::string_view text) {
  printItem(text);
}

void TextScreen::printLine(std::string_view text) {
  printItem(text);
  lineEnd();
}

void TextScreen::printToZone(std::string_view text) {
  printItem(text);
  const int after = column_ - 1;  // 0-based column after the text
  const int blanks = kZoneWidth - after % kZoneWidth;
  if (kColumns - after < blanks + kZoneWidth) {
    lineEnd();
    return;
  }
  static constexpr char kBlanks[kZoneWidth] = {' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                               ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  writeChars(std::string_view(kBlanks, static_cast<std::size_t>(blanks)));
}

void TextScreen::printNumberInline(long long value) {
  printItem(formatNumber(value));
}

void TextScreen::printNumberLine(long long value) {
  printItem(formatNumber(value));
  lineEnd();
}

void TextScreen::printField(std::string_view text) {
  char field[kFieldWidth];
  std::memset(field, ' ', sizeof field);
  std::memcpy(field, text.data(), std::min<std::size_t>(text.size(), kFieldWidth));
  printItem(std::string_view(field, kFieldWidth));
  lineEnd();
}

void TextScreen::lineEnd() {
  column_ = 1;
  if (row_ == rows_ - 1) {
    scrollWindow();
  } else if (row_ == rows_) {
    row_ = rows_ - 1;
    scrollWindow();
  } else {
    ++row_;
  }
}

// The fit rule: an item that does not fit in the rest of the row starts on the next one, unless
// it already starts in column 1 (then it wraps).
void TextScreen::printItem(std::string_view text) {
  const auto rest = static_cast<std::size_t>(kColumns - column_ + 1);
  if (text.size() > rest && column_ != 1) lineEnd();
  writeChars(text);
}

void TextScreen::writeChars(std::string_view text) {
  if (text.empty()) return;
  while (!text.empty()) {
    if (column_ > kColumns) lineEnd();
    const auto room = static_cast<std::size_t>(kColumns - column_ + 1);
    const std::size_t count = std::min(room, text.size());
    Cell* out = rowCells(row_) + (column_ - 1);
    for (std::size_t i = 0; i < count; ++i) {
      out[i] = Cell{static_cast<std::uint8_t>(text[i]), fg_, bg_};
    }
    column_ += static_cast<int>(count);
    text.remove_prefix(count);
  }
  touch();
}

// Rows 1 to rows - 1 move up by one; the freed row takes blanks in the colours in force.
void TextScreen::scrollWindow() {
  const int windowRows = rows_ - 1;
  std::memmove(rowCells(1), rowCells(2),
               sizeof(Cell) * kColumns * static_cast<std::size_t>(windowRows - 1));
  std::fill_n(rowCells(windowRows), kColumns, Cell{' ', fg_, bg_});
  touch();
}

std::string formatNumber(long long value) {
  const bool negative = value < 0;
  unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                          : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(magnitude);
  std::string text(1, negative ? '-' : ' ');
  if (magnitude < 10'000'000ULL) {
    text += digits;
  } else {
    int exponent = static_cast<int>(digits.size()) - 1;
    unsigned long long mantissa = std::stoull(digits.substr(0, 7));
    if (digits[7] >= '5') ++mantissa;
    if (mantissa == 10'000'000ULL) {
      mantissa = 1'000'000ULL;
      ++exponent;
    }
    std::string m = std::to_string(mantissa);
    while (m.size() > 1 && m.back() == '0') m.pop_back();
    text += m.substr(0, 1);
    if (m.size() > 1) text += "." + m.substr(1);
    text += "E+";
    if (exponent < 10) text += '0';
    text += std::to_string(exponent);
  }
  text += ' ';
  return text;
}

}  // namespace digilex::screen
