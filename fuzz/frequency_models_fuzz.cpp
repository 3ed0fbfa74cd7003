// The frequency reader on well-formed files built from the input: a plain list or a model of
// words (and, in a model, pairs) with their counts, in LF or CR LF lines, blanks and TABs between
// and around the fields, a byte order mark, blank lines, a run of blank lines that puts the
// lines across the reader's blocks, a line as long as a line may be. The reader must take each
// with exactly the counts given (a spelling given twice adds up, stopping at the largest count),
// the same from memory and from a file; one whose every count is 0 it refuses, saying so.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "frequencies/word_frequencies.h"

namespace {

using namespace digilex::words;

void check(bool holds) {
  if (!holds) std::abort();
}

std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// The pieces of the words: letters of several scripts, composed as the reader keeps them.
constexpr std::string_view kPieces[] = {"a",        "b",        "z",        "d'",       "\xC3\xA0",
                                        "\xC3\xA9", "\xC3\x9F", "\xC3\x9C", "\xCE\xB1", "\xD0\xB6"};

std::string wordFrom(FuzzedDataProvider& input) {
  std::string word;
  const int pieces = input.ConsumeIntegralInRange(1, 4);
  for (int i = 0; i < pieces; ++i) {
    word += kPieces[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kPieces) - 1)];
  }
  return word;
}

std::uint64_t countFrom(FuzzedDataProvider& input) {
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return 0;
    case 1:
      return UINT64_MAX - input.ConsumeIntegralInRange<std::uint64_t>(0, 3);
    default:
      return input.ConsumeIntegralInRange<std::uint64_t>(1, 100000);
  }
}

// Blanks and TABs between or around fields: at least one between.
std::string blanksFrom(FuzzedDataProvider& input, bool between) {
  constexpr std::string_view kBlanks[] = {"", " ", "\t", "  ", " \t "};
  std::string blanks(kBlanks[input.ConsumeIntegralInRange<std::size_t>(0, 4)]);
  if (between && blanks.empty()) blanks = " ";
  return blanks;
}

class FileBuilder {
 public:
  explicit FileBuilder(FuzzedDataProvider& input) : input_(input) {
    if (input_.ConsumeBool()) text_ = "\xEF\xBB\xBF";
    crlf_ = input_.ConsumeIntegralInRange(0, 2);  // 0 LF, 1 CR LF, 2 either, line by line
    // Where the run of blank lines goes (after that many lines), and how long it is: up to a
    // block's edge or past it.
    padAfter_ = input_.ConsumeIntegralInRange<std::size_t>(0, 40);
    const std::size_t edge = input_.ConsumeBool() ? 256 * 1024 : 512 * 1024;
    padBytes_ = input_.ConsumeIntegralInRange(0, 3) != 0
                    ? input_.ConsumeIntegralInRange<std::size_t>(0, 300)
                    : edge - input_.ConsumeIntegralInRange<std::size_t>(0, 600);
  }

  // Ends `line` and adds it; `widen`: as long as a line may be, with blanks within.
  void line(const std::string& fields, bool widen = false) {
    std::string whole = blanksFrom(input_, false) + fields + blanksFrom(input_, false);
    // The byte order mark is of the first line's bytes.
    const std::size_t longest = lines_ == 0 ? kLongest - text_.size() : kLongest;
    if (widen && whole.size() < longest) whole.append(longest - whole.size(), ' ');
    text_ += whole;
    const bool cr = crlf_ == 1 || (crlf_ == 2 && input_.ConsumeBool());
    text_ += cr ? "\r\n" : "\n";
    if (++lines_ == padAfter_) text_.append(padBytes_, '\n');
  }
  void blankLine() { line(""); }

  const std::string& text() const { return text_; }

  static constexpr std::size_t kLongest = 64 * 1024;

 private:
  FuzzedDataProvider& input_;
  std::string text_;
  int crlf_ = 0;
  std::size_t lines_ = 0;
  std::size_t padAfter_ = 0;
  std::size_t padBytes_ = 0;
};

struct Built {
  std::string text;
  std::map<std::string, std::uint64_t> words;
  std::map<std::string, std::uint64_t> pairs;
};

Built build(FuzzedDataProvider& input) {
  Built built;
  FileBuilder file(input);
  const bool model = input.ConsumeBool();
  const std::size_t wordCount = input.ConsumeIntegralInRange<std::size_t>(1, 30);
  std::vector<std::string> given;
  std::vector<std::uint64_t> counts;
  for (std::size_t i = 0; i < wordCount; ++i) {
    // A spelling given before, now and then, adds up.
    given.push_back(!given.empty() && input.ConsumeIntegralInRange(0, 4) == 0
                        ? given[input.ConsumeIntegralInRange<std::size_t>(0, given.size() - 1)]
                        : wordFrom(input));
    counts.push_back(countFrom(input));
    auto& sum = built.words[given.back()];
    sum = saturatingSum(sum, counts.back());
  }
  const std::size_t wideLine = input.ConsumeIntegralInRange<std::size_t>(0, wordCount * 2);
  const auto field = [&](std::string_view a, std::string_view b) {
    return std::string(a) + blanksFrom(input, true) + std::string(b);
  };
  if (!model) {
    for (std::size_t i = 0; i < wordCount; ++i) {
      if (input.ConsumeIntegralInRange(0, 6) == 0) file.blankLine();
      file.line(field(given[i], std::to_string(counts[i])), i == wideLine);
    }
    built.text = file.text();
    return built;
  }
  std::vector<std::pair<std::string, std::uint64_t>> pairs;
  const std::size_t pairCount = input.ConsumeIntegralInRange<std::size_t>(0, 20);
  for (std::size_t i = 0; i < pairCount; ++i) {
    const std::string& first = given[input.ConsumeIntegralInRange<std::size_t>(0, wordCount - 1)];
    const std::string& second = given[input.ConsumeIntegralInRange<std::size_t>(0, wordCount - 1)];
    pairs.emplace_back(first + ' ' + second, countFrom(input));
    auto& sum = built.pairs[pairs.back().first];
    sum = saturatingSum(sum, pairs.back().second);
  }
  file.line("\\data\\");
  file.line(field("ngram", "1=" + std::to_string(wordCount)));
  const bool pairSection = pairCount > 0 || input.ConsumeBool();
  if (pairSection) file.line(field("ngram", "2=" + std::to_string(pairCount)));
  file.blankLine();
  file.line("\\1-grams:");
  for (std::size_t i = 0; i < wordCount; ++i) {
    file.line(field(std::to_string(counts[i]), given[i]), i == wideLine);
  }
  if (pairSection) {
    file.line("\\2-grams:");
    for (std::size_t i = 0; i < pairCount; ++i) {
      const std::size_t blank = pairs[i].first.find(' ');
      file.line(field(std::to_string(pairs[i].second),
                      field(pairs[i].first.substr(0, blank), pairs[i].first.substr(blank + 1))),
                wordCount + i == wideLine);
    }
  }
  file.line("\\end\\");
  if (input.ConsumeBool()) file.blankLine();
  built.text = file.text();
  return built;
}

bool sameCounts(const WordFrequencies& read, const Built& built) {
  if (read.words.size() != built.words.size() || read.pairs.size() != built.pairs.size()) {
    return false;
  }
  for (const auto& [word, count] : built.words) {
    if (read.words.find(word) != count) return false;
  }
  for (const auto& [pair, count] : built.pairs) {
    if (read.pairs.count(pair) == 0 || read.pairs.at(pair) != count) return false;
  }
  return true;
}

const std::filesystem::path& file() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("digilex-frequency-models-fuzz-" + std::to_string(::getpid()) + ".lm");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const Built built = build(input);
  bool anyCounted = false;
  for (const auto& [word, count] : built.words) anyCounted = anyCounted || count != 0;
  std::ofstream(file(), std::ios::binary | std::ios::trunc) << built.text;
  if (!anyCounted) {
    for (const bool fromFile : {false, true}) {
      try {
        if (fromFile) {
          readFrequencies(file());
        } else {
          parseFrequencies(built.text, "fuzz");
        }
        check(false);
      } catch (const FrequencyError& error) {
        check(std::string_view(error.what())
                  .ends_with(": counts every word 0: there are no "
                             "frequencies to rank by"));
      }
    }
    return 0;
  }
  check(sameCounts(parseFrequencies(built.text, "fuzz"), built));
  check(sameCounts(readFrequencies(file()), built));
  return 0;
}
