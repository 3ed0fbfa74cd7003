#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace digilex::words {

// The form of one word of a UTF-8 list in the words file, in code page 437: letters in
// capitals; a vowel with a grave, acute, circumflex or tilde accent written as the capital vowel
// followed by an apostrophe, as such accents were typed (città: CITTA', perché: PERCHE'); any
// other letter as its capital in the code page (ü: Ü, ç: Ç, ñ: Ñ; ß: SS). Nothing when a
// character has no such form, or when the word could not stand as one item of the words file (a
// comma, a double quote or a control character in it).
std::optional<std::string> toWordsFileWord(std::string_view utf8Word);

// Turns the lines of a UTF-8 word list, one word a line, into the lines of a words file.
class WordListConverter {
 public:
  struct Counts {
    std::size_t written = 0;
    std::size_t skipped = 0;     // words with a character that has no form in the words file
    std::size_t duplicates = 0;  // words whose form was already written
  };

  // The words file's line, ending in CR LF, for one line of the list (with or without its line
  // end); nothing for a blank line, a word already written, or one that has no form. Blanks
  // around the word and a byte order mark at the start of the list are ignored.
  std::optional<std::string> convertLine(std::string_view line);

  const Counts& counts() const { return counts_; }

 private:
  std::unordered_set<std::string> written_;
  Counts counts_;
  bool firstLine_ = true;
};

}  // namespace digilex::words
