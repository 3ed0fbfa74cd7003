/*
 * Lists the words of a words file that fit a number, and spells a word as keypad digits. runList
 * opens the file, scans it with forEachFittingWord and writes a listLine for each fit. runNumber
 * brings its word into the file's form before digitsOf spells it. Both return an exit status and
 * write their messages to a separate stream.
 */
#include "words/list_mode.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

#include "screen/code_page_437.h"
#include "words/dos_path.h"
#include "words/keypad_letters.h"
#include "words/word_match.h"
#include "words/words_file.h"
#include "words/words_list_conversion.h"

namespace digilex::words {

namespace {

// Exit statuses; 0 means success.
constexpr int kNothingFound = 1;
constexpr int kError = 2;
// The words file of "A", as the program names it.
constexpr std::string_view kWordsFileDosPath = "c:\\digilex\\parole.txt";

struct Fit {
  int start;
  std::string word;
};

// Lists the fits of `file`; true when there was any.
bool listWords(const ListRequest& request, ByteSource& file, TextWriter& out) {
  bool any = false;
  // In file order, each word is written as soon as it is found, and a write that gives false stops
  // the scan. `any` is set before the write, so a failed write still counts as a find.
  if (!request.longest) {
    forEachFittingWord(file, request.number, [&](int start, std::string_view word) {
      any = true;
      return out.write(listLine(request.number, start, word));
    });
    return any;
  }
  std::vector<Fit> fits;
  forEachFittingWord(file, request.number, [&](int start, std::string_view word) {
    // The view points into a buffer that is refilled for each item, so the word has to be copied
    // to be kept.
    fits.push_back({start, std::string(word)});
    return true;
  });
  // Longest first; the stable sort keeps words of equal length in file order.
  std::stable_sort(fits.begin(), fits.end(),
                   [](const Fit& a, const Fit& b) { return a.word.size() > b.word.size(); });
  for (const Fit& fit : fits) {
    if (!out.write(listLine(request.number, fit.start, fit.word))) break;
  }
  return !fits.empty();
}

// The system's wording of a words-file error: "No such file or directory".
std::string reasonOf(const WordsFileError& error) {
  return error.hostErrno() != 0 ? std::strerror(error.hostErrno()) : error.what();
}

}  // namespace

// `number` must hold only digits, at most kMaxNumberLength of them, as isListNumber checks: each
// digit indexes the letter table and each position takes one entry of `columns`.
void forEachFittingWord(ByteSource& source, std::string_view number,
                        const std::function<bool(int start, std::string_view word)>& found) {
  std::array<std::string, kMaxNumberLength> columns;
  for (std::size_t p = 0; p < number.size(); ++p) {
    columns[p] = kLetterTable[static_cast<std::size_t>(number[p] - '0')];
  }
  const WordMatcher matcher{std::span(columns).first(number.size())};
  WordsFileReader reader(source);
  std::string item;
  for (;;) {
    // A nonzero result sends the loop round again unless the file has ended. On zero the next item
    // is read whole and checked with firstFit.
    if (reader.passUnfittingItems(matcher, SIZE_MAX) != 0) {
      if (reader.atEnd()) return;
      continue;
    }
    if (!reader.readItem(item)) return;  // only blanks were left
    const int start = matcher.firstFit(item);
    // Start positions count from 1, so 0 means that the word does not fit.
    if (start != 0 && !item.empty() && !found(start, item)) return;
    if (reader.atEnd()) return;
  }
}

std::string listLine(std::string_view number, int start, std::string_view word) {
  std::string line = std::to_string(start) + "  ";
  for (const char c : word) screen::appendUtf8(line, screen::glyphOf(static_cast<std::uint8_t>(c)));
  // For number 5524260, start 3 and word CIAO, `first` is 2 and the pieces are 55, [2426] and 0.
  // The width is the size of `word` in code page 437, one byte a digit; its UTF-8 form may be
  // longer.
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

std::string digitsOf(std::string_view word) {
  std::string digits;
  for (const char c : word) {
    for (std::size_t digit = 0; digit < kLetterTable.size(); ++digit) {
      if (std::string_view(kLetterTable[digit]).find(c) != std::string_view::npos) {
        digits += static_cast<char>('0' + digit);
        // Stops at the lowest digit whose key carries the character, so each character gives at
        // most one digit.
        break;
      }
    }
  }
  return digits;
}

bool isListNumber(std::string_view text) {
  // An empty text passes too, since all_of holds when there is nothing to test.
  return text.size() <= static_cast<std::size_t>(kMaxNumberLength) &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int runList(const ListRequest& request, const std::filesystem::path& driveC, TextWriter& out,
            std::ostream& errors) {
  // A file named in the request is used as a host path and marked Found without a lookup; only the
  // default goes through the DOS path resolution on drive C.
  const HostPath where = request.wordsFile ? HostPath{*request.wordsFile, HostPath::Status::Found}
                                           : resolveDosPath(kWordsFileDosPath, driveC);
  try {
    const std::unique_ptr<WordsFile> file = WordsFile::open(where);
    const bool any = listWords(request, *file, out);
    out.flush();
    return any ? 0 : kNothingFound;
  } catch (const WordsFileError& error) {
    errors << "digilex: " << error.hostPath() << ": " << reasonOf(error) << "\n";
  }
  return kError;
}

int runNumber(std::string_view word, TextWriter& out, std::ostream& errors) {
  // digitsOf compares single bytes with the key letters, so the word must first be in the words
  // file's own form.
  const std::optional<std::string> converted = toWordsFileWord(word);
  if (!converted) {
    errors << "digilex: '" << word << "' cannot be a word of the words file\n";
    return kError;
  }
  out.write(digitsOf(*converted) + "\n");
  out.flush();
  return 0;
}

}  // namespace digilex::words
