#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace digilex::live {

// The line a number is typed on: digits and the separators the batch takes (blanks and
// - / . ( ) +), a cursor in it, and letters typed turned into their digits as --number spells
// them (so that typing "ciao" enters 2426). At most kMaxDigits digits and kMaxLength characters.
class EntryLine {
 public:
  static constexpr std::size_t kMaxLength = 160;

  // What became of a text typed.
  enum class Typed {
    kTaken,     // all of it is in the line
    kTooLong,   // the line was full: what did not fit was left out
    kNotTaken,  // a character that is no digit, separator or letter was left out
  };

  // Types `text` (a key's character, or a whole number pasted) at the cursor. Each letter A to
  // Z in either case becomes its digit; each other character is a PC key's code page 437 code,
  // taken as --number takes it (é is 3) or left out.
  Typed type(std::string_view text);
  void backspace();     // the character before the cursor
  void erase();         // the character at the cursor
  void eraseToStart();  // Ctrl+U: everything before the cursor
  void left();
  void right();
  void home() { cursor_ = 0; }
  void end() { cursor_ = text_.size(); }

  // The line as typed, as the batch prints the number ("347 7682 2426").
  const std::string& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }
  // Its digits alone.
  std::string digits() const;

 private:
  std::string text_;  // ASCII only
  std::size_t cursor_ = 0;
};

}  // namespace digilex::live
