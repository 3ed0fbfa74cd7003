#include "frequencies/word_frequencies.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <system_error>
#include <vector>

#include "text/code_page_437.h"
#include "text/message.h"
#include "words_file/file_descriptor.h"
#include "words_file/line_reader.h"

namespace digilex::words {

namespace {

std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view line) {
  while (!line.empty() && (isBlank(line.front()) || line.front() == '\r')) line.remove_prefix(1);
  while (!line.empty() && (isBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// The fields of a line, split at runs of blanks and TABs: at most three are kept, and whether
// there were more.
struct Fields {
  std::array<std::string_view, 3> field;
  std::size_t size = 0;  // 4: more than three
  std::string_view operator[](std::size_t i) const { return field[i]; }
};

Fields fieldsOf(std::string_view line) {
  Fields fields;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at == line.size()) break;
    if (fields.size == fields.field.size()) {
      ++fields.size;
      break;
    }
    std::size_t end = at;
    while (end < line.size() && !isBlank(line[end])) ++end;
    fields.field[fields.size++] = line.substr(at, end - at);
    at = end;
  }
  return fields;
}

// What is wrong with the bytes of a line, if anything: not UTF-8, or a control character (C0
// but the TAB that separates fields, DEL or C1).
const char* lineProblem(std::string_view line) {
  for (std::size_t at = 0; at < line.size();) {
    const auto byte = static_cast<unsigned char>(line[at]);
    if (byte >= 0x20 && byte < 0x7F) {
      ++at;
      continue;
    }
    const auto c = text::nextUtf8(line, at);
    if (!c) return "not UTF-8";
    if ((*c < 0x20 && *c != '\t') || (*c >= 0x7F && *c <= 0x9F)) {
      return "a control character in a word";
    }
  }
  return nullptr;
}

// The markers of a model's sentences and classes, which are no words.
bool isMarker(std::string_view token) {
  return token == "<s>" || token == "</s>" || token == "<unk>" || token == "<num>";
}

// Reads a text line by line, for either format.
class FrequencyParser {
 public:
  // No line of either format is this long; a longer one is refused before it is all read, so
  // that memory stays small whatever the file (a device that never ends a line).
  static constexpr std::size_t kLongestLine = 64 * 1024;

  explicit FrequencyParser(std::string_view name) : name_(name) {}

  // The counts of the lines of `lines`.
  WordFrequencies read(LineReader& lines) {
    std::string_view text;
    bool tooLong = false;
    while (lines.next(text, tooLong)) {
      ++line_;
      if (tooLong) fail(text::Message("a line longer than ") << kLongestLine << " bytes");
      constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
      if (line_ == 1 && text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
      }
      const std::string_view line = trimmed(text);
      if (!line.empty()) take(line);
    }
    if (model_ && state_ != State::kEnded) fail("the model ends without \\end\\");
    // Frequencies that rank nothing would be taken for some: every phrase scored the same.
    if (frequencies_.words.size() == 0) failWhole("holds no word with its count");
    bool anyCounted = false;
    for (const auto& [word, count] : frequencies_.words) anyCounted = anyCounted || count != 0;
    if (!anyCounted) failWhole("counts every word 0: there are no frequencies to rank by");
    return std::move(frequencies_);
  }

 private:
  enum class State { kStart, kCounts, kWords, kPairs, kEnded };

  // What is wrong with the file as a whole.
  [[noreturn]] void failWhole(const text::Message& problem) const {
    throw FrequencyError(text::Message() << text::shown(name_) << ": " << problem);
  }

  [[noreturn]] void fail(const text::Message& problem) const {
    throw FrequencyError(text::Message()
                         << text::shown(name_) << ": line " << line_ << ": " << problem);
  }

  void take(std::string_view line) {
    if (const char* problem = lineProblem(line)) fail(text::Message::own(problem));
    if (state_ == State::kStart) {
      model_ = line == "\\data\\";
      if (model_) {
        state_ = State::kCounts;
        return;
      }
      state_ = State::kWords;
    }
    if (!model_) return takePlainLine(line);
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

  std::uint64_t countOf(std::string_view field) const {
    if (field.empty() ||
        !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      fail(text::Message("the count ") << text::shown(field, 40) << " is not a whole number");
    }
    std::uint64_t count = 0;
    for (const char c : field) {
      const auto digit = static_cast<std::uint64_t>(c - '0');
      if (count > (UINT64_MAX - digit) / 10)
        fail(text::Message("the count ") << text::shown(field, 40) << " is too large");
      count = count * 10 + digit;
    }
    return count;
  }

  void takePlainLine(std::string_view line) {
    if (line.front() == '\\') fail("a model's header where a word and its count belong");
    const auto fields = fieldsOf(line);
    if (fields.size == 1) fail("a word without its count");
    if (fields.size > 2) fail("more than a word and its count");
    const std::uint64_t count = countOf(fields[1]);
    if (!isMarker(fields[0])) frequencies_.addWord(fields[0], count);
  }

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
      if (state_ == State::kWords && declared_[1] && *declared_[1] != 0) {
        fail("the model declares word pairs but has no \\2-grams: section");
      }
      state_ = State::kEnded;
      return;
    }
    if (line.size() > 2 && line[1] >= '3' && line[1] <= '9' && line.ends_with("-grams:")) {
      fail("only words and word pairs (1-grams and 2-grams) are read");
    }
    fail(text::Message("an unknown header ") << text::shown(line, 40));
  }

  void takeDeclaredCount(std::string_view line) {
    const auto fields = fieldsOf(line);
    constexpr std::string_view kNgram = "ngram";
    const std::string_view declaration = fields.size == 2 && fields[0] == kNgram ? fields[1] : "";
    const std::size_t equals = declaration.find('=');
    if (equals == std::string_view::npos) fail("expected a line ngram N=COUNT");
    const std::string_view order = declaration.substr(0, equals);
    if (order != "1" && order != "2") fail("only words and word pairs (ngram 1 and 2) are read");
    auto& declared = declared_[order == "1" ? 0 : 1];
    if (declared) fail(text::Message("a second ngram ") << text::shown(order) << "= line");
    declared = countOf(declaration.substr(equals + 1));
    // Room for what the header declares, up to a size that any file may ask for.
    constexpr std::uint64_t kMostRoom = 1 << 18;
    const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(*declared, kMostRoom));
    if (order == "1") frequencies_.words.reserve(room);
    if (order == "2") frequencies_.pairs.reserve(room);
  }

  void endSection(std::size_t order) {
    if (*declared_[order] != seen_[order]) {
      fail(text::Message("the \\")
           << order + 1 << "-grams: section has " << seen_[order] << " lines where ngram "
           << order + 1 << "= says " << *declared_[order]);
    }
  }

  void failOnDeclaredCount(std::string_view line) const {
    if (line.starts_with("ngram ")) fail("an ngram line out of place");
  }

  void takeModelWord(std::string_view line) {
    failOnDeclaredCount(line);
    const auto fields = fieldsOf(line);
    if (fields.size != 2) fail("expected COUNT WORD");
    const std::uint64_t count = countOf(fields[0]);
    ++seen_[0];
    if (!isMarker(fields[1])) frequencies_.addWord(fields[1], count);
  }

  void takeModelPair(std::string_view line) {
    failOnDeclaredCount(line);
    const auto fields = fieldsOf(line);
    if (fields.size != 3) fail("expected COUNT WORD WORD");
    const std::uint64_t count = countOf(fields[0]);
    ++seen_[1];
    if (!isMarker(fields[1]) && !isMarker(fields[2])) {
      frequencies_.addPair(fields[1], fields[2], count);
    }
  }

  std::string name_;
  std::size_t line_ = 0;
  bool model_ = false;
  State state_ = State::kStart;
  std::optional<std::uint64_t> declared_[2];
  std::uint64_t seen_[2] = {0, 0};
  WordFrequencies frequencies_;
};

}  // namespace

void SpellingCounts::add(std::string_view spelling, std::uint64_t count) {
  const auto index = spellings_.add(spelling);
  if (!index) return;
  if (*index == counts_.size()) {
    counts_.push_back(count);
  } else {
    counts_[*index] = saturatingSum(counts_[*index], count);
  }
}

void SpellingCounts::reserve(std::size_t count) {
  spellings_.reserve(count, count * 8);
  counts_.reserve(count);
}

std::optional<std::uint64_t> SpellingCounts::find(std::string_view spelling) const {
  const auto index = spellings_.find(spelling);
  if (!index) return std::nullopt;
  return counts_[*index];
}

bool SpellingCounts::operator==(const SpellingCounts& other) const {
  if (size() != other.size()) return false;
  for (std::size_t i = 0; i < size(); ++i) {
    if (other.find(spellings_[i]) != counts_[i]) return false;
  }
  return true;
}

void WordFrequencies::addWord(std::string_view word, std::uint64_t count) {
  words.add(word, count);
}

void WordFrequencies::addPair(std::string_view first, std::string_view second,
                              std::uint64_t count) {
  auto& sum = pairs[pairKey(first, second)];
  sum = saturatingSum(sum, count);
}

WordFrequencies parseFrequencies(std::string_view text, std::string_view name) {
  LineReader lines(text, FrequencyParser::kLongestLine);
  return FrequencyParser(name).read(lines);
}

WordFrequencies readFrequencies(const std::filesystem::path& file) {
  const FileDescriptor fd = FileDescriptor::openForReading(file);
  if (!fd.open()) throw std::system_error(errno, std::generic_category(), file.string());
  LineReader lines(fd.get(), FrequencyParser::kLongestLine, file.string());
  return FrequencyParser(file.string()).read(lines);
}

namespace {

template <typename Counts>
std::vector<std::pair<std::string_view, std::uint64_t>> sortedEntries(const Counts& counts) {
  std::vector<std::pair<std::string_view, std::uint64_t>> entries;
  entries.reserve(counts.size());
  for (const auto& [text, count] : counts) entries.emplace_back(text, count);
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace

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
