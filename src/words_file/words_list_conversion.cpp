#include "words_file/words_list_conversion.h"

#include <algorithm>
#include <utility>

#include "text/code_page_437.h"

namespace digilex::words {

namespace {

// The accented vowels, each with its plain capital vowel and its accent: 0 grave, 1 acute,
// 2 circumflex, 3 tilde (the order of the combining accents U+0300 to U+0303).
struct AccentedVowel {
  char32_t letter;
  char vowel;
  int accent;
};
constexpr AccentedVowel kAccentedVowels[] = {
    {U'à', 'A', 0}, {U'á', 'A', 1}, {U'â', 'A', 2}, {U'ã', 'A', 3}, {U'À', 'A', 0}, {U'Á', 'A', 1},
    {U'Â', 'A', 2}, {U'Ã', 'A', 3}, {U'è', 'E', 0}, {U'é', 'E', 1}, {U'ê', 'E', 2}, {U'È', 'E', 0},
    {U'É', 'E', 1}, {U'Ê', 'E', 2}, {U'ì', 'I', 0}, {U'í', 'I', 1}, {U'î', 'I', 2}, {U'Ì', 'I', 0},
    {U'Í', 'I', 1}, {U'Î', 'I', 2}, {U'ò', 'O', 0}, {U'ó', 'O', 1}, {U'ô', 'O', 2}, {U'õ', 'O', 3},
    {U'Ò', 'O', 0}, {U'Ó', 'O', 1}, {U'Ô', 'O', 2}, {U'Õ', 'O', 3}, {U'ù', 'U', 0}, {U'ú', 'U', 1},
    {U'û', 'U', 2}, {U'Ù', 'U', 0}, {U'Ú', 'U', 1}, {U'Û', 'U', 2}, {U'ý', 'Y', 1}, {U'Ý', 'Y', 1},
};

// The combining grave, acute, circumflex and tilde, for lists whose accents stand apart from
// their vowels; -1 for any other character.
int combiningAccent(char32_t c) {
  return c >= 0x300 && c <= 0x303 ? static_cast<int>(c - 0x300) : -1;
}

// Capitals for the small letters that have them in Latin-1 and Greek; the rest stay as they are.
char32_t toCapital(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == U'ÿ') return U'Ÿ';
  if (c == U'ς') return U'Σ';
  if (c >= U'α' && c <= U'ω') return c - 0x20;
  return c;
}

// The code page 437 code of an accented letter: its capital's, or else its small letter's.
std::optional<std::uint8_t> accentedLetterCode(char32_t letter) {
  const char32_t capital = toCapital(letter);
  if (const auto code = text::codeOf(capital)) return code;
  return text::codeOf(capital >= 0xC0 && capital <= 0xDE ? capital + 0x20 : letter);
}

// Appends the form of an accented vowel; false when the chosen form does not exist.
bool appendAccented(const AccentedVowel& vowel, AccentForm accents, std::string& out) {
  switch (accents) {
    case AccentForm::kApostrophe:
      out += vowel.vowel;
      out += '\'';
      return true;
    case AccentForm::kPlainVowel:
      out += vowel.vowel;
      return true;
    case AccentForm::kLetter:
      if (const auto code = accentedLetterCode(vowel.letter)) {
        out += static_cast<char>(*code);
        return true;
      }
      return false;
  }
  return false;
}

// Appends the words file's form of `c` to `out`; otherwise the reason there is none.
Outcome appendForm(char32_t c, AccentForm accents, std::string& out) {
  const auto* vowel = std::find_if(std::begin(kAccentedVowels), std::end(kAccentedVowels),
                                   [c](const AccentedVowel& entry) { return entry.letter == c; });
  if (vowel != std::end(kAccentedVowels)) {
    return appendAccented(*vowel, accents, out) ? Outcome::kWritten : Outcome::kNoForm;
  }
  if (const int accent = combiningAccent(c); accent >= 0) {
    // The accent belongs to the capital vowel just written, which it replaces.
    if (out.empty()) return Outcome::kNoForm;
    const char previous = out.back();
    const auto* composed = std::find_if(std::begin(kAccentedVowels), std::end(kAccentedVowels),
                                        [&](const AccentedVowel& entry) {
                                          return entry.vowel == previous && entry.accent == accent;
                                        });
    if (composed == std::end(kAccentedVowels)) return Outcome::kNoForm;
    out.pop_back();
    return appendAccented(*composed, accents, out) ? Outcome::kWritten : Outcome::kNoForm;
  }
  if (c == U'ß') {
    out += "SS";
    return Outcome::kWritten;
  }
  if (c == U'’') c = U'\'';
  // A comma or a double quote would split the item; a control character is no letter of a
  // word, and a tab is trimmed from the item's start.
  if (c == U',' || c == U'"' || c < 32 || c == 127) return Outcome::kSplitsItem;
  const std::optional<std::uint8_t> code = text::codeOf(toCapital(c));
  // The glyphs of codes below 32 and of 127 stand for control characters in a file.
  if (!code || *code < 32 || *code == 127) return Outcome::kNoForm;
  out += static_cast<char>(*code);
  return Outcome::kWritten;
}

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

WordForm wordsFileForm(std::string_view utf8Word, AccentForm accents) {
  WordForm result;
  for (std::size_t at = 0; at < utf8Word.size();) {
    const std::optional<char32_t> c = text::nextUtf8(utf8Word, at);
    if (!c) return {{}, Outcome::kNotUtf8};
    if (const Outcome outcome = appendForm(*c, accents, result.form);
        outcome != Outcome::kWritten) {
      return {{}, outcome};
    }
  }
  return result;
}

std::optional<std::string> toWordsFileWord(std::string_view utf8Word, AccentForm accents) {
  WordForm result = wordsFileForm(utf8Word, accents);
  if (result.outcome != Outcome::kWritten) return std::nullopt;
  return std::move(result.form);
}

WordListConverter::Line WordListConverter::convertLine(std::string_view line) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (std::exchange(firstLine_, false) && line.substr(0, 3) == kByteOrderMark) {
    line.remove_prefix(3);
  }
  Line result{Outcome::kBlank, {}, trimmed(line)};
  if (const std::string_view word = result.word; !word.empty()) {
    WordForm form = wordsFileForm(word, accents_);
    result.outcome = form.outcome;
    if (form.outcome == Outcome::kWritten) {
      if (written_.insert(form.form).second) {
        result.wordsFileLine = std::move(form.form) + "\r\n";
      } else {
        result.outcome = Outcome::kRepeated;
      }
    }
  }
  ++counts_[static_cast<std::size_t>(result.outcome)];
  return result;
}

}  // namespace digilex::words
