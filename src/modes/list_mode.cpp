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
#include "modes/list_scan.h"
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

// The matcher of a NUMBER of --list. Throws std::length_error for a number of more than
// kMaxNumberLength digits and std::invalid_argument for one with another character.
WordMatcher matcherOf(std::string_view number) {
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
  return WordMatcher{std::span(columns).first(number.size())};
}

// The lines of --list --longest by the length of their word, kept in file order within a length:
// in memory up to a bound, then appended to an unnamed temporary file of that length.
class LinesByLength {
 public:
  explicit LinesByLength(std::size_t heldBytes) : heldBytes_(heldBytes) {}

  // `length` indexes the arrays unchecked, so it must not exceed kMaxNumberLength.
  void add(std::size_t length, std::string_view line) {
    held_[length] += line;
    heldSize_ += line.size();
    // Tested after the append: with a bound of 100 bytes and 90 held, a line of 20 makes 110 and
    // spills every length, while a total of exactly 100 stays in memory.
    if (heldSize_ > heldBytes_) spill();
  }

  // heldSize_ returns to 0 at each spill, so any_ remembers that there were lines.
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

// What a list found: whether any word fitted, how many items were read, and the first bytes of
// the file.
struct Listed {
  bool any = false;
  std::size_t items = 0;
  WordsFileSample sample;
};

// The first bytes of the plain file `file`, as a stream scan would sample them.
WordsFileSample sampleOf(const WordsFile& file) {
  std::string bytes(WordsFileSample::kSampledBytes, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ReadResult read =
        readSomeAt(file.descriptor(), bytes.data() + got, bytes.size() - got, got);
    if (read.error != 0) {
      throw WordsFileError::fromErrno(read.error, WordsFileError::Step::Reading, file.hostPath());
    }
    if (read.count == 0) break;
    got += read.count;
  }
  WordsFileSample sample;
  sample.add(std::string_view(bytes).substr(0, got));
  return sample;
}

// Lists the fits of `file`: its chunks side by side when it is large enough, else as a stream.
Listed listWords(const ListRequest& request, WordsFile& file, TextWriter& out,
                 std::size_t heldBytes, const ListScan& scan) {
  Listed listed;
  const auto lineOf = [&](int start, std::string_view word) {
    return listLine(request.number, start, word);
  };
  std::optional<LinesByLength> lines;
  if (request.longest) lines.emplace(heldBytes);
  const WordMatcher matcher = matcherOf(request.number);
  // --longest reads the file as one stream: its memory stays that of the lines it holds.
  const std::optional<std::size_t> chunked =
      lines ? std::nullopt : scanChunksSideBySide(file, matcher, scan, [&](const ChunkFits& fits) {
        bool reading = true;
        fits.forEach([&](int start, std::string_view word) {
          listed.any = true;
          reading = reading && out.write(lineOf(start, word));
        });
        return reading;
      });
  if (chunked) {
    listed.items = *chunked;
    listed.sample = sampleOf(file);
  } else {
    SampledSource sampled(file);
    listed.items =
        forEachFittingWord(sampled, request.number, [&](int start, std::string_view word) {
          if (!lines) {
            listed.any = true;
            return out.write(lineOf(start, word));
          }
          lines->add(word.size(), lineOf(start, word));  // a fit is at most 15 long
          return true;
        });
    listed.sample = sampled.sample();
  }
  if (lines) {
    lines->writeLongestFirst(out);
    listed.any = !lines->empty();
  }
  return listed;
}

}  // namespace

std::size_t forEachFittingWord(ByteSource& source, std::string_view number,
                               const std::function<bool(int start, std::string_view word)>& found) {
  const WordMatcher matcher = matcherOf(number);
  WordsFileReader reader(source);
  return scanFits(reader, matcher, SIZE_MAX, found).items;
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

// An empty text passes too.
bool isListNumber(std::string_view text) {
  return text.size() <= static_cast<std::size_t>(kMaxNumberLength) &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int runList(const ListRequest& request, const std::filesystem::path& driveC, TextWriter& out,
            std::ostream& errors, std::size_t heldBytes, const ListScan& scan) {
  const HostPath where = request.wordsFile ? HostPath{*request.wordsFile, HostPath::Status::Found}
                                           : resolveDosPath(kWordsFileDosPath, driveC);
  try {
    const std::unique_ptr<WordsFile> file = WordsFile::open(where);
    const Listed listed = listWords(request, *file, out, heldBytes, scan);
    out.flush();
    if (const std::optional<std::string> hint =
            wordsFileHint(listed.sample, listed.items, listed.any)) {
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
