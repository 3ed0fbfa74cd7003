#include "words_list_conversion.h"

#include <algorithm>
#include <array>
#include <utility>

#include "screen/code_page_437.h"

namespace digilex::words {

namespace {

// Vowels with the accents that were typed as an apostrophe after the vowel.
constexpr std::array<std::pair<char32_t, char>, 36> kAccentedVowels = {{
    {U'à', 'A'}, {U'á', 'A'}, {U'â', 'A'}, {U'ã', 'A'}, {U'À', 'A'}, {U'Á', 'A'},
    {U'Â', 'A'}, {U'Ã', 'A'}, {U'è', 'E'}, {U'é', 'E'}, {U'ê', 'E'}, {U'È', 'E'},
    {U'É', 'E'}, {U'Ê', 'E'}, {U'ì', 'I'}, {U'í', 'I'}, {U'î', 'I'}, {U'Ì', 'I'},
    {U'Í', 'I'}, {U'Î', 'I'}, {U'ò', 'O'}, {U'ó', 'O'}, {U'ô', 'O'}, {U'õ', 'O'},
    {U'Ò', 'O'}, {U'Ó', 'O'}, {U'Ô', 'O'}, {U'Õ', 'O'}, {U'ù', 'U'}, {U'ú', 'U'},
    {U'û', 'U'}, {U'Ù', 'U'}, {U'Ú', 'U'}, {U'Û', 'U'}, {U'ý', 'Y'}, {U'Ý', 'Y'},
}};

// The combining grave, acute, circumflex and tilde, for lists whose accents stand apart from
// their vowels.
bool isCombiningAccent(char32_t c) {
  return c >= 0x300 && c <= 0x303;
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

// Appends the words file's form of `c` to `out`; false when there is none.
bool appendForm(char32_t c, std::string& out) {
  const auto vowel = std::find_if(kAccentedVowels.begin(), kAccentedVowels.end(),
                                  [c](const auto& entry) { return entry.first == c; });
  if (vowel != kAccentedVowels.end()) {
    out += vowel->second;
    out += '\'';
    return true;
  }
  if (isCombiningAccent(c)) {
    if (out.empty() || std::string_view("AEIOUY").find(out.back()) == std::string_view::npos) {
      return false;
    }
    out += '\'';
    return true;
  }
  if (c == U'ß') {
    out += "SS";
    return true;
  }
  if (c == U'’') c = U'\'';
  const char32_t capital = toCapital(c);
  if (capital == U',' || capital == U'"') return false;  // they would split the item
  const std::optional<std::uint8_t> code = screen::codeOf(capital);
  // Codes below 32 and 127 stand for control characters in a file, whatever glyph they show.
  if (!code || *code < 32 || *code == 127) return false;
  out += static_cast<char>(*code);
  return true;
}

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::optional<std::string> toWordsFileWord(std::string_view utf8Word) {
  std::string form;
  for (std::size_t at = 0; at < utf8Word.size();) {
    const std::optional<char32_t> c = screen::nextUtf8(utf8Word, at);
    if (!c || !appendForm(*c, form)) return std::nullopt;
  }
  return form;
}

std::optional<std::string> WordListConverter::convertLine(std::string_view line) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (std::exchange(firstLine_, false) && line.substr(0, 3) == kByteOrderMark) {
    line.remove_prefix(3);
  }
  const std::string_view word = trimmed(line);
  if (word.empty()) return std::nullopt;
  std::optional<std::string> form = toWordsFileWord(word);
  if (!form) {
    ++counts_.skipped;
    return std::nullopt;
  }
  if (!written_.insert(*form).second) {
    ++counts_.duplicates;
    return std::nullopt;
  }
  ++counts_.written;
  return *form + "\r\n";
}

}  // namespace digilex::words
