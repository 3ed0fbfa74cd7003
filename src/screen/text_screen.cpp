/*
 * Keeps the character grid and its cursor, and applies the console's print rules to them. Printed
 * items pass through the fit rule, then a writer that wraps at the right edge, and line ends
 * decide when the upper rows scroll. Operations given values outside their range raise the fatal
 * error carrying their own number. Changes to the picture advance a counter through which a reader
 * can notice them. Numbers are formatted separately into a caller's buffer and printed as single
 * items.
 */
#include "screen/text_screen.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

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
constexpr int kGraphicsRows = 30;       // 640 x 480 with 8 x 16 characters
constexpr int kGraphicsRowsLarge = 60;  // and with 8 x 8 characters
constexpr int kGraphicsMode = 12;

}  // namespace

TextScreen::TextScreen() {
  resizeGrid(kTextRows25);
}

// Leaves the cursor and the counter alone, so both mode changes follow it with clearScreen(),
// which puts the cursor back inside the new grid and repaints it in the colours in force.
void TextScreen::resizeGrid(int rows) {
  rows_ = rows;
  rowsInUse_.reset();
  chars_.assign(static_cast<std::size_t>(rows_) * kColumns, ' ');
  colours_.assign(chars_.size(), colourPair(7, 0));
}

Cell TextScreen::cell(int row, int column) const {
  if (row < 1 || row > rows_ || column < 1 || column > kColumns) {
    throw illegalFunctionCall(kCellRead);
  }
  const std::size_t at = offset(row, column);
  return Cell{chars_[at], static_cast<std::uint8_t>(colours_[at]),
              static_cast<std::uint8_t>(colours_[at] >> 8)};
}

std::string TextScreen::rowText(int row) const {
  std::string text;
  text.reserve(kColumns);
  for (int column = 1; column <= kColumns; ++column)
    text.push_back(static_cast<char>(cell(row, column).ch));
  return text;
}

void TextScreen::setRowsInUse(RowSpan rows) {
  if (rows.first < 1 || rows.last > rows_ || rows.first > rows.last) {
    throw std::out_of_range("rows in use outside the grid");
  }
  rowsInUse_ = rows;
  // No cell changes here, but the counter must move for a reader comparing generations to notice
  // the new span.
  touch();
}

void TextScreen::clearScreen() {
  std::fill(chars_.begin(), chars_.end(), ' ');
  std::fill(colours_.begin(), colours_.end(), colourPair(fg_, bg_));
  row_ = 1;
  column_ = 1;
  touch();
}

// The text screen has 25 or 43 rows; the graphics mode keeps its 30 or 60 rows of characters
// and goes back to text for any other size.
void TextScreen::setScreenSize(int columns, int rows) {
  // 30 and 60 rows are accepted only while graphics mode is already on; from text mode they raise
  // the error.
  const bool graphicsSize = graphicsMode_ && (rows == kGraphicsRows || rows == kGraphicsRowsLarge);
  if (columns != kColumns || (rows != kTextRows25 && rows != kTextRows43 && !graphicsSize)) {
    throw illegalFunctionCall(kSetScreenSize);
  }
  // Asking for the current size keeps the picture, the cursor and the rows in use.
  if (rows == rows_) return;
  graphicsMode_ = graphicsSize;
  resizeGrid(rows);
  clearScreen();
}

void TextScreen::setVideoMode(int mode, int colourSwitch) {
  if (mode != kGraphicsMode || colourSwitch != 0) throw illegalFunctionCall(kSetVideoMode);
  graphicsMode_ = true;
  resizeGrid(kGraphicsRows);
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
  // After 5 characters this gives 9 blanks, so the next item starts in column 15. Text ending
  // exactly on a zone boundary gets a whole zone of 14 blanks.
  const int blanks = kZoneWidth - after % kZoneWidth;
  // The next zone must fit whole. After 55 characters one blank leads to column 57, with 24
  // columns left; after 56 the next zone would have only 10, so the row ends instead.
  if (kColumns - after < blanks + kZoneWidth) {
    lineEnd();
    return;
  }
  static constexpr char kBlanks[kZoneWidth] = {' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                               ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  writeChars(std::string_view(kBlanks, static_cast<std::size_t>(blanks)));
}

void TextScreen::printNumberInline(long long value) {
  char text[kNumberTextSize];
  printItem(std::string_view(text, formatNumberInto(text, value)));
}

void TextScreen::printNumberLine(long long value) {
  printNumberInline(value);
  lineEnd();
}

void TextScreen::printField(std::string_view text) {
  char field[kFieldWidth];
  std::memset(field, ' ', sizeof field);
  // Shorter text is padded with blanks to 19 characters; longer text is cut there.
  std::memcpy(field, text.data(), std::min<std::size_t>(text.size(), kFieldWidth));
  printItem(std::string_view(field, kFieldWidth));
  lineEnd();
}

// The last row is outside the scroll window: the cursor gets there only through moveCursor(), and
// a line end from it goes back to the row above after scrolling. With 25 rows, a line end on row
// 24 scrolls rows 1 to 24 and stays on row 24.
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
  // Zero when the cursor stands at 81, so any non-empty item then moves to the next row.
  const auto rest = static_cast<std::size_t>(kColumns - column_ + 1);
  if (text.size() > rest && column_ != 1) lineEnd();
  writeChars(text);
}

void TextScreen::writeChars(std::string_view text) {
  if (text.empty()) return;
  while (!text.empty()) {
    // The wrap waits for the next character. A full 80-character line followed by a line end
    // therefore advances one row, not two.
    if (column_ > kColumns) lineEnd();
    const auto room = static_cast<std::size_t>(kColumns - column_ + 1);
    const std::size_t count = std::min(room, text.size());
    const std::size_t at = offset(row_, column_);
    std::memcpy(&chars_[at], text.data(), count);
    std::fill_n(&colours_[at], count, colourPair(fg_, bg_));
    column_ += static_cast<int>(count);
    text.remove_prefix(count);
  }
  touch();
}

// Rows 1 to rows - 1 move up by one; the freed row takes blanks in the colours in force.
void TextScreen::scrollWindow() {
  const int windowRows = rows_ - 1;
  // With 25 rows this is 23 x 80 = 1840 cells, also the offset of the freed row 24. Source and
  // target overlap, hence memmove.
  const std::size_t moved = static_cast<std::size_t>(windowRows - 1) * kColumns;
  std::memmove(&chars_[0], &chars_[kColumns], moved);
  std::memmove(&colours_[0], &colours_[kColumns], moved * sizeof colours_[0]);
  std::fill_n(&chars_[moved], kColumns, ' ');
  std::fill_n(&colours_[moved], kColumns, colourPair(fg_, bg_));
  touch();
}

std::string formatNumber(long long value) {
  char text[kNumberTextSize];
  return std::string(text, formatNumberInto(text, value));
}

std::size_t formatNumberInto(char* text, long long value) {
  const bool negative = value < 0;
  // Negating as unsigned keeps the most negative value well defined, where a signed negation would
  // overflow.
  const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                                : static_cast<unsigned long long>(value);
  char* out = text;
  *out++ = negative ? '-' : ' ';
  if (magnitude < 10'000'000ULL) {
    out = std::to_chars(out, text + kNumberTextSize, magnitude).ptr;
  } else {
    char digits[24];
    const char* digitsEnd = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    // 12345678 has 8 digits, so the exponent is 7; its first seven give 1234567 and the 8th rounds
    // that up to 1234568, printed as "1.234568E+07".
    int exponent = static_cast<int>(digitsEnd - digits) - 1;
    unsigned long long mantissa = 0;  // 7 significant digits, the 8th rounded half up
    for (int i = 0; i < 7; ++i) mantissa = mantissa * 10 + static_cast<unsigned>(digits[i] - '0');
    // The 8th digit exists, since this branch starts at 10 000 000.
    if (digits[7] >= '5') ++mantissa;
    // Rounding can carry into an eighth digit: 99999995 becomes 10000000, which is brought back to
    // 1000000 with the exponent raised to 8, printing "1E+08".
    if (mantissa == 10'000'000ULL) {
      mantissa = 1'000'000ULL;
      ++exponent;
    }
    char m[8] = {};
    // Trailing zeros are dropped next, and the point too when one digit remains: 20000000 prints
    // as "2E+07".
    char* mEnd = std::to_chars(m, m + sizeof m, mantissa).ptr;
    while (mEnd - m > 1 && mEnd[-1] == '0') --mEnd;
    *out++ = m[0];
    if (mEnd - m > 1) {
      *out++ = '.';
      out = std::copy(m + 1, mEnd, out);
    }
    *out++ = 'E';
    *out++ = '+';
    // The exponent takes at least two digits.
    if (exponent < 10) *out++ = '0';
    out = std::to_chars(out, text + kNumberTextSize, exponent).ptr;
  }
  *out++ = ' ';
  return static_cast<std::size_t>(out - text);
}

}  // namespace digilex::screen
