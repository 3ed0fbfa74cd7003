// The live view's answer to a key over the Italian list: from the key that completes a number of
// 2 to 20 digits to the frame that shows its best phrases, through the search's own thread, the
// view's picture and the bytes the terminal is sent; the median and the 99th percentile of the
// keys, in milliseconds. Its yardstick in the same run: the same number's count and best
// phrases found on the caller's thread, with no view (the ratio says what the view adds to the
// search). The frequencies are it_IT's when that model is installed. Skipped, with the reason,
// when the list is missing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "frequencies/frequency_sources.h"
#include "live/live_phrases.h"
#include "live/live_search.h"
#include "live/live_view.h"
#include "terminal/grid_writer.h"

namespace {

using namespace digilex;
using Clock = std::chrono::steady_clock;

const std::filesystem::path kItalian = "/usr/share/dict/italian";
constexpr int kRows = 24;
constexpr int kColumns = 80;

// The list's phrases, loaded once for every benchmark of the run.
const live::LivePhrases& italian() {
  static const live::LivePhrases phrases = [] {
    words::PhrasesRequest request;
    request.wordList = kItalian;
    std::vector<std::string> sources;
    const std::vector<std::string> installed = words::installedModelNames();
    if (std::find(installed.begin(), installed.end(), "it_IT") != installed.end()) {
      sources.emplace_back("it_IT");
    }
    std::ostringstream errors;
    return live::LivePhrases(request, live::frequencyChoices(sources, sources), "/nonexistent",
                             errors);
  }();
  return phrases;
}

// Numbers of `digits` digits, 2 to 9 (the keys with letters), the same in every run.
std::vector<std::string> numbers(std::size_t digits) {
  std::mt19937 random(static_cast<std::mt19937::result_type>(digits));
  std::uniform_int_distribution<int> digit(2, 9);
  std::vector<std::string> made(64);
  for (std::string& number : made) {
    for (std::size_t i = 0; i < digits; ++i) number += static_cast<char>('0' + digit(random));
  }
  return made;
}

// An xterm's description, enough for the bytes of a frame.
terminal::TerminalCapabilities xterm() {
  terminal::TerminalCapabilities terminal;
  terminal.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
  terminal.plainRendition = "\x1b[0m";
  terminal.setForeground = "\x1b[38;5;%p1%dm";
  terminal.bold = "\x1b[1m";
  terminal.reverse = "\x1b[7m";
  terminal.hideCursor = "\x1b[?25l";
  terminal.showCursor = "\x1b[?25h";
  terminal.clearScreen = "\x1b[H\x1b[2J";
  terminal.colours = 256;
  terminal.autoMargin = true;
  terminal.lateWrap = true;
  return terminal;
}

double percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

void report(benchmark::State& state, const std::vector<double>& milliseconds) {
  if (milliseconds.empty()) return;
  state.counters["median_ms"] = percentile(milliseconds, 0.5);
  state.counters["p99_ms"] = percentile(milliseconds, 0.99);
}

void BM_LiveKeyToFrame(benchmark::State& state) {
  if (!std::filesystem::exists(kItalian)) {
    state.SkipWithError((kItalian.string() + " is missing").c_str());
    return;
  }
  const live::LivePhrases& phrases = italian();
  live::ViewSettings settings;
  settings.wordList = "italian";
  settings.keymapName = "e161";
  settings.keyLetters = live::keyLettersOf(phrases.keymap());
  for (const live::FrequencyChoice& choice : phrases.choices()) {
    settings.choiceNames.push_back(choice.name);
  }
  std::mutex mutex;
  std::condition_variable answered;
  bool ready = false;
  live::LiveSearch search(phrases, [&] {
    const std::lock_guard lock(mutex);
    ready = true;
    answered.notify_one();
  });
  terminal::GridWriter writer(xterm(), terminal::ColourDepth::Palette256);
  screen::CellGrid grid;
  const std::vector<std::string> pool = numbers(static_cast<std::size_t>(state.range(0)));
  std::vector<double> milliseconds;
  std::size_t next = 0;
  for (auto _ : state) {
    const std::string& number = pool[next++ % pool.size()];
    live::LiveView view(settings);
    view.setWindow(kRows, kColumns);
    // The number but its last digit typed, and answered, as it would be between two keys.
    for (std::size_t i = 0; i + 1 < number.size(); ++i) view.onKey(number.substr(i, 1));
    if (const std::optional<live::Question> question = view.question()) {
      view.onAnswer(phrases.answer(*question, [] { return false; }));
    }
    grid.reset(kRows, kColumns, false);
    view.draw(grid);
    writer.frame(grid, kRows, kColumns);
    writer.clearOutput();

    const Clock::time_point key = Clock::now();
    view.onKey(number.substr(number.size() - 1));
    if (const std::optional<live::Question> question = view.question()) {
      {
        const std::lock_guard lock(mutex);
        ready = false;
      }
      search.ask(*question);
      std::unique_lock lock(mutex);
      answered.wait(lock, [&] { return ready; });
    }
    if (std::optional<live::Answer> answer = search.take()) view.onAnswer(std::move(*answer));
    grid.reset(kRows, kColumns, false);
    view.draw(grid);
    writer.frame(grid, kRows, kColumns);
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - key).count();
    benchmark::DoNotOptimize(writer.output().data());
    writer.clearOutput();
    milliseconds.push_back(elapsed);
    state.SetIterationTime(elapsed / 1000);
  }
  report(state, milliseconds);
}
BENCHMARK(BM_LiveKeyToFrame)
    ->DenseRange(2, 20, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// The yardstick: the same numbers' count and a page of best phrases, on the caller's thread.
void BM_LiveSearchAlone(benchmark::State& state) {
  if (!std::filesystem::exists(kItalian)) {
    state.SkipWithError((kItalian.string() + " is missing").c_str());
    return;
  }
  const live::LivePhrases& phrases = italian();
  const std::vector<std::string> pool = numbers(static_cast<std::size_t>(state.range(0)));
  std::vector<double> milliseconds;
  std::size_t next = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const live::Answer answer = phrases.answer(
        live::Question{pool[next++ % pool.size()],
                       words::DigitRule::kAny,
                       {},
                       0,
                       static_cast<std::size_t>(kRows - live::LiveView::kFirstPhraseRow - 1)},
        [] { return false; });
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    benchmark::DoNotOptimize(answer.phrases.data());
    if (!answer.phrases.empty()) {
      state.SetLabel(answer.count + " phrases, the best by " + phrases.choices().front().name +
                     ": " + answer.phrases.front().text);
    }
    milliseconds.push_back(elapsed);
    state.SetIterationTime(elapsed / 1000);
  }
  report(state, milliseconds);
}
BENCHMARK(BM_LiveSearchAlone)
    ->DenseRange(2, 20, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

}  // namespace
