/*
 * Explains a disappointing words file from the shape of its first bytes. SampledSource passes
 * reads through and copies their start into a WordsFileSample; once the search is over,
 * wordsFileHint has WordsFileShape count that sample's lines and letters, and turns what it finds
 * into one sentence of advice. A file that is not there has its own check and text.
 */
#include "modes/words_file_hints.h"

#include <cerrno>

#include "text/code_page_437.h"
#include "words_file/words_file.h"

namespace digilex::words {

namespace {

constexpr std::string_view kConverterAdvice =
    "digilex-words makes a words file from a UTF-8 list of words, one a line";

bool isSmall(char c) {
  return c >= 'a' && c <= 'z';
}
bool isLetter(char c) {
  return isSmall(c) || (c >= 'A' && c <= 'Z');
}

}  // namespace

void WordsFileSample::add(std::string_view more) {
  if (ended) return;
  // `bytes` never grows past kSampledBytes, so the subtraction cannot wrap; a full sample takes
  // zero more bytes.
  std::string_view taken = more.substr(0, kSampledBytes - bytes.size());
  if (const std::size_t endMark = taken.find('\x1a'); endMark != std::string_view::npos) {
    taken = taken.substr(0, endMark);
    ended = true;
  }
  bytes += taken;
}

WordsFileShape WordsFileShape::of(std::string_view sample) {
  WordsFileShape shape;
  bool letter = false;
  bool small = false;
  const auto endLine = [&] {
    ++shape.lines;
    shape.linesWithLetters += letter ? 1 : 0;
    shape.linesWithSmall += small ? 1 : 0;
    letter = small = false;
  };
  // A sample cut at its full size may end inside a character: those bytes are not judged.
  const bool cut = sample.size() == WordsFileSample::kSampledBytes;
  for (std::size_t at = 0; at < sample.size();) {
    const char c = sample[at];
    if (static_cast<unsigned char>(c) < 0x80) {
      ++at;
      if (c == '\n') {
        endLine();
        continue;
      }
      shape.carriageReturn = shape.carriageReturn || c == '\r';
      letter = letter || isLetter(c);
      small = small || isSmall(c);
      continue;
    }
    const std::size_t start = at;
    // nextUtf8 has to move `at` on failure too, since nothing else here steps past a byte above
    // 127.
    if (text::nextUtf8(sample, at)) {
      // In a cut sample, a failure in the last three bytes is passed over: starting 3 before the
      // end, start + 4 is past it; starting 4 before, the bytes count as not UTF-8.
      ++shape.multiByteCharacters;
    } else if (!cut || start + 4 <= sample.size()) {
      shape.notUtf8 = true;
    }
  }
  // Counts a last line without its LF: "A\nB" gives 2 lines, "A\n" gives 1.
  if (!sample.empty() && sample.back() != '\n') endLine();
  return shape;
}

std::size_t SampledSource::read(char* buffer, std::size_t size) {
  const std::size_t count = source_.read(buffer, size);
  if (!sample_.ended && sample_.bytes.size() < WordsFileSample::kSampledBytes) {
    sample_.add({buffer, count});
  }
  return count;
}

std::optional<std::string> wordsFileHint(const WordsFileSample& sample, std::size_t items,
                                         bool found) {
  const WordsFileShape shape = WordsFileShape::of(sample.bytes);
  // An LF alone ends no item: lines of LF alone are read joined, however many commas cut them.
  const bool linesJoined = !found && !shape.carriageReturn && shape.lines > 1;
  // With 2 of 3 lettered lines holding small letters, 4 > 3 gives the hint; with 1 of 2, 2 > 2
  // does not.
  const bool smallLetters = !found && shape.smallLetters();
  const bool utf8 = shape.utf8();
  if (!linesJoined && !smallLetters && !utf8) return std::nullopt;
  std::string hint;
  const auto part = [&](std::string_view text) {
    if (!hint.empty()) hint += "; ";
    hint += text;
  };
  if (linesJoined) {
    part("its lines end in LF alone, not CR LF, so they were read joined, as " +
         std::to_string(items) + (items == 1 ? " item" : " items"));
  }
  if (smallLetters) {
    part(shape.linesWithSmall == shape.linesWithLetters ? "its words are in small letters"
                                                        : "most of its words hold small letters");
    // Added directly, as `part` would put "; " before it.
    hint += ", which never fit in \"A\" (the keys carry capitals)";
  }
  if (utf8) {
    part(
        "it is in UTF-8, not code page 437, so its letters beyond A to Z are read as other "
        "characters");
  }
  // At least one part was added, or the early return was taken, so the hint never starts with this
  // separator.
  hint += "; ";
  hint += kConverterAdvice;
  return hint;
}

bool isMissingWordsFile(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const WordsFileError& error) {
    // Other failures, such as a refused permission, give false: making a new file is advice for an
    // absent one.
    return error.hostErrno() == ENOENT;
  } catch (...) {
    return false;
  }
}

std::string missingWordsFileHint(std::string_view otherWords) {
  return "give " + std::string(otherWords) +
         ", or make the words file of \"A\" with tools/setup (from Debian's Italian word "
         "list) or digilex-words (from any list of words, one a line)";
}

}  // namespace digilex::words
