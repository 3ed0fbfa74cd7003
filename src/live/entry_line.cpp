/*
 * Turns typed characters into pieces of ASCII text and edits one line with them at a cursor.
 * Typing maps a character to itself, to its digits or to nothing, then inserts the piece if the
 * length and digit limits both allow it. The other edits rely on one byte per character and on the
 * cursor staying between 0 and the line's size.
 */
#include "live/entry_line.h"

#include <algorithm>
#include <optional>

#include "phrases/digit_index.h"
#include "text/code_page_437.h"
#include "words_file/keypad_letters.h"
#include "words_file/words_list_conversion.h"

namespace digilex::live {

namespace {

bool isSeparator(char c) {
  return c == ' ' || c == '-' || c == '/' || c == '.' || c == '(' || c == ')' || c == '+';
}

// What a character typed puts in the line: itself, its digits, or nothing.
std::string entered(char c) {
  if ((c >= '0' && c <= '9') || isSeparator(c)) return std::string(1, c);
  if (c == '\t') return " ";
  // Compared as unsigned char, since a plain char may be signed and codes from 0x80 up would then
  // count as below it.
  if (static_cast<unsigned char>(c) < 0x80) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      // Clearing bit 0x20 gives the capital: 'a' (0x61) becomes 'A' (0x41).
      return words::digitsOf(std::string(1, static_cast<char>(c & ~0x20)));
    }
    return {};
  }
  std::string utf8;
  text::appendCodePage437AsUtf8(utf8, std::string_view(&c, 1));
  const std::optional<std::string> form = words::toWordsFileWord(utf8);
  return form ? words::digitsOf(*form) : std::string();
}

}  // namespace

EntryLine::Typed EntryLine::type(std::string_view typed) {
  Typed outcome = Typed::kTaken;
  std::size_t digitCount = digits().size();
  for (const char c : typed) {
    const std::string piece = entered(c);
    if (piece.empty()) {
      if (outcome == Typed::kTaken) outcome = Typed::kNotTaken;
      continue;
    }
    const std::size_t pieceDigits = static_cast<std::size_t>(
        std::count_if(piece.begin(), piece.end(), [](char d) { return d >= '0' && d <= '9'; }));
    // A piece goes in whole or not at all; pieces already inserted stay, and kTooLong replaces an
    // earlier kNotTaken.
    if (text_.size() + piece.size() > kMaxLength ||
        digitCount + pieceDigits > words::kMaxPhraseDigits) {
      outcome = Typed::kTooLong;
      break;
    }
    text_.insert(cursor_, piece);
    cursor_ += piece.size();
    digitCount += pieceDigits;
  }
  return outcome;
}

void EntryLine::backspace() {
  if (cursor_ == 0) return;
  text_.erase(--cursor_, 1);
}

void EntryLine::erase() {
  if (cursor_ < text_.size()) text_.erase(cursor_, 1);
}

void EntryLine::eraseToStart() {
  text_.erase(0, cursor_);
  cursor_ = 0;
}

void EntryLine::left() {
  if (cursor_ > 0) --cursor_;
}

void EntryLine::right() {
  if (cursor_ < text_.size()) ++cursor_;
}

std::string EntryLine::digits() const {
  std::string digits;
  for (const char c : text_) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

}  // namespace digilex::live
