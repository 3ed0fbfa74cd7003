// The words-file converter: writes the program's words file for a UTF-8 word list with one
// word a line, or the model of the words counted in texts. Installed as digilex-words.
//
// Nothing it writes to a file is ever seen in part: it writes a temporary file beside the
// target and renames it to the target once it is whole; a failure (a read, a write, memory) or
// a signal that ends it (SIGINT, SIGTERM, SIGHUP) removes the temporary file.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/help_text.h"
#include "frequencies/text_word_counter.h"
#include "frequencies/word_frequencies.h"
#include "phrases/phrase_words.h"
#include "text/code_page_437.h"
#include "text/message.h"
#include "words_file/file_descriptor.h"
#include "words_file/keypad_letters.h"
#include "words_file/line_reader.h"
#include "words_file/words_list_conversion.h"

namespace {

namespace fs = std::filesystem;
using digilex::text::Message;
using digilex::text::shown;
using digilex::words::AccentForm;
using digilex::words::Outcome;

// Both kinds of failure give status 2, the one error status that the help text promises, so a
// script cannot tell them apart by status.
constexpr int kFileError = 2;
constexpr int kUsageError = 2;

// At most 79 columns a line.
constexpr const char* kUsage =
    "Usage: %s [OPTION]... INPUT OUTPUT\n"
    "  or:  %s --count [-o MODEL] [--memory SIZE] [FILE]...\n"
    "Write the DIGILEX words file OUTPUT for the UTF-8 word list INPUT, one word a\n"
    "line: capitals in code page 437, one word a line with DOS line ends (CR LF).\n"
    "\"-\" reads standard input or writes standard output. An existing OUTPUT is\n"
    "never overwritten, and one that could not be written whole is never left.\n"
    "\n"
    "With --count, count the words and word pairs of the UTF-8 texts FILE (standard\n"
    "input when none is given, or for \"-\") and write them to standard output, or\n"
    "to MODEL, as a model that digilex --phrases --frequencies ranks by. A word is a\n"
    "row of letters, an apostrophe between letters included, counted as written; a\n"
    "pair is two words with only white space between them. The texts are counted on\n"
    "every processor; when the counts would take more than --memory, the pairs\n"
    "counted once so far are left out, and the summary says how many.\n"
    "\n"
    "Options:\n"
    "  -a, --accents=FORM  how a vowel with an accent is written:\n"
    "                        apostrophe  the vowel and an apostrophe, CITTA'\n"
    "                                    (the default; the old way of typing them)\n"
    "                        letter      the accented letter of code page 437,\n"
    "                                    PERCHÉ, or its small letter where the code\n"
    "                                    page has no capital, CITTà\n"
    "                        plain       the vowel alone, CITTA: the only form the\n"
    "                                    keypad can spell\n"
    "  -c, --count         count the words of texts instead (see above)\n"
    "  -o, --output=MODEL  with --count, write the model to MODEL (replaced once\n"
    "                      the new one is whole) rather than to standard output\n"
    "  -m, --memory=SIZE   with --count, the most memory the counts take, about:\n"
    "                      bytes, or with K, M or G (default: a quarter of the\n"
    "                      machine's memory, at least 256M)\n"
    "  -v, --verbose       name every word left out, with its line and the reason\n"
    "  -h, --help          show this help and exit\n"
    "      --version       show the version and exit\n"
    "\n"
    "Words left out: a repeated one (the same form as an earlier word), one with a\n"
    "character code page 437 cannot write, one with a comma, a double quote or a\n"
    "control character (it would split the item), one longer than 4096 bytes, and\n"
    "bytes that are no UTF-8.\n"
    "\n"
    "Exit status: 0 when the file is written, 2 on an error (a wrong argument, a\n"
    "file error or too little memory), as digilex's. See digilex-words(1).\n";

// The name the converter is installed and built under, whatever path it is called by.
const std::string gProgram = "digilex-words";

// A failure that ends the converter with its message and status 2.
struct Failure {
  Message message;
};

// A reader of the output that went away: the converter ends quietly, as digilex does.
struct ReaderGone {};

int fail(const Message& message) {
  std::cerr << gProgram << ": " << message.text() << "\n";
  return kFileError;
}

int usageError(const Message& message) {
  std::cerr << gProgram << ": " << message.text() << "\n"
            << "Try '" << gProgram << " --help' for more information.\n";
  return kUsageError;
}

// The name of `path` in a message: standard input's for "-".
Message nameOf(std::string_view path) {
  return path == "-" ? Message("standard input") : Message() << shown(path);
}

// The temporary file being written, for the signal handlers: removed when a signal ends the
// converter. Filled in place by mkstemp, so that it names the file as soon as there is one.
char gTemporary[PATH_MAX] = "";

extern "C" void removeTemporaryAndDie(int signal) {
  if (gTemporary[0] != '\0') ::unlink(gTemporary);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void installSignals() {
  struct sigaction action {};
  action.sa_handler = removeTemporaryAndDie;
  ::sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before {};
    // One ignored from the start stays ignored (a background job, nohup).
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
  // A reader that goes away and a file size limit are errors the writes see (EPIPE, EFBIG).
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

// A closed standard descriptor is taken by /dev/null opened the wrong way round, so that the
// temporary file never lands on it and its use fails as it should (reading a closed standard
// input is an error, not a read of the file being written).
void occupyClosedStandardDescriptors() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

// Where the output goes: standard output, or a temporary file beside `target` that becomes it
// once whole (rename) and is removed otherwise.
class Output {
 public:
  // `replace`: an existing target is replaced (a model), or refused with "File exists" (a
  // words file). The folders the target needs are made.
  Output(const std::string& target, bool replace) : target_(target), replace_(replace) {
    if (target_ == "-") {
      fd_ = STDOUT_FILENO;
      return;
    }
    const fs::path parent = fs::path(target_).parent_path();
    std::error_code folderError;
    if (!parent.empty()) fs::create_directories(parent, folderError);
    if (folderError) throw Failure{digilex::text::fileError(parent.native(), folderError.value())};
    if (!replace_ && ::access(target_.c_str(), F_OK) == 0) {
      throw Failure{digilex::text::fileError(target_, EEXIST)};
    }
    const fs::path name = fs::path(target_).filename();
    const std::string pattern = (parent / ("." + name.string() + ".XXXXXX")).string();
    if (pattern.size() >= sizeof gTemporary) {
      throw Failure{digilex::text::fileError(target_, ENAMETOOLONG)};
    }
    std::memcpy(gTemporary, pattern.c_str(), pattern.size() + 1);
    fd_ = ::mkostemp(gTemporary, O_CLOEXEC);
    if (fd_ < 0) {
      const int error = errno;
      gTemporary[0] = '\0';
      throw Failure{digilex::text::fileError(target_, error)};
    }
    // The mode a new file gets (mkstemp's is the owner's alone).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
  }
  ~Output() {
    if (fd_ >= 0 && fd_ != STDOUT_FILENO) ::close(fd_);
    if (gTemporary[0] != '\0') {
      ::unlink(gTemporary);
      gTemporary[0] = '\0';
    }
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void write(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= kBlock) writeBuffer();
  }

  // Writes what is left; a file is then flushed to the disk and takes the target's name.
  void finish() {
    writeBuffer();
    if (fd_ == STDOUT_FILENO) return;
    if (::fsync(fd_) != 0 && errno != EINVAL) throw writeFailure(errno);
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) throw writeFailure(errno);
    if (!place()) throw writeFailure(errno);
  }

 private:
  static constexpr std::size_t kBlock = 256 * 1024;

  Failure writeFailure(int error) const {
    if (fd_ == STDOUT_FILENO) {
      return Failure{Message("write error: ") << digilex::text::systemWording(error)};
    }
    return Failure{digilex::text::fileError(target_, error)};
  }

  // Gives the temporary file the target's name: in place of the target (a model), or never in
  // place of one (a words file that came meanwhile stays as it is, "File exists"): by a rename
  // that will not replace, else a hard link, else, on a file system that has neither, a rename
  // after a look that there is no target.
  bool place() const {
    if (replace_) return ::rename(gTemporary, target_.c_str()) == 0;
    if (::renameat2(AT_FDCWD, gTemporary, AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0) {
      return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::link(gTemporary, target_.c_str()) == 0) return true;  // the destructor unlinks it
    if (errno != EPERM && errno != EOPNOTSUPP) return false;
    if (::access(target_.c_str(), F_OK) == 0) {
      errno = EEXIST;
      return false;
    }
    return ::rename(gTemporary, target_.c_str()) == 0;
  }

  void writeBuffer() {
    std::string_view left = buffer_;
    while (!left.empty()) {
      const ssize_t written = ::write(fd_, left.data(), left.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0 && errno == EPIPE && fd_ == STDOUT_FILENO) throw ReaderGone{};
      if (written <= 0) throw writeFailure(written < 0 ? errno : EIO);
      left.remove_prefix(static_cast<std::size_t>(written));
    }
    buffer_.clear();
  }

  std::string target_;
  bool replace_;
  int fd_ = -1;
  std::string buffer_;
};

// An input file ("-": standard input) opened for reading.
digilex::words::FileDescriptor openInput(const std::string& path) {
  if (path == "-") return digilex::words::FileDescriptor(::dup(STDIN_FILENO));
  digilex::words::FileDescriptor fd = digilex::words::FileDescriptor::openForReading(path);
  if (!fd.open()) throw Failure{digilex::text::fileError(path, errno)};
  return fd;
}

// A read that failed, from the line reader's std::system_error.
Failure readFailure(const std::string& path, const std::system_error& error) {
  return Failure{nameOf(path) << ": " << digilex::text::systemWording(error.code().value())};
}

// Standard output, checked: a help that could not be written is an error.
int printAndExit(const std::string& text) {
  std::cout << text << std::flush;
  if (!std::cout) return fail(Message("write error: ") << digilex::text::systemWording(errno));
  return 0;
}

struct Arguments {
  AccentForm accents = AccentForm::kApostrophe;
  bool accentsGiven = false;
  bool verbose = false;
  bool count = false;
  std::optional<std::string> model;   // --count's -o MODEL
  std::optional<std::size_t> memory;  // --count's --memory SIZE
  // The operands in the order given: INPUT then OUTPUT for a conversion, or any number of texts
  // with --count.
  std::vector<std::string> files;
};

// The memory a count takes when --memory is not given: a quarter of the machine's, at least
// 256 MiB.
std::size_t defaultCountMemory() {
  constexpr std::size_t kLeast = std::size_t{256} << 20;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return kLeast;
  return std::max(kLeast, static_cast<std::size_t>(pages) / 4 * static_cast<std::size_t>(pageSize));
}

// A size as --memory shows it: in G, M or K when it is a whole number of them.
std::string sizeText(std::size_t bytes) {
  for (const auto& [unit, letter] :
       {std::pair{std::size_t{1} << 30, 'G'}, std::pair{std::size_t{1} << 20, 'M'},
        std::pair{std::size_t{1} << 10, 'K'}}) {
    if (bytes % unit == 0) return std::to_string(bytes / unit) + letter;
  }
  return std::to_string(bytes);
}

// A size as --memory takes it: a whole number of bytes, or of K, M or G (binary: 1K is 1024);
// none when it is not one, or 0, or too large.
std::optional<std::size_t> sizeNamed(std::string_view text) {
  std::size_t unit = 1;
  if (!text.empty()) {
    switch (text.back()) {
      case 'K':
      case 'k':
        unit = std::size_t{1} << 10;
        break;
      case 'M':
      case 'm':
        unit = std::size_t{1} << 20;
        break;
      case 'G':
      case 'g':
        unit = std::size_t{1} << 30;
        break;
      default:
        break;
    }
    if (unit != 1) text.remove_suffix(1);
  }
  if (text.empty() || text.size() > 15 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const std::size_t number = std::stoull(std::string(text));
  if (number == 0 || number > SIZE_MAX / unit) return std::nullopt;
  return number * unit;
}

// Names must match exactly: "Plain" or an empty name gives nothing, and main turns that into a
// usage error.
std::optional<AccentForm> accentFormNamed(std::string_view name) {
  if (name == "apostrophe") return AccentForm::kApostrophe;
  if (name == "letter") return AccentForm::kLetter;
  if (name == "plain") return AccentForm::kPlainVowel;
  return std::nullopt;
}

// "1 word", "2 words".
std::string counted(std::size_t count, const char* one, const char* many) {
  // Zero takes the plural too: "0 words".
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The wording serves both the per-line messages of convert and the summary of reportCounts, so
// each phrase has to read well after "left out, " and after a number. kWritten and kBlank are not
// reasons; both callers keep them out, and the empty string is there only for completeness.
const char* reasonFor(Outcome outcome) {
  switch (outcome) {
    case Outcome::kRepeated:
      return "repeated";
    case Outcome::kNoForm:
      return "with a character that code page 437 cannot write";
    case Outcome::kSplitsItem:
      return "with a comma, a double quote or a control character";
    case Outcome::kNotUtf8:
      return "not UTF-8";
    case Outcome::kWritten:
    case Outcome::kBlank:
      break;
  }
  return "";
}

constexpr const char* kTooLong = "longer than 4096 bytes";
static_assert(digilex::words::kLongestListLine == 4096);

// The words written that "A" never finds, for a character that no key carries (PERCHE').
struct Unspellable {
  std::size_t count = 0;
  std::size_t plainSpells = 0;  // of them, those that --accents=plain writes on the keys alone
  std::size_t firstLine = 0;
  std::string first;  // the first one's form, in code page 437
};

// Converts every line of `input` into `out`, counting the words written that no number spells;
// the lines too long to be a word are counted in `tooLong`.
void convert(digilex::words::LineReader& input, Output& out,
             digilex::words::WordListConverter& converter, bool verbose, std::size_t& tooLong,
             Unspellable& unspellable) {
  std::string_view line;
  bool longLine = false;
  for (std::size_t number = 1; input.next(line, longLine); ++number) {
    if (longLine) {
      ++tooLong;
      if (verbose)
        std::cerr << gProgram << ": line " << number << ": left out, " << kTooLong << "\n";
      continue;
    }
    const auto result = converter.convertLine(line);
    if (result.outcome == Outcome::kWritten) {
      const std::string& text = result.wordsFileLine;
      out.write(text);
      const std::string_view form = std::string_view(text).substr(0, text.size() - 2);
      if (!digilex::words::keysCarryAll(form)) {
        if (unspellable.count++ == 0) {
          unspellable.first = form;
          unspellable.firstLine = number;
        }
        const auto plain = digilex::words::wordsFileForm(result.word, AccentForm::kPlainVowel);
        if (plain.outcome == Outcome::kWritten && digilex::words::keysCarryAll(plain.form)) {
          ++unspellable.plainSpells;
        }
      }
    } else if (verbose && result.outcome != Outcome::kBlank) {
      std::cerr << gProgram << ": line " << number << ": left out, " << reasonFor(result.outcome)
                << ": \"" << (Message() << shown(result.word, 80)).text() << "\"\n";
    }
  }
}

// Once, when words were written that no number spells: how many, the first, and how many of
// them --accents=plain would put on the keys.
void reportUnspellable(const Unspellable& unspellable) {
  if (unspellable.count == 0) return;
  std::string first;
  digilex::text::appendCodePage437AsUtf8(first, unspellable.first);
  Message warning =
      Message::own(counted(unspellable.count, "word written holds", "words written hold"))
      << " a character that no key carries, so \"A\" never finds "
      << (unspellable.count == 1 ? Message("it") : Message("them"))
      << " (the first: " << shown(first, 80) << ", line " << unspellable.firstLine << ")";
  if (unspellable.plainSpells != 0) {
    warning << "; --accents=plain writes ";
    if (unspellable.plainSpells == unspellable.count) {
      warning << (unspellable.count == 1 ? Message("it") : Message("them all"));
    } else {
      warning << unspellable.plainSpells << " of them";
    }
    warning << " with plain vowels, which the keys carry";
  }
  std::cerr << gProgram << ": " << warning.text() << "\n";
}

// The summary on standard error: how many words were written and why the others were left out.
void reportCounts(const digilex::words::WordListConverter& converter, std::size_t tooLong) {
  std::string summary =
      gProgram + ": " + counted(converter.count(Outcome::kWritten), "word", "words") + " written";
  std::string leftOut;
  for (const Outcome outcome :
       {Outcome::kRepeated, Outcome::kNoForm, Outcome::kSplitsItem, Outcome::kNotUtf8}) {
    if (const std::size_t count = converter.count(outcome); count > 0) {
      leftOut += (leftOut.empty() ? "" : ", ") + std::to_string(count) + " " + reasonFor(outcome);
    }
  }
  if (tooLong > 0)
    leftOut += (leftOut.empty() ? "" : ", ") + std::to_string(tooLong) + " " + kTooLong;
  if (!leftOut.empty()) summary += "; left out: " + leftOut;
  std::cerr << summary << "\n";
}

int convertWords(const Arguments& arguments) {
  const std::string& inputPath = arguments.files[0];
  const digilex::words::FileDescriptor input = openInput(inputPath);
  Output output(arguments.files[1], false);
  digilex::words::WordListConverter converter(arguments.accents);
  std::size_t tooLong = 0;
  Unspellable unspellable;
  // The list's lines as a word list's: the converter and the phrases agree on the longest.
  digilex::words::LineReader lines(input.get(), digilex::words::kLongestListLine, inputPath);
  try {
    convert(lines, output, converter, arguments.verbose, tooLong, unspellable);
  } catch (const std::system_error& error) {
    throw readFailure(inputPath, error);
  }
  output.finish();
  reportCounts(converter, tooLong);
  reportUnspellable(unspellable);
  return 0;
}

// The progress of a count on standard error, when it is a terminal: the bytes read, of how many
// when the texts are files, a few times a second on one line that the summary replaces.
class CountProgress {
 public:
  explicit CountProgress(const std::vector<std::string>& files) : shown_(::isatty(2) == 1) {
    for (const std::string& file : files) {
      struct stat status {};
      if (file == "-" || ::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        total_ = 0;
        break;
      }
      total_ += static_cast<std::uint64_t>(status.st_size);
    }
  }
  void read(std::size_t bytes) {
    read_ += bytes;
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    std::string line = "\r" + gProgram + ": " + std::to_string(read_ >> 20) + " MB";
    if (total_ > 0) line += " of " + std::to_string(total_ >> 20) + " MB";
    line += " read\033[K";
    std::cerr << line << std::flush;
    drawn_ = true;
  }
  // Clears the line, for what is said next.
  void end() {
    if (drawn_) std::cerr << "\r\033[K" << std::flush;
    drawn_ = false;
  }

 private:
  bool shown_;
  bool drawn_ = false;
  std::uint64_t total_ = 0;
  std::uint64_t read_ = 0;
  std::chrono::steady_clock::time_point last_{};
};

// Reads `path` ("-": standard input) into `counter`.
void countFile(const std::string& path, digilex::words::ParallelWordCounter& counter,
               CountProgress& progress) {
  const digilex::words::FileDescriptor fd = openInput(path);
  std::vector<char> block(256 * 1024);
  for (;;) {
    const digilex::words::ReadResult read =
        digilex::words::readSome(fd.get(), block.data(), block.size());
    if (read.error != 0) {
      throw Failure{nameOf(path) << ": " << digilex::text::systemWording(read.error)};
    }
    if (read.count == 0) break;
    counter.add(std::string_view(block.data(), read.count));
    progress.read(read.count);
  }
}

// digilex-words --count: the model of the texts on standard output or in MODEL, a summary on
// standard error.
int countWords(const Arguments& arguments) {
  // The model's file is set up first, so that a folder it cannot be in is said before the count.
  Output output(arguments.model.value_or("-"), true);
  digilex::words::CountSettings settings;
  settings.memory = arguments.memory.value_or(defaultCountMemory());
  digilex::words::ParallelWordCounter counter(settings);
  const std::vector<std::string> files =
      arguments.files.empty() ? std::vector<std::string>{"-"} : arguments.files;
  CountProgress progress(files);
  try {
    for (const std::string& file : files) countFile(file, counter, progress);
    counter.finish();
  } catch (...) {
    progress.end();
    throw;
  }
  progress.end();
  for (const std::string& piece : counter.model()) output.write(piece);
  output.finish();
  std::string summary = gProgram + ": " + counted(counter.words(), "word", "words") + " (" +
                        counted(counter.spellings(), "spelling", "spellings") + ") and " +
                        counted(counter.pairs(), "pair", "pairs") + " counted";
  if (counter.notUtf8() > 0) {
    summary +=
        "; " + counted(counter.notUtf8(), "byte sequence", "byte sequences") + " not UTF-8 skipped";
  }
  if (counter.droppedPairs() > 0) {
    summary += "; the memory ran short (--memory " + sizeText(settings.memory) +
               "): " + counted(counter.droppedPairs(), "pair", "pairs") + " counted once left out";
  }
  std::cerr << summary << "\n";
  return 0;
}

// The arguments, or the status of --help, --version or a usage error.
std::optional<int> readArguments(int argc, char** argv, Arguments& arguments) {
  bool optionsEnd = false;
  for (int at = 1; at < argc; ++at) {
    const std::string_view argument = argv[at];
    if (optionsEnd || argument == "-" || argument.substr(0, 1) != "-") {
      arguments.files.emplace_back(argument);
    } else if (argument == "--") {
      optionsEnd = true;
    } else if (argument == "-h" || argument == "--help") {
      std::vector<char> text(std::strlen(kUsage) + 2 * gProgram.size() + 1);
      std::snprintf(text.data(), text.size(), kUsage, gProgram.c_str(), gProgram.c_str());
      return printAndExit(text.data());
    } else if (argument == "--version") {
      return printAndExit(digilex::cli::versionText(gProgram));
    } else if (argument == "-c" || argument == "--count") {
      arguments.count = true;
    } else if (argument == "-v" || argument == "--verbose") {
      arguments.verbose = true;
    } else if (argument == "-o" || argument == "--output" || argument.starts_with("--output=")) {
      if (argument.starts_with("--output=")) {
        arguments.model = std::string(argument.substr(9));
      } else if (at + 1 < argc) {
        arguments.model = argv[++at];
      } else {
        return usageError(Message("option '") << shown(argument) << "' needs a MODEL");
      }
      if (arguments.model->empty() || *arguments.model == "-") {
        return usageError(Message("option '--output' needs a file name, not '")
                          << shown(*arguments.model) << "'");
      }
    } else if (argument == "-m" || argument == "--memory" || argument.starts_with("--memory=")) {
      std::string_view size;
      if (argument.starts_with("--memory=")) {
        size = argument.substr(9);
      } else if (at + 1 < argc) {
        size = argv[++at];
      } else {
        return usageError(Message("option '") << shown(argument) << "' needs a SIZE");
      }
      arguments.memory = sizeNamed(size);
      if (!arguments.memory) {
        return usageError(Message("option '--memory' needs a SIZE such as 512M or 2G, not '")
                          << shown(size) << "'");
      }
    } else if (argument == "-a" || argument == "--accents" || argument.starts_with("--accents=")) {
      std::string_view name;
      if (argument.starts_with("--accents=")) {
        name = argument.substr(10);
      } else if (at + 1 < argc) {
        name = argv[++at];
      } else {
        return usageError(Message("option '") << shown(argument) << "' needs a FORM");
      }
      const std::optional<AccentForm> form = accentFormNamed(name);
      if (!form) {
        return usageError(Message("unknown accent form '")
                          << shown(name) << "' (apostrophe, letter or plain)");
      }
      arguments.accents = *form;
      arguments.accentsGiven = true;
    } else {
      return usageError(Message("unrecognized option '") << shown(argument) << "'");
    }
  }
  if (arguments.count && (arguments.accentsGiven || arguments.verbose)) {
    return usageError("--count takes no --accents or --verbose");
  }
  if (!arguments.count && arguments.model) return usageError("--output goes with --count");
  if (!arguments.count && arguments.memory) return usageError("--memory goes with --count");
  if (!arguments.count && arguments.files.size() != 2) {
    return usageError("give an INPUT and an OUTPUT");
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    occupyClosedStandardDescriptors();
    installSignals();
    Arguments arguments;
    if (const std::optional<int> status = readArguments(argc, argv, arguments)) return *status;
    return arguments.count ? countWords(arguments) : convertWords(arguments);
  } catch (const Failure& failure) {
    return fail(failure.message);
  } catch (const ReaderGone&) {
    return 0;
  } catch (const std::bad_alloc&) {
    return fail("out of memory");
  } catch (const std::exception& error) {
    return fail(Message() << shown(error.what()));
  }
}
