// The words-file converter: writes the program's words file for a UTF-8 word list with one
// word a line. Installed as digilex-words.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/help_text.h"
#include "phrases/text_word_counter.h"
#include "phrases/word_frequencies.h"
#include "text/code_page_437.h"
#include "text/shown_text.h"
#include "words_file/keypad_letters.h"
#include "words_file/words_list_conversion.h"

namespace {

namespace fs = std::filesystem;
using digilex::words::AccentForm;
using digilex::words::Outcome;

constexpr int kFileError = 2;
constexpr int kUsageError = 2;

// At most 79 columns a line.
constexpr const char* kUsage =
    "Usage: %s [OPTION]... INPUT OUTPUT\n"
    "  or:  %s --count [FILE]...\n"
    "Write the DIGILEX words file OUTPUT for the UTF-8 word list INPUT, one word a\n"
    "line: capitals in code page 437, one word a line with DOS line ends (CR LF).\n"
    "\"-\" reads standard input or writes standard output. An existing OUTPUT is\n"
    "never overwritten.\n"
    "\n"
    "With --count, count the words and word pairs of the UTF-8 texts FILE (standard\n"
    "input when none is given, or for \"-\") and write them to standard output as a\n"
    "model that digilex --phrases --frequencies ranks by. A word is a row of\n"
    "letters, an apostrophe between letters included, counted as written; a pair is\n"
    "two words with only white space between them.\n"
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
    "  -v, --verbose       name every word left out, with its line and the reason\n"
    "  -h, --help          show this help and exit\n"
    "      --version       show the version and exit\n"
    "\n"
    "Words left out: a repeated one (the same form as an earlier word), one with a\n"
    "character code page 437 cannot write, one with a comma, a double quote or a\n"
    "control character (it would split the item), and bytes that are no UTF-8.\n"
    "\n"
    "Exit status: 0 when the file is written, 2 on an error (a wrong argument or a\n"
    "file error), as digilex's. See digilex-words(1).\n";

// The name the converter is installed and built under, whatever path it is called by.
const std::string gProgram = "digilex-words";

int fail(const std::string& message) {
  std::cerr << gProgram << ": " << message << "\n";
  return kFileError;
}

int usageError(const std::string& message) {
  std::cerr << gProgram << ": " << message << "\n"
            << "Try '" << gProgram << " --help' for more information.\n";
  return kUsageError;
}

// Standard output, checked: a help that could not be written is an error.
int printAndExit(const std::string& text) {
  std::cout << text << std::flush;
  if (!std::cout) return fail(std::string("write error: ") + std::strerror(errno));
  return 0;
}

struct Arguments {
  AccentForm accents = AccentForm::kApostrophe;
  bool accentsGiven = false;
  bool verbose = false;
  bool count = false;
  std::vector<std::string> files;
};

std::optional<AccentForm> accentFormNamed(std::string_view name) {
  if (name == "apostrophe") return AccentForm::kApostrophe;
  if (name == "letter") return AccentForm::kLetter;
  if (name == "plain") return AccentForm::kPlainVowel;
  return std::nullopt;
}

// "1 word", "2 words".
std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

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

// "PATH: No such file or directory": a file error in the system's wording.
std::string fileError(const std::string& path, int errnoValue) {
  return path + ": " + std::strerror(errnoValue != 0 ? errnoValue : EIO);
}

// Creates `path` for writing, and the folders it needs; never one that already exists ("File
// exists").
std::FILE* createOutput(const std::string& path, std::string& error) {
  const fs::path parent = fs::path(path).parent_path();
  std::error_code folderError;
  if (!parent.empty()) fs::create_directories(parent, folderError);
  if (folderError) {
    error = parent.string() + ": " + folderError.message();
    return nullptr;
  }
  std::FILE* file = std::fopen(path.c_str(), "wbx");  // "x": fails when the file exists
  if (file == nullptr) error = fileError(path, errno);
  return file;
}

// The words written that "A" never finds, for a character that no key carries (PERCHE').
struct Unspellable {
  std::size_t count = 0;
  std::size_t plainSpells = 0;  // of them, those that --accents=plain writes on the keys alone
  std::size_t firstLine = 0;
  std::string first;  // the first one's form, in code page 437
};

// Converts every line of `in` into `out`, counting the words written that no number spells;
// false when writing fails.
bool convert(std::istream& in, std::FILE* out, digilex::words::WordListConverter& converter,
             bool verbose, Unspellable& unspellable) {
  std::string line;
  for (std::size_t number = 1; std::getline(in, line); ++number) {
    const auto result = converter.convertLine(line);
    if (result.outcome == Outcome::kWritten) {
      const std::string& text = result.wordsFileLine;
      if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) return false;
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
                << ": \"" << digilex::text::shownText(result.word) << "\"\n";
    }
  }
  return true;
}

// Once, when words were written that no number spells: how many, the first, and how many of
// them --accents=plain would put on the keys.
void reportUnspellable(const Unspellable& unspellable) {
  if (unspellable.count == 0) return;
  std::string first;
  digilex::text::appendCodePage437AsUtf8(first, unspellable.first);
  std::string warning =
      gProgram + ": " + counted(unspellable.count, "word written holds", "words written hold") +
      " a character that no key carries, so \"A\" never finds " +
      (unspellable.count == 1 ? "it" : "them") + " (the first: " + digilex::text::shownText(first) +
      ", line " + std::to_string(unspellable.firstLine) + ")";
  if (unspellable.plainSpells != 0) {
    warning += "; --accents=plain writes " +
               (unspellable.plainSpells == unspellable.count
                    ? std::string(unspellable.count == 1 ? "it" : "them all")
                    : std::to_string(unspellable.plainSpells) + " of them") +
               " with plain vowels, which the keys carry";
  }
  std::cerr << warning << "\n";
}

// The summary on standard error: how many words were written and why the others were left out.
void reportCounts(const digilex::words::WordListConverter& converter) {
  std::string summary =
      gProgram + ": " + counted(converter.count(Outcome::kWritten), "word", "words") + " written";
  std::string leftOut;
  for (const Outcome outcome :
       {Outcome::kRepeated, Outcome::kNoForm, Outcome::kSplitsItem, Outcome::kNotUtf8}) {
    if (const std::size_t count = converter.count(outcome); count > 0) {
      leftOut += (leftOut.empty() ? "" : ", ") + std::to_string(count) + " " + reasonFor(outcome);
    }
  }
  if (!leftOut.empty()) summary += "; left out: " + leftOut;
  std::cerr << summary << "\n";
}

// Reads `path` ("-": standard input) into `counter`; the system's wording of a failure.
std::optional<std::string> countFile(const std::string& path,
                                     digilex::words::TextWordCounter& counter) {
  const int fd = path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fileError(path, errno);
  std::vector<char> block(64 * 1024);
  std::optional<std::string> error;
  for (;;) {
    const ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = fileError(path, errno);
    if (got <= 0) break;
    counter.add(std::string_view(block.data(), static_cast<std::size_t>(got)));
  }
  if (fd != STDIN_FILENO) ::close(fd);
  return error;
}

// digilex-words --count: the model of the texts on standard output, a summary on standard
// error.
int countWords(const std::vector<std::string>& files) {
  digilex::words::TextWordCounter counter;
  for (const std::string& file : files.empty() ? std::vector<std::string>{"-"} : files) {
    if (const auto error = countFile(file, counter)) return fail(*error);
  }
  counter.finish();
  const std::string model = digilex::words::modelText(counter.counts());
  errno = 0;
  if (std::fwrite(model.data(), 1, model.size(), stdout) != model.size() ||
      std::fflush(stdout) != 0) {
    return fail("write error: " + std::string(std::strerror(errno != 0 ? errno : EIO)));
  }
  std::string summary = gProgram + ": " + counted(counter.words(), "word", "words") + " (" +
                        counted(counter.counts().words.size(), "spelling", "spellings") + ") and " +
                        counted(counter.counts().pairs.size(), "pair", "pairs") + " counted";
  if (counter.notUtf8() > 0) {
    summary +=
        "; " + counted(counter.notUtf8(), "byte sequence", "byte sequences") + " not UTF-8 skipped";
  }
  std::cerr << summary << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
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
    } else if (argument == "-a" || argument == "--accents" || argument.starts_with("--accents=")) {
      std::string_view name;
      if (argument.starts_with("--accents=")) {
        name = argument.substr(10);
      } else if (at + 1 < argc) {
        name = argv[++at];
      } else {
        return usageError("option '" + std::string(argument) + "' needs a FORM");
      }
      const std::optional<AccentForm> form = accentFormNamed(name);
      if (!form) {
        return usageError("unknown accent form '" + std::string(name) +
                          "' (apostrophe, letter or plain)");
      }
      arguments.accents = *form;
      arguments.accentsGiven = true;
    } else {
      return usageError("unrecognized option '" + std::string(argument) + "'");
    }
  }
  if (arguments.count) {
    if (arguments.accentsGiven || arguments.verbose) {
      return usageError("--count takes no --accents or --verbose");
    }
    return countWords(arguments.files);
  }
  if (arguments.files.size() != 2) return usageError("give an INPUT and an OUTPUT");
  const std::string& inputPath = arguments.files[0];
  const std::string& outputPath = arguments.files[1];

  std::ifstream inputFile;
  if (inputPath != "-") {
    inputFile.open(inputPath, std::ios::binary);
    if (!inputFile) return fail(fileError(inputPath, errno));
  }
  std::istream& input = inputPath == "-" ? std::cin : inputFile;

  std::FILE* output = stdout;
  if (outputPath != "-") {
    std::string error;
    output = createOutput(outputPath, error);
    if (output == nullptr) return fail(error);
  }

  digilex::words::WordListConverter converter(arguments.accents);
  errno = 0;
  Unspellable unspellable;
  const bool written = convert(input, output, converter, arguments.verbose, unspellable);
  int error = errno;  // of the write or the read that failed
  const bool readFailed = input.bad();
  const bool closed = output == stdout ? std::fflush(output) == 0 : std::fclose(output) == 0;
  if (written && !readFailed) error = errno;
  if (!written || !closed || readFailed) {
    // A half-written words file would pass for a whole one.
    if (outputPath != "-") std::remove(outputPath.c_str());
    if (readFailed) return fail(fileError(inputPath, error));
    return fail(outputPath == "-"
                    ? "write error: " + std::string(std::strerror(error ? error : EIO))
                    : fileError(outputPath, error));
  }
  reportCounts(converter);
  reportUnspellable(unspellable);
  return 0;
}
