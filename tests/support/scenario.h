#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/program.h"
#include "screen/console.h"
#include "screen/headless_backend.h"
#include "support/temporary_home.h"

namespace digilex::testing_support {

inline const std::string kUp{'\0', 'H'};
inline const std::string kDown{'\0', 'P'};
inline const std::string kLeft{'\0', 'K'};
inline const std::string kRight{'\0', 'M'};
inline const std::string kEnter = "\r";
inline const std::string kEscape = "\x1b";
inline const std::string kBackspace = "\b";

// The whole program in the headless console: script the keys, run it until it ends or waits for
// a key the script does not hold, then look at the cells.
class Scenario {
 public:
  // Drive C: is the test's home folder, or `homeBelow` inside it.
  explicit Scenario(const std::string& homeBelow = "")
      : driveC_(homeBelow.empty() ? home_.path() : home_.path() / homeBelow),
        program_(console_, driveC_) {
    std::filesystem::create_directories(driveC_);
  }

  screen::HeadlessBackend& keys() { return backend_; }
  screen::Console& console() { return console_; }
  const std::filesystem::path& home() const { return driveC_; }

  // Types a number at the first entry and ends it with Enter.
  Scenario& startWithNumber(const std::string& digits) {
    backend_.type(digits).key(kEnter);
    return *this;
  }

  // Puts a words file in the home folder, under the given names.
  void writeWordsFile(const std::string& bytes, const std::string& folder = "digilex",
                      const std::string& name = "parole.txt") {
    std::filesystem::create_directories(home() / folder);
    std::ofstream(home() / folder / name, std::ios::binary) << bytes;
  }

  // Keeps every different picture of row 23 from now on, busy work included: each frame asks
  // for the next one, so the console shows one at every step.
  void recordStatusRow() {
    backend_.onPresent = [this](const screen::TextScreen& screen) {
      const std::string row = screen.rows() >= 23 ? screen.rowText(23) : std::string();
      if (statusRows_.empty() || statusRows_.back() != row) statusRows_.push_back(row);
      console_.requestFrame();
    };
    console_.requestFrame();
  }
  const std::vector<std::string>& statusRows() const { return statusRows_; }

  // Keeps a copy of the whole screen at every step from now on (for short scripts).
  void recordScreens() {
    backend_.onPresent = [this](const screen::TextScreen& screen) {
      screens_.push_back(screen);
      console_.requestFrame();
    };
    console_.requestFrame();
  }
  const std::vector<screen::TextScreen>& screens() const { return screens_; }
  bool statusRowShowed(const std::string& text) const {
    for (const std::string& row : statusRows_) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // Runs the program (on a thread of its own) until it has used every key of the script and
  // waits for more, or has ended. Keys added afterwards and another run() go on from there.
  void run() {
    if (!thread_.joinable()) {
      backend_.keepWaitingWhenScriptEnds();
      thread_ = std::thread([this] {
        try {
          status_ = program_.run();
        } catch (const screen::ScriptExhausted&) {
        }
        finished_.store(true);
        backend_.close();  // wakes waitUntilIdle
      });
    }
    backend_.waitUntilIdle(finished_);
  }

  ~Scenario() {
    backend_.close();
    if (thread_.joinable()) thread_.join();
  }
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  // The exit status, when the program has ended.
  std::optional<int> status() const { return status_; }
  const core::ProgramState& state() const { return program_.state(); }
  const screen::TextScreen& screen() const { return console_.screen(); }
  screen::Cell cell(int row, int column) const { return screen().cell(row, column); }
  std::string text(int row, int column, int length) const {
    return screen().rowText(row).substr(static_cast<std::size_t>(column - 1),
                                        static_cast<std::size_t>(length));
  }
  // The characters of one keypad position (columns 26 to 40) on rows 17 to 20.
  std::string letterColumn(int position) const {
    std::string letters;
    for (int row = 17; row <= 20; ++row) letters += static_cast<char>(cell(row, 25 + position).ch);
    return letters;
  }

 private:
  TemporaryHome home_;
  std::filesystem::path driveC_;
  screen::HeadlessBackend backend_;
  screen::Console console_{backend_};
  core::Program program_;
  std::optional<int> status_;
  std::vector<std::string> statusRows_;
  std::vector<screen::TextScreen> screens_;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace digilex::testing_support
