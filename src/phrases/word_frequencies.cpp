#include "phrases/word_frequencies.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>
#include <vector>

#include "text/code_page_437.h"
#include "text/shown_text.h"

namespace digilex::words {

namespace {

// Compares before adding, as the sum itself would wrap round: for a = UINT64_MAX - 1 and b = 3, a
// is above UINT64_MAX - 3, so the result stays at UINT64_MAX.
std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// Dropping CR too makes CR LF lines read like LF ones, and leaves a line of blanks empty, which
// parse() skips.
std::string_view trimmed(std::string_view line) {
  while (!line.empty() && (isBlank(line.front()) || line.front() == '\r')) line.remove_prefix(1);
  while (!line.empty() && (isBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// The fields of a line, split at runs of blanks and TABs; at most `most` + 1 are kept, so
// that "too many" shows.
std::vector<std::string_view> fieldsOf(std::string_view line, std::size_t most) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (at < line.size() && fields.size() <= most) {
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at == line.size()) break;
    // The last field has no blank after it: find_first_of then gives npos, which min turns into
    // the line's end.
    const std::size_t end = std::min(line.size(), line.find_first_of(" \t", at));
    fields.push_back(line.substr(at, end - at));
    at = end;
  }
  return fields;
}

// The problem of a word's bytes, if any: not UTF-8, or a control character.
std::optional<std::string> wordProblem(std::string_view word) {
  for (std::size_t at = 0; at < word.size();) {
    const auto byte = static_cast<unsigned char>(word[at]);
    char32_t c = byte;
    if (byte < 0x80) {
      ++at;
    } else if (const auto next = text::nextUtf8(word, at)) {
      c = *next;
    } else {
      return "not UTF-8";
    }
    // Tested on the decoded character, since a C1 control takes two bytes in UTF-8 (U+0085 is C2
    // 85) and bytes 80 to 9F also occur inside ordinary letters.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return "a control character in a word";
  }
  return std::nullopt;
}

// The markers of a model's sentences and classes, which are no words.
bool isMarker(std::string_view token) {
  return token == "<s>" || token == "</s>" || token == "<unk>" || token == "<num>";
}

// Reads a text line by line, for either format.
class FrequencyParser {
 public:
  explicit FrequencyParser(std::string_view name) : name_(name) {}

  WordFrequencies parse(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    while (!text.empty()) {
      // Counted before blank lines are skipped, so that the number in an error is the line's place
      // in the text.
      ++line_;
      const std::size_t end = text.find('\n');
      const std::string_view line = trimmed(text.substr(0, end));
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      if (!line.empty()) take(line);
    }
    // A model cut short is refused, while a plain list may stop anywhere; an empty text gives no
    // words and no error.
    if (model_ && state_ != State::kEnded) fail("the model ends without \\end\\");
    return std::move(frequencies_);
  }

 private:
  enum class State { kStart, kCounts, kWords, kPairs, kEnded };

  [[noreturn]] void fail(std::string_view problem) const {
    throw FrequencyError(name_ + ": line " + std::to_string(line_) + ": " + std::string(problem));
  }

  void take(std::string_view line) {
    if (const auto problem = wordProblem(line)) {
      // A TAB is the plain list's separator, not a control of a word.
      if (*problem != "a control character in a word" || hasControlBesidesTab(line)) {
        fail(*problem);
      }
    }
    if (state_ == State::kStart) {
      model_ = line == "\\data\\";
      if (model_) {
        state_ = State::kCounts;
        return;
      }
      state_ = State::kWords;
    }
    if (!model_) return takePlainLine(line);
    // Entries of a model begin with their count, so a backslash in front can only be a header.
    if (line.front() == '\\') return takeHeader(line);
    switch (state_) {
      case State::kCounts:
        return takeDeclaredCount(line);
      case State::kWords:
        return takeModelWord(line);
      case State::kPairs:
        return takeModelPair(line);
      default:
        fail("text after \\end\\");
    }
  }

  // Needed because wordProblem() reports a TAB just as it does any other control character.
  static bool hasControlBesidesTab(std::string_view line) {
    for (const char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return true;
    }
    // C1 controls (U+0080 to U+009F) are C2 80 to C2 9F.
    for (std::size_t at = 0; at + 1 < line.size(); ++at) {
      if (line[at] == '\xC2' && static_cast<unsigned char>(line[at + 1]) <= 0x9F &&
          static_cast<unsigned char>(line[at + 1]) >= 0x80) {
        return true;
      }
    }
    return false;
  }

  // Takes digits alone: a sign, a decimal point or nothing at all (as in "ngram 1=") is an error.
  std::uint64_t countOf(std::string_view field) const {
    if (field.empty() ||
        !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      fail("the count " + text::shownText(field, 40) + " is not a whole number");
    }
    std::uint64_t count = 0;
    for (const char c : field) {
      const auto digit = static_cast<std::uint64_t>(c - '0');
      // Asks whether count * 10 + digit would pass UINT64_MAX without computing it. At
      // 1844674407370955161 a further 5 just fits (18446744073709551615), while for a 6 the limit
      // is 1844674407370955160 and the count is refused.
      if (count > (UINT64_MAX - digit) / 10)
        fail("the count " + std::string(field) + " is too large");
      count = count * 10 + digit;
    }
    return count;
  }

  void takePlainLine(std::string_view line) {
    if (line.front() == '\\') fail("a model's header where a word and its count belong");
    const auto fields = fieldsOf(line, 2);
    if (fields.size() == 1) fail("a word without its count");
    if (fields.size() > 2) fail("more than a word and its count");
    const std::uint64_t count = countOf(fields[1]);
    // The count is checked first, so a marker's line with a bad count still fails.
    if (!isMarker(fields[0])) frequencies_.addWord(fields[0], count);
  }

  // Holds the sections to one order: counts, words, pairs if there are any, end. A section opens
  // only when its ngram line was read, which endSection() relies on when it reads the declared
  // count.
  void takeHeader(std::string_view line) {
    if (line == "\\data\\") fail("a second \\data\\");
    if (line == "\\1-grams:") {
      if (state_ != State::kCounts) fail("\\1-grams: out of place");
      if (!declared_[0]) fail("\\1-grams: without its ngram 1= line");
      state_ = State::kWords;
      return;
    }
    if (line == "\\2-grams:") {
      if (state_ != State::kWords) fail("\\2-grams: out of place");
      endSection(0);
      if (!declared_[1]) fail("\\2-grams: without its ngram 2= line");
      state_ = State::kPairs;
      return;
    }
    if (line == "\\end\\") {
      if (state_ != State::kWords && state_ != State::kPairs) fail("\\end\\ out of place");
      endSection(state_ == State::kWords ? 0 : 1);
      // The pairs section may be missing when ngram 2 was not declared or was declared as 0.
      if (state_ == State::kWords && declared_[1] && *declared_[1] != 0) {
        fail("the model declares word pairs but has no \\2-grams: section");
      }
      state_ = State::kEnded;
      return;
    }
    if (line.size() > 2 && line[1] >= '3' && line[1] <= '9' && line.ends_with("-grams:")) {
      fail("only words and word pairs (1-grams and 2-grams) are read");
    }
    fail("an unknown header " + text::shownText(line, 40));
  }

  void takeDeclaredCount(std::string_view line) {
    const auto fields = fieldsOf(line, 2);
    constexpr std::string_view kNgram = "ngram";
    // A line of another shape leaves `spec` empty, so the missing '=' reports both cases. "ngram
    // 1=12" gives order "1" and count 12; "ngram 1= 12" has three fields and is refused.
    const std::string_view spec = fields.size() == 2 && fields[0] == kNgram ? fields[1] : "";
    const std::size_t equals = spec.find('=');
    if (equals == std::string_view::npos) fail("expected a line ngram N=COUNT");
    const std::string_view order = spec.substr(0, equals);
    if (order != "1" && order != "2") fail("only words and word pairs (ngram 1 and 2) are read");
    auto& declared = declared_[order == "1" ? 0 : 1];
    if (declared) fail("a second ngram " + std::string(order) + "= line");
    declared = countOf(spec.substr(equals + 1));
  }

  // Needs declared_[order] to be set; `order` is 0 for words and 1 for pairs.
  void endSection(std::size_t order) {
    if (*declared_[order] != seen_[order]) {
      fail("the \\" + std::to_string(order + 1) + "-grams: section has " +
           std::to_string(seen_[order]) + " lines where ngram " + std::to_string(order + 1) +
           "= says " + std::to_string(*declared_[order]));
    }
  }

  // Without this, such a line among the entries would be reported as having "ngram" for a count.
  void failOnDeclaredCount(std::string_view line) const {
    if (line.starts_with("ngram ")) fail("an ngram line out of place");
  }

  void takeModelWord(std::string_view line) {
    failOnDeclaredCount(line);
    const auto fields = fieldsOf(line, 2);
    if (fields.size() != 2) fail("expected COUNT WORD");
    const std::uint64_t count = countOf(fields[0]);
    // Counted ahead of the marker test: the declared number covers lines, those of markers and
    // repeated words included.
    ++seen_[0];
    if (!isMarker(fields[1])) frequencies_.addWord(fields[1], count);
  }

  void takeModelPair(std::string_view line) {
    failOnDeclaredCount(line);
    const auto fields = fieldsOf(line, 3);
    if (fields.size() != 3) fail("expected COUNT WORD WORD");
    const std::uint64_t count = countOf(fields[0]);
    ++seen_[1];
    // One marker is enough to leave the pair out, though its line has been counted.
    if (!isMarker(fields[1]) && !isMarker(fields[2])) {
      frequencies_.addPair(fields[1], fields[2], count);
    }
  }

  std::string name_;
  std::size_t line_ = 0;
  bool model_ = false;
  State state_ = State::kStart;
  // Empty until the ngram line is read, which keeps "not declared" apart from a declared 0.
  std::optional<std::uint64_t> declared_[2];
  std::uint64_t seen_[2] = {0, 0};
  WordFrequencies frequencies_;
};

}  // namespace

// A new word starts from 0 and a repeated one adds up: counts 3 and 4 give 7. A count of 0 still
// enters the word.
void WordFrequencies::addWord(std::string_view word, std::uint64_t count) {
  auto& sum = words[std::string(word)];
  sum = saturatingSum(sum, count);
}

void WordFrequencies::addPair(std::string_view first, std::string_view second,
                              std::uint64_t count) {
  auto& sum = pairs[pairKey(first, second)];
  sum = saturatingSum(sum, count);
}

WordFrequencies parseFrequencies(std::string_view text, std::string_view name) {
  return FrequencyParser(name).parse(text);
}

WordFrequencies readFrequencies(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), file.string());
  std::string bytes;
  // Zeroed so that after a failed fstat the mode matches neither test below, and the file is
  // simply read. A directory can be opened for reading, hence the check for one.
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(fd);
    throw std::system_error(EISDIR, std::generic_category(), file.string());
  }
  // The size only saves regrowth; the loop reads until read() gives 0, so a pipe or a file that
  // has grown is read to its end.
  if (S_ISREG(status.st_mode)) bytes.reserve(static_cast<std::size_t>(status.st_size));
  char block[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Kept aside because close() may change errno.
      const int error = errno;
      ::close(fd);
      throw std::system_error(error, std::generic_category(), file.string());
    }
    if (got == 0) break;
    bytes.append(block, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return parseFrequencies(bytes, file.string());
}

namespace {

// The entries view the map's own keys, so the map must outlive them unchanged. Keys do not repeat,
// so the order is that of their bytes, whatever order the map gives.
template <typename Map>
std::vector<std::pair<std::string_view, std::uint64_t>> sortedEntries(const Map& map) {
  std::vector<std::pair<std::string_view, std::uint64_t>> entries(map.begin(), map.end());
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace

// The declared numbers are the map sizes, one line an entry, as endSection() requires on reading
// back. With no pairs, "ngram 2=0" and an empty section are still written, which the parser
// accepts.
std::string modelText(const WordFrequencies& frequencies) {
  std::string text = "\\data\\\nngram 1=" + std::to_string(frequencies.words.size()) +
                     "\nngram 2=" + std::to_string(frequencies.pairs.size()) + "\n\n\\1-grams:\n";
  for (const auto& [word, count] : sortedEntries(frequencies.words)) {
    text += std::to_string(count);
    text += ' ';
    text += word;
    text += '\n';
  }
  text += "\n\\2-grams:\n";
  for (const auto& [pair, count] : sortedEntries(frequencies.pairs)) {
    text += std::to_string(count);
    text += ' ';
    text += pair;
    text += '\n';
  }
  text += "\n\\end\\\n";
  return text;
}

}  // namespace digilex::words
