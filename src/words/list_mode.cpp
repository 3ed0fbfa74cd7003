#include "words/list_mode.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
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

constexpr int kFileError = 1;
constexpr int kUsageError = 2;
// The words file of "A", as the program names it.
constexpr std::string_view kWordsFileDosPath = "c:\\digilex\\parole.txt";

bool isNumber(std::string_view text) {
  return text.size() <= static_cast<std::size_t>(kMaxNumberLength) &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct ListRequest {
  std::string_view number;
  std::optional<std::filesystem::path> wordsFile;
  bool longest = false;
};

std::optional<ListRequest> parseList(std::span<const std::string_view> arguments,
                                     std::ostream& errors) {
  ListRequest request;
  std::vector<std::string_view> operands;
  for (const std::string_view argument : arguments) {
    if (argument == "--longest") {
      request.longest = true;
    } else {
      operands.push_back(argument);
    }
  }
  if (operands.empty() || operands.size() > 2) {
    errors << "digilex: usage: digilex --list [--longest] NUMBER [WORDS-FILE]\n";
    return std::nullopt;
  }
  if (!isNumber(operands[0])) {
    errors << "digilex: the number must be 0 to " << kMaxNumberLength << " digits: \""
           << operands[0] << "\"\n";
    return std::nullopt;
  }
  request.number = operands[0];
  if (operands.size() == 2) request.wordsFile = std::filesystem::path(operands[1]);
  return request;
}

struct Fit {
  int start;
  std::string word;
};

int listWords(const ListRequest& request, const std::filesystem::path& driveC, TextWriter& out) {
  const HostPath where = request.wordsFile ? HostPath{*request.wordsFile, HostPath::Status::Found}
                                           : resolveDosPath(kWordsFileDosPath, driveC);
  const std::unique_ptr<WordsFile> file = WordsFile::open(where);
  if (!request.longest) {
    forEachFittingWord(*file, request.number, [&](int start, std::string_view word) {
      return out.write(listLine(request.number, start, word));
    });
    out.flush();
    return 0;
  }
  std::vector<Fit> fits;
  forEachFittingWord(*file, request.number, [&](int start, std::string_view word) {
    fits.push_back({start, std::string(word)});
    return true;
  });
  std::stable_sort(fits.begin(), fits.end(),
                   [](const Fit& a, const Fit& b) { return a.word.size() > b.word.size(); });
  for (const Fit& fit : fits) {
    if (!out.write(listLine(request.number, fit.start, fit.word))) break;
  }
  out.flush();
  return 0;
}

int printNumber(std::span<const std::string_view> arguments, TextWriter& out,
                std::ostream& errors) {
  if (arguments.size() != 1) {
    errors << "digilex: usage: digilex --number WORD\n";
    return kUsageError;
  }
  const std::optional<std::string> word = toWordsFileWord(arguments[0]);
  if (!word) {
    errors << "digilex: \"" << arguments[0] << "\" cannot be a word of the words file\n";
    return kUsageError;
  }
  out.write(digitsOf(*word) + "\n");
  out.flush();
  return 0;
}

}  // namespace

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
    if (reader.passUnfittingItems(matcher, SIZE_MAX) != 0) {
      if (reader.atEnd()) return;
      continue;
    }
    if (!reader.readItem(item)) return;  // only blanks were left
    const int start = matcher.firstFit(item);
    if (start != 0 && !item.empty() && !found(start, item)) return;
    if (reader.atEnd()) return;
  }
}

std::string listLine(std::string_view number, int start, std::string_view word) {
  std::string line = std::to_string(start) + "  ";
  for (const char c : word) screen::appendUtf8(line, screen::glyphOf(static_cast<std::uint8_t>(c)));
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
        break;
      }
    }
  }
  return digits;
}

bool isWordsCommand(std::string_view argument) {
  return argument == "--list" || argument == "--number";
}

int runWordsCommand(std::span<const std::string_view> arguments,
                    const std::filesystem::path& driveC, TextWriter& out, std::ostream& errors) {
  if (arguments.empty() || !isWordsCommand(arguments[0])) {
    errors << "digilex: expected --list or --number\n";
    return kUsageError;
  }
  if (arguments[0] == "--number") return printNumber(arguments.subspan(1), out, errors);
  const std::optional<ListRequest> request = parseList(arguments.subspan(1), errors);
  if (!request) return kUsageError;
  try {
    return listWords(*request, driveC, out);
  } catch (const WordsFileError& error) {
    errors << "digilex: " << error.hostPath() << ": " << error.what() << "\n";
  } catch (const std::system_error& error) {
    errors << "digilex: " << error.what() << "\n";
  }
  return kFileError;
}

}  // namespace digilex::words
