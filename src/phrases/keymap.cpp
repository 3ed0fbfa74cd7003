/*
 * Builds tables from letters to keypad digits, out of the built-in e161 layout or a keymap file,
 * and looks letters up in them. loadKeymap chooses the source, readKeymapFile reads it within a
 * size limit, and Keymap::parse fills the table through place(), which keeps each letter on one
 * key at most. Letters within the range of ascii_ sit in that array and the others in a sorted
 * vector. Errors gain their context on the way out: parse() names the line and loadKeymap puts the
 * file before it.
 */
#include "phrases/keymap.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

#include "text/code_page_437.h"
#include "text/letter_folding.h"
#include "text/message.h"
#include "words_file/file_descriptor.h"

namespace digilex::words {

namespace {

// No keymap is anywhere near this long; a longer file is no keymap.
constexpr std::size_t kMaxKeymapBytes = 64 * 1024;

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

text::Message lineError(std::size_t line, const text::Message& what) {
  return text::Message("line ") << line << ": " << what;
}

// A piece of the keymap, cut as a line of it may be long.
text::Message quoted(std::string_view text) {
  return text::Message("\"") << text::shown(text, 80) << "\"";
}

// The text of a file of at most kMaxKeymapBytes bytes.
std::string readKeymapFile(const std::filesystem::path& path) {
  const FileDescriptor file = FileDescriptor::openForReading(path);
  // errno is read at once, before another call can change it.
  if (!file.open()) throw KeymapError(text::fileError(path.native(), errno));
  std::string text;
  const ReadResult read = readAll(file.get(), text, kMaxKeymapBytes);
  if (read.error != 0) throw KeymapError(text::fileError(path.native(), read.error));
  // A file of exactly 65536 bytes still passes.
  if (read.count > kMaxKeymapBytes) {
    throw KeymapError(text::Message() << text::shown(path.native()) << ": longer than "
                                      << kMaxKeymapBytes << " bytes: no keymap");
  }
  return text;
}

// The folder of the running executable, which Linux shows as the target of this link. When the
// link cannot be read the path is empty, and shippedKeymapPlaces then offers no places.
std::filesystem::path runningProgramFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return self.parent_path();
}

}  // namespace

Keymap::Keymap() {
  // 0 is a key like the others, so -1 marks a letter without one.
  ascii_.fill(-1);
}

Keymap Keymap::e161() {
  Keymap keymap;
  constexpr std::array<std::string_view, 10> kLetters = {"",    "",    "abc",  "def", "ghi",
                                                         "jkl", "mno", "pqrs", "tuv", "wxyz"};
  // The position in kLetters is the digit, which is why keys 0 and 1 have empty texts. No letter
  // occurs twice, so the result of place() needs no check.
  for (std::size_t digit = 0; digit < kLetters.size(); ++digit) {
    for (const char c : kLetters[digit])
      keymap.place(static_cast<char32_t>(c), static_cast<int>(digit));
  }
  return keymap;
}

// A binary search, which relies on place() keeping others_ sorted by letter; -1 when the letter
// has no key.
int Keymap::digitOfOther(char32_t letter) const {
  const auto it = std::lower_bound(
      others_.begin(), others_.end(), letter,
      [](const std::pair<char32_t, std::int8_t>& entry, char32_t c) { return entry.first < c; });
  return it != others_.end() && it->first == letter ? it->second : -1;
}

// Refuses a letter that already has a key, even the same one, and then changes nothing. The digit
// is used as an index, and both callers pass 0 to 9.
bool Keymap::place(char32_t letter, int digit) {
  if (digitOf(letter) >= 0) return false;
  if (letter < ascii_.size()) {
    ascii_[letter] = static_cast<std::int8_t>(digit);
  } else {
    const auto it = std::lower_bound(
        others_.begin(), others_.end(), letter,
        [](const std::pair<char32_t, std::int8_t>& entry, char32_t c) { return entry.first < c; });
    // Inserting at the lower bound keeps the order that digitOfOther searches by.
    others_.insert(it, {letter, static_cast<std::int8_t>(digit)});
  }
  lettered_[static_cast<std::size_t>(digit)] = true;
  return true;
}

// Each line is a digit, blanks and the letters of that key: "2 abc # first" puts a, b and c on key
// 2. The first mistake throws, so a half-filled keymap does not get out.
Keymap Keymap::parse(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";  // as the word lists, skipped
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  Keymap keymap;
  // Lines are counted from 1, which leaves 0 free to mean not given.
  std::array<std::size_t, 10> givenOn{};  // the line of each key, 0 when not given
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack its newline; then all the rest is taken, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // The comment goes before the trimming, so that blanks in front of the # are trimmed too. Its
    // bytes are not decoded and need not be UTF-8.
    if (const std::size_t comment = line.find('#'); comment != std::string_view::npos) {
      line = line.substr(0, comment);
    }
    while (!line.empty() && (isBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    if (line.empty()) continue;
    std::size_t keyEnd = 0;
    while (keyEnd < line.size() && !isBlank(line[keyEnd])) ++keyEnd;
    const std::string_view key = line.substr(0, keyEnd);
    // The key is everything up to the first blank, so "2abc" without a blank is refused.
    if (key.size() != 1 || key[0] < '0' || key[0] > '9') {
      throw KeymapError(lineError(lineNumber, quoted(key) << " is not a digit of the keypad"));
    }
    const int digit = key[0] - '0';
    if (const std::size_t earlier = givenOn[static_cast<std::size_t>(digit)]; earlier != 0) {
      throw KeymapError(lineError(
          lineNumber, text::Message("key ") << digit << " is given on line " << earlier << " too"));
    }
    // Noted even when no letters follow, so a bare "2" also rules out a second line for key 2.
    givenOn[static_cast<std::size_t>(digit)] = lineNumber;
    for (std::size_t at = keyEnd; at < line.size();) {
      if (isBlank(line[at])) {
        ++at;
        continue;
      }
      const std::size_t start = at;
      // Moves `at` past the character it reads, which is why the loop has no step of its own and
      // `written` can be cut from start to `at`.
      const std::optional<char32_t> c = text::nextUtf8(line, at);
      if (!c) throw KeymapError(lineError(lineNumber, "bytes that are not UTF-8"));
      const std::string_view written = line.substr(start, at - start);
      // The folded letter is the one placed, so two characters that fold alike are one letter
      // here, and the second is refused even on the same key.
      const std::optional<char32_t> letter = text::foldedLetter(*c);
      if (!letter) throw KeymapError(lineError(lineNumber, quoted(written) << " is not a letter"));
      if (!keymap.place(*letter, digit)) {
        throw KeymapError(lineError(lineNumber, text::Message("the letter ")
                                                    << quoted(written) << " is on key "
                                                    << keymap.digitOf(*letter) << " too"));
      }
    }
  }
  // An empty text, or one with only comments and bare digits, gets this far without an error.
  if (std::none_of(keymap.lettered_.begin(), keymap.lettered_.end(), [](bool b) { return b; })) {
    throw KeymapError("no key carries a letter");
  }
  return keymap;
}

// The places to try, in order, without checking that they exist. For a program in /opt/x/bin they
// are /opt/x/bin/../share/digilex/keymaps/NAME and then /opt/x/bin/keymaps/NAME.
std::vector<std::filesystem::path> shippedKeymapPlaces(std::string_view name) {
  const std::filesystem::path folder = runningProgramFolder();
  if (folder.empty()) return {};
  return {folder / ".." / "share" / "digilex" / "keymaps" / std::string(name),
          folder / "keymaps" / std::string(name)};
}

Keymap loadKeymap(std::string_view nameOrFile) {
  // The built-in layout comes before any lookup, so a file called e161 is reached only by a path
  // with a slash.
  if (nameOrFile == "e161") return Keymap::e161();
  std::filesystem::path file;
  if (nameOrFile.find('/') != std::string_view::npos) {
    file = std::string(nameOrFile);
  } else {
    // A name is never a way out of the keymaps' folder: no ".", "..", hidden or empty names.
    if (!nameOrFile.empty() && nameOrFile.front() != '.') {
      for (const std::filesystem::path& place : shippedKeymapPlaces(nameOrFile)) {
        // A place that cannot be examined counts as not there, and the next one is tried.
        std::error_code error;
        if (std::filesystem::is_regular_file(place, error)) {
          file = place;
          break;
        }
      }
    }
    // Still empty when the name was refused or no place had such a file.
    if (file.empty()) {
      throw KeymapError(text::Message("no keymap named ")
                        << quoted(nameOrFile)
                        << " (a keymap file is named by a path with a slash: ./"
                        << text::shown(nameOrFile) << ")");
    }
  }
  // Outside the try block because its errors name the file already; those of parse() know only the
  // line.
  const std::string text = readKeymapFile(file);
  try {
    return Keymap::parse(text);
  } catch (const KeymapError& error) {
    throw KeymapError(text::Message() << text::shown(file.native()) << ": " << error.message());
  }
}

}  // namespace digilex::words
