#include "screen/console.h"

#include <gtest/gtest.h>

#include "screen/fatal_error.h"
#include "screen/fatal_report.h"
#include "screen/headless_backend.h"

namespace digilex::screen {
namespace {

class ConsoleTest : public testing::Test {
 protected:
  HeadlessBackend backend;
  Console console{backend};
};

TEST_F(ConsoleTest, PauseRunsItsTimeWithoutKeys) {
  console.pauseOrKey(3);
  EXPECT_EQ(backend.now(), Millis(3000));
}

TEST_F(ConsoleTest, KeyDuringThePauseEndsItAndStaysPending) {
  backend.keyAt(Millis(1200), "k");
  console.pauseOrKey(3);
  EXPECT_EQ(backend.now(), Millis(1200));
  EXPECT_EQ(console.pollKey(), "k");
  EXPECT_EQ(console.pollKey(), "");
}

TEST_F(ConsoleTest, KeysTypedBeforeThePauseDoNotEndIt) {
  backend.keyAt(Millis(0), "a").keyAt(Millis(0), "b");
  console.pauseOrKey(3);
  EXPECT_EQ(backend.now(), Millis(3000));
  EXPECT_EQ(console.waitForKey(), "a");
  EXPECT_EQ(console.waitForKey(), "b");
}

TEST_F(ConsoleTest, BreakDropsTheKeysTypedAhead) {
  backend.keyAt(Millis(0), "1").keyAt(Millis(0), "2").breakKey(Millis(0));
  EXPECT_THROW(console.waitForKey(), BreakRequested);
  backend.key("z");
  EXPECT_EQ(console.waitForKey(), "z");
}

TEST_F(ConsoleTest, BreakDuringThePauseEndsIt) {
  backend.breakKey(Millis(500));
  EXPECT_THROW(console.pauseOrKey(3), BreakRequested);
  EXPECT_EQ(backend.now(), Millis(500));
}

TEST_F(ConsoleTest, HaltWaitsForAKeyAndDropsIt) {
  backend.haltKey().key("h").key("2");
  EXPECT_EQ(console.waitForKey(), "2");
}

// A halt read at a frame of busy work (the automatic search checks a word at every step).
TEST_F(ConsoleTest, HaltDuringBusyWorkWaitsForAKeyAndDropsIt) {
  backend.haltKey(Millis(0)).keyAt(Millis(2000), "h");
  console.printInline("A");
  console.requestFrame();
  console.printInline("B");  // the frame reads the halt key, and the step waits for a key
  EXPECT_EQ(backend.now(), Millis(2000));
  EXPECT_EQ(console.screen().rowText(1).substr(0, 2), "AB");
  console.printInline("C");
  EXPECT_EQ(console.pollKey(), "");  // the key that ended the halt is used up
  EXPECT_EQ(console.screen().rowText(1).substr(0, 3), "ABC");
}

TEST_F(ConsoleTest, BreakEndsAHaltDuringBusyWork) {
  backend.haltKey(Millis(0)).breakKey(Millis(700));
  console.requestFrame();
  EXPECT_THROW(console.printInline("A"), BreakRequested);
  EXPECT_EQ(backend.now(), Millis(700));
}

// 10 000 arrows typed ahead would otherwise draw 10 000 pictures: only a real wait shows one.
TEST_F(ConsoleTest, KeysTypedAheadAreTakenWithoutAFrame) {
  constexpr int kKeys = 5;
  for (int i = 0; i < kKeys; ++i) backend.keyAt(Millis(0), "u");
  const int before = backend.presentCount();
  for (int i = 0; i < kKeys; ++i) {
    console.printInline("x");  // something new to show at each wait
    EXPECT_EQ(console.waitForKey(), "u");
  }
  EXPECT_EQ(backend.presentCount(), before);
  console.printInline("y");
  backend.key("z");  // typed only once the program waits
  EXPECT_EQ(console.waitForKey(), "z");
  EXPECT_EQ(backend.presentCount(), before + 1);
}

TEST_F(ConsoleTest, BreakRequestedFromASignalTakesEffectAtTheNextStep) {
  console.printInline("A");
  console.requestBreak();
  EXPECT_THROW(console.printInline("B"), BreakRequested);
  EXPECT_EQ(console.screen().cell(1, 2).ch, ' ');
  EXPECT_NO_THROW(console.printInline("C"));
}

TEST_F(ConsoleTest, FramesAreShownWhileBusyButNotWhileWaiting) {
  const int before = backend.presentCount();
  console.printInline("A");
  console.requestFrame();
  console.printInline("B");
  EXPECT_EQ(backend.presentCount(), before + 1);
  console.printInline("C");
  EXPECT_EQ(backend.presentCount(), before + 1);  // one frame per request
}

TEST_F(ConsoleTest, OnlyADueFrameIsReported) {
  EXPECT_FALSE(console.frameDue());
  console.requestBreak();
  EXPECT_FALSE(console.frameDue());  // the break is due, not a frame
  EXPECT_THROW(console.printInline("A"), BreakRequested);
  console.requestFrame();
  EXPECT_TRUE(console.frameDue());
  console.printInline("B");
  EXPECT_FALSE(console.frameDue());
}

TEST_F(ConsoleTest, FatalErrorReportFromTheCursor) {
  console.moveCursor(5, 10);
  console.printInline("abc");
  backend.keyAt(Millis(100), "q");  // typed ahead: dropped after the delay
  backend.key("w");
  writeFatalErrorReport(console, illegalFunctionCall(0x0013));
  EXPECT_EQ(console.screen().rowText(5).substr(9, 3), "abc");
  EXPECT_EQ(console.screen().rowText(6).substr(0, 61),
            "Illegal function call in module DIGILEX  at address 0001:0013");
  EXPECT_EQ(console.screen().rowText(7), std::string(80, ' '));
  EXPECT_EQ(console.screen().rowText(8).substr(0, 32), "Hit any key to return to system ");
  EXPECT_EQ(console.screen().cursorRow(), 9);
  EXPECT_TRUE(backend.scriptDone());  // "w" was the key that ended it
}

TEST_F(ConsoleTest, BreakReport) {
  console.moveCursor(3, 5);
  backend.key("k");
  writeBreakReport(console);
  EXPECT_EQ(console.screen().rowText(3).substr(4, 7), "*Break*");
  EXPECT_EQ(console.screen().rowText(5).substr(0, 31), "Hit any key to return to system");
}

}  // namespace
}  // namespace digilex::screen
