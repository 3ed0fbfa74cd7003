// The automatic search's reading side: the words file split into items, and each item checked
// against a 15-digit number, over a words file of about 5.5 million words held in memory.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "words_file/rule_byte_marks.h"
#include "words_file/word_match.h"
#include "words_file/words_file.h"
#include "words_file/words_file_reader.h"

namespace {

using digilex::words::HostPath;
using digilex::words::MemoryByteSource;
using digilex::words::WordMatcher;
using digilex::words::WordsFile;
using digilex::words::WordsFileReader;

constexpr std::size_t kWords = 5'500'000;
constexpr const char* kNumber = "234567892345678";

WordMatcher numberMatcher() {
  constexpr std::array<const char*, 10> kKeys = {"_",   "_",   "ABC",  "DEF", "GHI",
                                                 "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
  std::array<std::string, 31> columns;
  for (int p = 1; p <= 15; ++p) columns[p] = kKeys[kNumber[p - 1] - '0'];
  return WordMatcher(std::span(columns).subspan(1, 15));
}

// Words of 10 to 18 capitals (16 bytes a line on average with CR LF), none of them fitting the
// number, so that the search would never stop.
const std::string& wordsFile() {
  static const std::string data = [] {
    const WordMatcher matcher = numberMatcher();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> letter('A', 'Z');
    std::uniform_int_distribution<int> length(10, 18);
    std::string file;
    file.reserve(kWords * 17);
    std::string word;
    for (std::size_t i = 0; i < kWords; ++i) {
      do {
        word.resize(static_cast<std::size_t>(length(random)));
        for (char& c : word) c = static_cast<char>(letter(random));
      } while (matcher.firstFit(word) != 0);
      file += word;
      file += "\r\n";
    }
    return file;
  }();
  return data;
}

// The same words file on disk (in the page cache after the first pass), removed at the end.
class WordsFileOnDisk {
 public:
  WordsFileOnDisk()
      : path_(std::filesystem::temp_directory_path() /
              ("digilex-bench-" + std::to_string(::getpid()) + ".txt")) {
    std::ofstream(path_, std::ios::binary) << wordsFile();
  }
  ~WordsFileOnDisk() { std::filesystem::remove(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

template <typename OpenSource, typename CheckItem>
void runSearch(benchmark::State& state, OpenSource openSource, CheckItem checkItem) {
  const std::string& data = wordsFile();
  std::size_t items = 0;
  for (auto _ : state) {
    auto source = openSource();
    WordsFileReader reader(*source);
    std::string item;
    do {
      if (!reader.readItem(item)) break;
      checkItem(item);
      ++items;
    } while (!reader.atEnd());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(items));
}

auto inMemory() {
  return [] { return std::make_unique<MemoryByteSource>(wordsFile()); };
}

void BM_ReadWordsFile(benchmark::State& state) {
  runSearch(state, inMemory(),
            [](const std::string& item) { benchmark::DoNotOptimize(item.data()); });
}
BENCHMARK(BM_ReadWordsFile)->Unit(benchmark::kMillisecond);

void BM_ReadAndMatchWordsFile(benchmark::State& state) {
  const WordMatcher matcher = numberMatcher();
  int fits = 0;
  runSearch(state, inMemory(), [&](const std::string& item) { fits += matcher.firstFit(item); });
  if (fits != 0) state.SkipWithError("a generated word fits the number");
}
BENCHMARK(BM_ReadAndMatchWordsFile)->Unit(benchmark::kMillisecond);

// Words of 5 to 30 random capitals, none fitting the number, each line ending in `lineEnd`.
std::string randomWordsFile(const std::string& lineEnd) {
  const WordMatcher matcher = numberMatcher();
  std::mt19937 random(2001);
  std::uniform_int_distribution<int> letter('A', 'Z');
  std::uniform_int_distribution<int> length(5, 30);
  std::string file;
  std::string word;
  while (file.size() < 100'000'000) {
    do {
      word.resize(static_cast<std::size_t>(length(random)));
      for (char& c : word) c = static_cast<char>(letter(random));
    } while (matcher.firstFit(word) != 0);
    file += word;
    file += lineEnd;
  }
  return file;
}

// The search's reading side as "A" runs it: the words that cannot fit passed over in the
// buffer, the others read and checked. Its GB/s is the scan's, the copy from memory included.
void runBlockScan(benchmark::State& state, const std::string& data) {
  const WordMatcher matcher = numberMatcher();
  std::size_t words = 0;
  int fits = 0;
  for (auto _ : state) {
    MemoryByteSource source(data);
    WordsFileReader reader(source);
    std::string item;
    for (;;) {
      const std::size_t passed = reader.passUnfittingItems(matcher, SIZE_MAX);
      words += passed;
      if (passed != 0) {
        if (reader.atEnd()) break;
        continue;
      }
      if (!reader.readItem(item)) break;
      fits += matcher.firstFit(item);
      ++words;
      if (reader.atEnd()) break;
    }
  }
  if (fits != 0) state.SkipWithError("a generated word fits the number");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(words));
  state.SetLabel(digilex::words::byteMarker());
}

const std::string& randomWordsFileOf(const std::string& lineEnd) {
  static const std::string crLf = randomWordsFile("\r\n");
  static const std::string blankCrLf = randomWordsFile(" \r\n");
  return lineEnd == "\r\n" ? crLf : blankCrLf;
}

void BM_BlockScanRandomWords(benchmark::State& state) {
  runBlockScan(state, randomWordsFileOf("\r\n"));
}
BENCHMARK(BM_BlockScanRandomWords)->Unit(benchmark::kMillisecond);

void BM_BlockScanRandomWordsBlankBeforeLineEnd(benchmark::State& state) {
  runBlockScan(state, randomWordsFileOf(" \r\n"));
}
BENCHMARK(BM_BlockScanRandomWordsBlankBeforeLineEnd)->Unit(benchmark::kMillisecond);

// The classification of the bytes alone, over 64 KiB blocks of the words file, with the letter
// pairs of the number as the block scan has it.
void BM_MarkBytes(benchmark::State& state) {
  const std::string& data = randomWordsFileOf("\r\n");
  const WordMatcher matcher = numberMatcher();
  std::vector<digilex::words::WordMarks> words(WordsFileReader::kBlockSize / 64 + 1);
  std::vector<std::uint64_t> stopWords(words.size() / 64 + 1);
  const digilex::words::ByteMarks marks{words.data(), stopWords.data(), matcher.letterPairs()};
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  const std::size_t blocks = data.size() / WordsFileReader::kBlockSize;
  for (auto _ : state) {
    for (std::size_t b = 0; b < blocks; ++b) {
      digilex::words::markBytes(bytes + b * WordsFileReader::kBlockSize,
                                WordsFileReader::kBlockSize, marks);
      benchmark::DoNotOptimize(words.data());
    }
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * blocks * WordsFileReader::kBlockSize));
  state.SetLabel(digilex::words::byteMarker());
}
BENCHMARK(BM_MarkBytes)->Unit(benchmark::kMillisecond);

// As the search does it: the file opened and read on the host, every item checked.
void BM_ReadAndMatchWordsFileOnDisk(benchmark::State& state) {
  static const WordsFileOnDisk file;
  const WordMatcher matcher = numberMatcher();
  int fits = 0;
  runSearch(
      state,
      [] {
        return WordsFile::open(HostPath{file.path(), HostPath::Status::Found});
      },
      [&](const std::string& item) { fits += matcher.firstFit(item); });
  if (fits != 0) state.SkipWithError("a generated word fits the number");
}
BENCHMARK(BM_ReadAndMatchWordsFileOnDisk)->Unit(benchmark::kMillisecond);

}  // namespace
