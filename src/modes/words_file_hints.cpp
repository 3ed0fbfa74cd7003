/*
 * Looks at the start of a words file while a search reads it, and turns what was seen into advice
 * when nothing fitted. SampledSource hands on each read unchanged and feeds the same bytes to
 * WordsFileSample, whose line and letter marks noFitHint weighs against the items read. The last
 * two functions recognise an absent file and word the advice for it.
 */
#include "modes/words_file_hints.h"

#include <algorithm>
#include <cerrno>

#include "words_file/words_file.h"

namespace digilex::words {

namespace {

constexpr std::string_view kConverterAdvice =
    "digilex-words makes a words file from a list of words, one a line";

}  // namespace

void WordsFileSample::add(std::string_view more) {
  if (ended) return;
  // Cannot wrap: each call takes at most what is left, so bytes never passes kSampledBytes.
  std::string_view taken = more.substr(0, kSampledBytes - bytes);
  if (const std::size_t endMark = taken.find('\x1a'); endMark != std::string_view::npos) {
    taken = taken.substr(0, endMark);
    ended = true;
  }
  // Keeps endsInLineFeed from the chunk before, and back() needs a character, as when a chunk
  // starts with code 26.
  if (taken.empty()) return;
  lineFeeds += static_cast<std::size_t>(std::count(taken.begin(), taken.end(), '\n'));
  carriageReturn = carriageReturn || taken.find('\r') != std::string_view::npos;
  for (const char c : taken) {
    capitalLetter = capitalLetter || (c >= 'A' && c <= 'Z');
    smallLetter = smallLetter || (c >= 'a' && c <= 'z');
  }
  endsInLineFeed = taken.back() == '\n';
  bytes += taken.size();
}

std::size_t SampledSource::read(char* buffer, std::size_t size) {
  const std::size_t count = source_.read(buffer, size);
  if (!sample_.ended && sample_.bytes < WordsFileSample::kSampledBytes) {
    sample_.add({buffer, count});
  }
  return count;
}

std::optional<std::string> noFitHint(const WordsFileSample& sample, std::size_t items) {
  // "a\nb\nc" has two LFs and an unfinished line, so three lines; read as one item, they were
  // joined.
  const bool linesJoined = !sample.carriageReturn && sample.lines() > 1 && items < sample.lines();
  const bool smallOnly = sample.smallLetter && !sample.capitalLetter;
  if (!linesJoined && !smallOnly) return std::nullopt;
  std::string hint;
  if (linesJoined) {
    hint = "its lines end in LF alone, not CR LF, so they were read joined, as " +
           std::to_string(items) + (items == 1 ? " item" : " items");
  }
  if (smallOnly) {
    hint += linesJoined ? "; and its words" : "its words";
    hint += " are in small letters, which never fit (the keys carry capitals)";
  }
  hint += "; ";
  hint += kConverterAdvice;
  return hint;
}

// The type of a held exception shows only by rethrowing it; `failure` must not be null.
bool isMissingWordsFile(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const WordsFileError& error) {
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
