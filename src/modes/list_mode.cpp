#include "modes/list_mode.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "modes/exit_status.h"
#include "modes/mode_error.h"
#include "modes/words_file_hints.h"
#include "text/code_page_437.h"
#include "words_file/dos_path.h"
#include "words_file/file_descriptor.h"
#include "words_file/keypad_letters.h"
#include "words_file/word_match.h"
#include "words_file/words_file.h"
#include "words_file/words_list_conversion.h"

namespace digilex::words {

namespace {

// The lines of --list --longest by the length of their word, kept in file order within a length:
// in memory up to a bound, then appended to an unnamed temporary file of that length.
class LinesByLength {
 public:
  explicit LinesByLength(std::size_t heldBytes) : heldBytes_(heldBytes) {}

  void add(std::size_t length, std::string_view line) {
    held_[length] += line;
    heldSize_ += line.size();
    if (heldSize_ > heldBytes_) spill();
  }

  bool empty() const { return !any_ && heldSize_ == 0; }

  // Writes the lines, the longest words first; false when nobody reads any more.
  bool writeLongestFirst(TextWriter& out) {
    std::string block;
    for (std::size_t length = held_.size(); length-- > 0;) {
      if (std::FILE* file = spilled_[length].get(); file != nullptr) {
        std::rewind(file);
        block.resize(64 * 1024);
        for (;;) {
          const std::size_t count = std::fread(block.data(), 1, block.size(), file);
          if (count == 0) break;
          if (!out.write(std::string_view(block).substr(0, count))) return false;
        }
        if (std::ferror(file) != 0) throw ModeError::ofErrno(folder(), errno);
      }
      if (!out.write(held_[length])) return false;
    }
    return true;
  }

 private:
  static std::string folder() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
  }

  // A file that no other program sees and that is gone once closed.
  static OwnedFile temporaryFile() {
    std::string name = folder() + "/digilex-longest-XXXXXX";
    FileDescriptor fd(::mkstemp(name.data()));
    if (!fd.open()) throw ModeError::ofErrno(folder(), errno);
    ::unlink(name.c_str());
    OwnedFile file(::fdopen(fd.get(), "w+b"));
    if (!file) throw ModeError::ofErrno(folder(), errno);
    static_cast<void>(fd.release());  // the file has it now
    return file;
  }

  void spill() {
    for (std::size_t length = 0; length < held_.size(); ++length) {
      std::string& lines = held_[length];
      if (lines.empty()) continue;
      OwnedFile& file = spilled_[length];
      if (!file) file = temporaryFile();
      if (std::fwrite(lines.data(), 1, lines.size(), file.get()) != lines.size() ||
          std::fflush(file.get()) != 0) {
        throw ModeError::ofErrno(folder(), errno);
      }
      std::string().swap(lines);  // the memory back, not only the size
    }
    heldSize_ = 0;
    any_ = true;
  }

  std::size_t heldBytes_;
  std::size_t heldSize_ = 0;
  bool any_ = false;
  std::array<std::string, kMaxNumberLength + 1> held_;
  std::array<OwnedFile, kMaxNumberLength + 1> spilled_;
};

// What a list found: whether any word fitted, and how many items were read.
struct Listed {
  bool any = false;
  std::size_t items = 0;
};

// Lists the fits of `file`.
Listed listWords(const ListRequest& request, ByteSource& file, TextWriter& out,
                 std::size_t heldBytes) {
  Listed listed;
  if (!request.longest) {
    listed.items = forEachFittingWord(file, request.number, [&](int start, std::string_view word) {
      listed.any = true;
      return out.write(listLine(request.number, start, word));
    });
    return listed;
  }
  LinesByLength lines(heldBytes);
  listed.items = forEachFittingWord(file, request.number, [&](int start, std::string_view word) {
    lines.add(word.size(), listLine(request.number, start, word));  // a fit is at most 15 long
    return true;
  });
  lines.writeLongestFirst(out);
  listed.any = !lines.empty();
  return listed;
}

}  // namespace

std::size_t forEachFittingWord(ByteSource& source, std::string_view number,
                               const std::function<bool(int start, std::string_view word)>& found) {
  if (number.size() > kMaxNumberLength) {
    throw std::length_error("a number of " + std::to_string(number.size()) +
                            " digits to fit words to: at most " + std::to_string(kMaxNumberLength));
  }
  if (!isListNumber(number)) {
    throw std::invalid_argument("a number to fit words to holds a character other than a digit");
  }
  std::array<std::string, kMaxNumberLength> columns;
  for (std::size_t p = 0; p < number.size(); ++p) {
    columns[p] = kLetterTable[static_cast<std::size_t>(number[p] - '0')];
  }
  const WordMatcher matcher{std::span(columns).first(number.size())};
  WordsFileReader reader(source);
  std::string item;
  std::size_t items = 0;
  for (;;) {
    if (const std::size_t passed = reader.passUnfittingItems(matcher, SIZE_MAX); passed != 0) {
      items += passed;
      if (reader.atEnd()) return items;
      continue;
    }
    if (!reader.readItem(item)) return items;  // only blanks were left
    ++items;
    const int start = matcher.firstFit(item);
    if (start != 0 && !item.empty() && !found(start, item)) return items;
    if (reader.atEnd()) return items;
  }
}

std::string listLine(std::string_view number, int start, std::string_view word) {
  if (start < 1 || static_cast<std::size_t>(start - 1) + word.size() > number.size()) {
    throw std::invalid_argument("a word of " + std::to_string(word.size()) +
                                " letters from position " + std::to_string(start) +
                                " does not stand on a number of " + std::to_string(number.size()) +
                                " digits");
  }
  std::string line = std::to_string(start) + "  ";
  text::appendCodePage437AsUtf8(line, word);
  const auto first = static_cast<std::size_t>(start - 1);
  line += "  ";
  line += number.substr(0, first);
  line += '[';
  line += number.substr(first, word.size());
  line += ']';
  line += number.substr(first + word.size());
  line += '\n';
  return line;
}

bool isListNumber(std::string_view text) {
  return text.size() <= static_cast<std::size_t>(kMaxNumberLength) &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int runList(const ListRequest& request, const std::filesystem::path& driveC, TextWriter& out,
            std::ostream& errors, std::size_t heldBytes) {
  const HostPath where = request.wordsFile ? HostPath{*request.wordsFile, HostPath::Status::Found}
                                           : resolveDosPath(kWordsFileDosPath, driveC);
  try {
    const std::unique_ptr<WordsFile> file = WordsFile::open(where);
    SampledSource sampled(*file);
    const Listed listed = listWords(request, sampled, out, heldBytes);
    out.flush();
    if (const std::optional<std::string> hint =
            wordsFileHint(sampled.sample(), listed.items, listed.any)) {
      reportError(ModeError(where.path.native(), text::Message::own(*hint)), errors);
    }
    return listed.any ? kStatusFound : kStatusNothingFound;
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    const int status = reportFailure(failure, errors);
    if (!request.wordsFile && isMissingWordsFile(failure)) {
      reportError(ModeError(text::Message::own(missingWordsFileHint("a WORDS-FILE"))), errors);
    }
    return status;
  }
}

int runNumber(std::string_view word, TextWriter& out, std::ostream& errors) {
  const std::optional<std::string> converted = toWordsFileWord(word);
  if (!converted) {
    reportError(ModeError(text::Message("'")
                          << text::shown(word) << "' cannot be a word of the words file"),
                errors);
    return kStatusError;
  }
  const std::string digits = digitsOf(*converted);
  if (digits.empty()) return kStatusNothingFound;  // as grep: nothing found, nothing printed
  out.write(digits + "\n");
  out.flush();
  return kStatusFound;
}

}  // namespace digilex::words
