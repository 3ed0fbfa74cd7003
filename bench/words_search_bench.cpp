// The automatic search's reading side: the words file split into items, and each item checked
// against a 15-digit number, over a words file of about 5.5 million words held in memory.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>

#include "words/word_match.h"
#include "words/words_file.h"
#include "words/words_file_reader.h"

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
