/*
 * Plays whole live sessions against a window that follows a script, so that keys, the break key,
 * resizes and the search's answers come in a fixed order and no terminal is needed. runLive loads
 * the phrases and gets its window from a factory; the tests check the status, the printed text and
 * the errors. An answer read makes the script wait for the search before the next keys, and
 * leaving it out lets keys run ahead of it. The resize test calls runView directly, to keep hold
 * of the window and look at the grids presented.
 */
#include "live/live_session.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "live/live_test_support.h"
#include "support/case_names.h"
#include "support/string_writer.h"

namespace digilex::live {
namespace {

// One read of the scripted window: keys, the break key, a new size, or a wait for the search's
// answer (the read ends when the search has one ready, as the terminal's does).
struct Read {
  // Only kKeys uses the list of keys and only kResize the two sizes. The scripts fill the struct
  // by position, so a new field belongs at the end.
  enum class Kind { kKeys, kBreak, kResize, kAnswer };
  Kind kind;
  std::vector<std::string> keys;
  int rows = 0;
  int columns = 0;
};
Read keys(std::vector<std::string> typed) {
  return {Read::Kind::kKeys, std::move(typed)};
}
Read answer() {
  return {Read::Kind::kAnswer, {}};
}

// A window that gives its reads in turn, keeping the grids presented.
class ScriptedWindow final : public screen::GridBackend {
 public:
  explicit ScriptedWindow(std::vector<Read> reads) : reads_(std::move(reads)) {}

  void readInput(std::optional<screen::Millis>, const std::atomic<bool>& wake,
                 std::vector<screen::InputEvent>& events) override {
    if (next_ >= reads_.size()) {  // ended here, so that a fault of the view fails, not hangs
      ADD_FAILURE() << "the view read past the script";
      events.push_back(screen::InputEvent::keyEvent(kEscape));
      return;
    }
    // The position moves on before the read is played, so each call consumes exactly one read.
    const Read& read = reads_[next_++];
    switch (read.kind) {
      case Read::Kind::kKeys:
        // The keys of one read all arrive in a single call, which is how Enter can be typed ahead
        // of the answer to the digits before it.
        for (const std::string& key : read.keys) {
          events.push_back(screen::InputEvent::keyEvent(key));
        }
        break;
      case Read::Kind::kBreak:
        events.push_back(screen::InputEvent::breakEvent());
        break;
      case Read::Kind::kResize:
        // A new size pushes no event: the view can learn of it only from the raised count and the
        // two size calls.
        rows_ = read.rows;
        columns_ = read.columns;
        ++changes_;
        break;
      case Read::Kind::kAnswer: {
        std::unique_lock lock(mutex_);
        // The flag is tested before sleeping, so an answer that was ready before this read ends it
        // at once. There is no deadline here: without an answer the read waits on.
        woken_.wait(lock, [&] { return wake.load(); });
        break;
      }
    }
  }
  void wakeUp() override {
    // The flag is an atomic that this class only reads. Taking the mutex before notifying keeps
    // the signal from falling between the waiting read's test of the flag and its sleep, where it
    // would be lost.
    const std::lock_guard lock(mutex_);
    woken_.notify_all();
  }
  int windowRows() override { return rows_; }
  int windowColumns() override { return columns_; }
  std::uint64_t windowChanges() override { return changes_; }
  bool showsUtf8() override { return true; }
  // A copy of each grid is kept, because the test looks at the last one after the view has ended.
  void present(const screen::CellGrid& grid) override { presented_.push_back(grid); }

  const std::vector<screen::CellGrid>& presented() const { return presented_; }

 private:
  std::vector<Read> reads_;
  std::size_t next_ = 0;
  int rows_ = 14;
  int columns_ = 60;
  std::uint64_t changes_ = 0;
  std::mutex mutex_;
  std::condition_variable woken_;
  std::vector<screen::CellGrid> presented_;
};

struct SessionCase {
  const char* name;
  std::vector<Read> reads;
  int status;
  // The whole output, newline included; empty where nothing was chosen.
  std::string out;
};

class LiveSession : public testing::TestWithParam<SessionCase> {};

TEST_P(LiveSession, EndsAsTheKeysSay) {
  const LiveFixture fixture;
  LiveRequest request;
  request.phrases = fixture.request();
  request.frequenciesInForce = {};
  testing_support::StringWriter out;
  std::ostringstream errors;
  // The window belongs to runLive once the factory returns it, so the script is copied into a new
  // one and its grids cannot be looked at here.
  const int status = runLive(
      request, fixture.home(),
      [&]() -> std::unique_ptr<screen::GridBackend> {
        return std::make_unique<ScriptedWindow>(GetParam().reads);
      },
      out, errors);
  EXPECT_EQ(status, GetParam().status);
  EXPECT_EQ(out.text(), GetParam().out);
  EXPECT_EQ(errors.str(), "");
}

// The letters ciao type 2426, whose best phrases are ciao and then cibo, so one Down before Enter
// prints cibo. In the second case Enter comes in the same read as the digits and takes effect when
// the answer does. The break case does not wait for the answer to 24.
const SessionCase kSessionCases[] = {
    {"enter on the second phrase",
     {answer(), keys(typed("ciao")), answer(), keys({kDown, kEnter})},
     kStatusChosen,
     "2426: cibo\n"},
    {"enter typed ahead of the answer takes the best of the number",
     {answer(), keys(typed("2426\r")), answer()},
     kStatusChosen,
     "2426: ciao\n"},
    {"esc", {answer(), keys(typed("2426")), answer(), keys({kEscape})}, kStatusCancelled, ""},
    {"the break key", {answer(), keys(typed("24")), {Read::Kind::kBreak, {}}}, kStatusBreak, ""},
};
INSTANTIATE_TEST_SUITE_P(Table, LiveSession, testing::ValuesIn(kSessionCases),
                         testing_support::CaseName());

TEST(LiveSessionWindow, AResizeIsLaidOutAndPresentedAtOnce) {
  const LiveFixture fixture;
  ScriptedWindow window({answer(),
                         keys(typed("2426")),
                         answer(),
                         {Read::Kind::kResize, {}, 30, 100},
                         keys({kEscape})});
  LiveView view(fixture.settings());
  std::string chosen;
  EXPECT_EQ(runView(window, fixture.phrases(), view, chosen), kStatusCancelled);
  // The size checked is the new one, not the 14 by 60 the window starts with; row 29 is the last
  // of the 30, where the status line belongs.
  const screen::CellGrid& last = window.presented().back();
  EXPECT_EQ(last.rows(), 30);
  EXPECT_EQ(last.columns(), 100);
  EXPECT_EQ(last.rowText(0), "Number: 2426");
  EXPECT_TRUE(last.rowText(29).starts_with(" words.txt")) << last.rowText(29);
}

TEST(LiveSessionLoading, AListThatCannotBeReadIsTheBatchsErrorAndNoTerminalIsTaken) {
  LiveRequest request;
  request.phrases.wordList = "/nonexistent/list.txt";
  testing_support::StringWriter out;
  std::ostringstream errors;
  bool opened = false;
  const int status = runLive(
      request, "/nonexistent",
      [&]() -> std::unique_ptr<screen::GridBackend> {
        // Reached only if the window is asked for before the list has been read, which the test
        // forbids.
        opened = true;
        return nullptr;
      },
      out, errors);
  EXPECT_EQ(status, 2);
  EXPECT_FALSE(opened);
  EXPECT_EQ(errors.str(), "digilex: /nonexistent/list.txt: No such file or directory\n");
}

TEST(LiveSessionLoading, WithoutAWordListTheWordsFileOfA) {
  const testing_support::TemporaryHome home;
  std::filesystem::create_directories(home.path() / "digilex");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // runLive reads it. Binary mode keeps the CRLF line ends as written.
  std::ofstream(home.path() / "digilex" / "parole.txt", std::ios::binary) << "CIAO\r\nCIBO\r\n";
  LiveRequest request;
  testing_support::StringWriter out;
  std::ostringstream errors;
  const int status = runLive(
      request, home.path(),
      [] {
        return std::make_unique<ScriptedWindow>(
            std::vector<Read>{answer(), keys(typed("2426")), answer(), keys({kEnter})});
      },
      out, errors);
  EXPECT_EQ(status, kStatusChosen) << errors.str();
  // The word is expected in the capitals of the list, not folded to lower case.
  EXPECT_EQ(out.text().substr(0, 6), "2426: ");
  EXPECT_NE(out.text().find("CIAO"), std::string::npos) << out.text();
}

}  // namespace
}  // namespace digilex::live
