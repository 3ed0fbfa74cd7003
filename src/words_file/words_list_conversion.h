#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace digilex::words {

// How a vowel with a grave, acute, circumflex or tilde accent is written in the words file.
enum class AccentForm {
  kApostrophe,  // the capital vowel and an apostrophe, as such accents were typed: CITTA'
  kLetter,      // the accented letter of code page 437: its capital where the code page has
                // one (PERCHÉ), its small letter otherwise (CITTà)
  kPlainVowel,  // the capital vowel alone: CITTA, the only form the keypad can spell
};

// Why a word of the list is left out of the words file, or kWritten.
enum class Outcome {
  kWritten,
  kBlank,       // an empty line or one of blanks: nothing to write
  kRepeated,    // its form was already written (città and citta' with the plain vowel)
  kNoForm,      // a character that has no form in code page 437
  kSplitsItem,  // a comma, a double quote or a control character, which would split the item
  kNotUtf8,     // bytes that are no UTF-8
};
inline constexpr std::size_t kOutcomeCount = 6;

// The words file's form of one word of a UTF-8 list, in code page 437: letters in capitals,
// accented vowels as `accents` says, any other letter as its capital in the code page (ü: Ü,
// ç: Ç, ñ: Ñ; ß: SS), the typographic apostrophe as the plain one. With the form, kWritten;
// without, the reason.
struct WordForm {
  std::string form;
  Outcome outcome = Outcome::kWritten;
};
WordForm wordsFileForm(std::string_view utf8Word, AccentForm accents = AccentForm::kApostrophe);

// The form alone; nothing when the word has none.
std::optional<std::string> toWordsFileWord(std::string_view utf8Word,
                                           AccentForm accents = AccentForm::kApostrophe);

// Turns the lines of a UTF-8 word list, one word a line, into the lines of a words file.
class WordListConverter {
 public:
  explicit WordListConverter(AccentForm accents = AccentForm::kApostrophe) : accents_(accents) {}

  struct Line {
    Outcome outcome;
    std::string wordsFileLine;  // with kWritten: the form and CR LF
    std::string_view word;      // the word as the line holds it, without the blanks around it
  };

  // One line of the list, with or without its line end. Blanks around the word and a byte
  // order mark at the start of the list are ignored.
  Line convertLine(std::string_view line);

  std::size_t count(Outcome outcome) const { return counts_[static_cast<std::size_t>(outcome)]; }

 private:
  AccentForm accents_;
  std::unordered_set<std::string> written_;
  std::array<std::size_t, kOutcomeCount> counts_{};
  bool firstLine_ = true;
};

}  // namespace digilex::words
