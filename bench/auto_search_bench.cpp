// The command "A" as the user runs it, in the headless console: every word of a words file of
// about 5.5 million words checked against a 15-digit number, with the status row written for
// each one, up to the report of the last word (the only one that fits).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/program.h"
#include "screen/console.h"
#include "screen/headless_backend.h"

namespace {

constexpr std::size_t kWords = 5'500'000;
constexpr const char* kNumber = "234567892345678";

// A home folder holding digilex/parole.txt: words of 8 to 24 random capitals (a word of 8 random
// capitals fits the number with odds far below one in the whole file), then one word that fits.
const std::filesystem::path& homeWithWordsFile() {
  static const std::filesystem::path home = [] {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "digilex-bench-home";
    std::filesystem::create_directories(dir / "digilex");
    std::ofstream out(dir / "digilex" / "parole.txt", std::ios::binary);
    std::mt19937 random(2001);
    std::uniform_int_distribution<int> letter('A', 'Z');
    std::uniform_int_distribution<int> length(8, 24);
    std::string chunk;
    for (std::size_t i = 0; i < kWords; ++i) {
      const int n = length(random);
      for (int k = 0; k < n; ++k) chunk += static_cast<char>(letter(random));
      chunk += "\r\n";
      if (chunk.size() > (1 << 20)) {
        out << chunk;
        chunk.clear();
      }
    }
    out << chunk << "ADGJMPTW\r\n";
    return dir;
  }();
  return home;
}

void BM_AutomaticSearch(benchmark::State& state) {
  const std::filesystem::path& home = homeWithWordsFile();
  for (auto _ : state) {
    digilex::screen::HeadlessBackend keys;
    keys.type(kNumber).key("\r").key("A");
    digilex::screen::Console console(keys);
    digilex::core::Program program(console, home);
    try {
      program.run();
    } catch (const digilex::screen::ScriptExhausted&) {
      // waiting at the report of the last word
    }
    benchmark::DoNotOptimize(console.screen().cell(23, 5));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (kWords + 1)));
  state.SetBytesProcessed(static_cast<std::int64_t>(
      state.iterations() * std::filesystem::file_size(home / "digilex" / "parole.txt")));
}
BENCHMARK(BM_AutomaticSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
