/*
 * Checks how TerminalInput turns the bytes of a descriptor into key events, how long it waits, and
 * what ends a wait: keys, a time limit, a wake-up or the end of the terminal. Most tests write to
 * a pipe and then call read, with zero for no waiting and nullopt for no limit. A lone ESC is the
 * delicate case, as it may be a key or the start of a sequence; the delay given to the constructor
 * decides, and its parsing from ESCDELAY is tested first.
 */
#include "terminal/terminal_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "screen/pc_keys.h"
#include "support/case_names.h"

namespace digilex::terminal {
namespace {

using screen::extendedKey;
using screen::kUpScanCode;

struct EscapeDelayCase {
  const char* name;
  const char* value;  // of ESCDELAY; none: not set
  Millis delay;
};

class EscapeDelayTest : public testing::TestWithParam<EscapeDelayCase> {};

// A value counts if the whole text is a number from 0 to 10000; otherwise the delay is 100 ms. So
// "10000" is taken, while "10001" and "25ms" both give 100.
TEST_P(EscapeDelayTest, TakesSaneWholeNumbersOnly) {
  EXPECT_EQ(escapeDelayFrom(GetParam().value), GetParam().delay)
      << "ESCDELAY=" << (GetParam().value ? GetParam().value : "(not set)");
}

INSTANTIATE_TEST_SUITE_P(
    Values, EscapeDelayTest,
    testing::Values(EscapeDelayCase{"NotSet", nullptr, Millis(100)},
                    EscapeDelayCase{"Milliseconds", "250", Millis(250)},
                    EscapeDelayCase{"Zero", "0", Millis(0)},
                    EscapeDelayCase{"TenSeconds", "10000", Millis(10000)},
                    EscapeDelayCase{"LongerThanTenSeconds", "10001", Millis(100)},
                    EscapeDelayCase{"Negative", "-5", Millis(100)},
                    EscapeDelayCase{"Empty", "", Millis(100)},
                    EscapeDelayCase{"NotANumber", "fast", Millis(100)},
                    EscapeDelayCase{"WithAUnit", "25ms", Millis(100)},
                    EscapeDelayCase{"LeadingBlank", " 30", Millis(100)},
                    EscapeDelayCase{"Fraction", "12.5", Millis(100)},
                    EscapeDelayCase{"TooBigForAnyInteger", "99999999999999999999999", Millis(100)}),
    testing_support::CaseName());

// The terminal's side is a pipe: what the test writes is what the program reads.
class TerminalInputTest : public testing::Test {
 protected:
  // EXPECT rather than ASSERT, because ASSERT returns from the function, which a constructor does
  // not allow.
  TerminalInputTest() { EXPECT_EQ(::pipe2(pipe_, O_CLOEXEC), 0); }
  ~TerminalInputTest() override {
    closeTerminal();
    ::close(pipe_[0]);
  }

  void typeBytes(const std::string& bytes) {
    ASSERT_EQ(::write(pipe_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // With the writing end closed, the reader meets the end of the file after the bytes still in the
  // pipe. The -1 keeps the destructor from closing the descriptor a second time.
  void closeTerminal() {
    if (pipe_[1] >= 0) ::close(pipe_[1]);
    pipe_[1] = -1;
  }
  int terminalFd() const { return pipe_[0]; }

  // Reads add to this list without clearing it, so a test can compare the keys of several reads at
  // once.
  std::vector<InputEvent> events;

 private:
  int pipe_[2] = {-1, -1};
};

TEST_F(TerminalInputTest, KeysThereAlreadyAreTakenWithoutWaiting) {
  TerminalInput input(terminalFd(), Millis(100));
  typeBytes("ab\r");
  EXPECT_EQ(input.read(Millis(0), events), TerminalInput::Outcome::Read);
  EXPECT_EQ(events, (std::vector<InputEvent>{InputEvent::keyEvent("a"), InputEvent::keyEvent("b"),
                                             InputEvent::keyEvent("\r")}));
}

TEST_F(TerminalInputTest, ATimedWaitWithoutKeysRunsOut) {
  TerminalInput input(terminalFd(), Millis(100));
  // Running out of time gives the same outcome as reading keys; only the empty list tells them
  // apart.
  EXPECT_EQ(input.read(Millis(20), events), TerminalInput::Outcome::Read);
  EXPECT_TRUE(events.empty());
}

// Over a slow link an arrow's bytes come in apart: the ESC is held for the rest. The delay is
// the longest there is, so that no pause of a busy machine between the two reads outlasts it.
TEST_F(TerminalInputTest, AnArrowSplitAcrossReadsIsAnArrow) {
  TerminalInput input(terminalFd(), Millis(10000));
  typeBytes("\x1b");
  // The ESC has been taken from the pipe but gives no event yet, so the object must keep it
  // between calls.
  EXPECT_EQ(input.read(Millis(0), events), TerminalInput::Outcome::Read);
  EXPECT_TRUE(events.empty());
  typeBytes("[A");
  EXPECT_EQ(input.read(Millis(0), events), TerminalInput::Outcome::Read);
  EXPECT_EQ(events, std::vector<InputEvent>{InputEvent::keyEvent(extendedKey(kUpScanCode))});
}

TEST_F(TerminalInputTest, AWaitHoldsTheEscapeForTheRestOfTheArrow) {
  TerminalInput input(terminalFd(), Millis(10000));
  typeBytes("\x1b");
  // Writes the rest while the main thread is waiting; the 60 ms pause is far below the 10 second
  // delay.
  std::thread rest([this] {
    std::this_thread::sleep_for(Millis(60));
    typeBytes("[A");
  });
  EXPECT_EQ(input.read(std::nullopt, events), TerminalInput::Outcome::Read);
  rest.join();
  EXPECT_EQ(events, std::vector<InputEvent>{InputEvent::keyEvent(extendedKey(kUpScanCode))});
}

TEST_F(TerminalInputTest, ALoneEscapeIsTheEscapeKeyOnceTheDelayHasPassed) {
  TerminalInput input(terminalFd(), Millis(5));
  typeBytes("\x1b");
  // The wait itself has no limit, so it is the 5 ms delay that ends it.
  EXPECT_EQ(input.read(std::nullopt, events), TerminalInput::Outcome::Read);
  EXPECT_EQ(events, std::vector<InputEvent>{InputEvent::keyEvent("\x1b")});
}

TEST_F(TerminalInputTest, ALoneEscapeHeldWhileBusyIsSettledByALaterRead) {
  TerminalInput input(terminalFd(), Millis(5));
  typeBytes("\x1b");
  input.read(Millis(0), events);
  // Sleeping past the 5 ms delay lets the next read settle the ESC, although that read does not
  // wait and no new byte has come.
  std::this_thread::sleep_for(Millis(10));
  input.read(Millis(0), events);
  EXPECT_EQ(events, std::vector<InputEvent>{InputEvent::keyEvent("\x1b")});
}

TEST_F(TerminalInputTest, AWakeUpEndsAWait) {
  TerminalInput input(terminalFd(), Millis(100));
  input.wake();  // before the wait: the wait returns at once
  EXPECT_EQ(input.read(std::nullopt, events), TerminalInput::Outcome::Woken);
  // If this thread happens to run before the wait begins, the wake-up is kept, so the result does
  // not depend on timing.
  std::thread waker([&input] {
    std::this_thread::sleep_for(Millis(20));
    input.wake();
  });
  EXPECT_EQ(input.read(std::nullopt, events), TerminalInput::Outcome::Woken);
  waker.join();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(input.read(Millis(0), events), TerminalInput::Outcome::Read);  // used up
}

TEST_F(TerminalInputTest, TheEndOfTheTerminalIsReported) {
  TerminalInput input(terminalFd(), Millis(100));
  typeBytes("x");
  closeTerminal();
  // Bytes written before the end are not lost: "x" is still delivered, and later reads go on
  // reporting the end.
  EXPECT_EQ(input.read(std::nullopt, events), TerminalInput::Outcome::Gone);
  EXPECT_EQ(input.read(Millis(0), events), TerminalInput::Outcome::Gone);
  EXPECT_EQ(events, std::vector<InputEvent>{InputEvent::keyEvent("x")});
}

// A pseudo-terminal whose other side is closed (its window killed) reports EIO.
TEST(TerminalInputHangUpTest, AHungUpPseudoTerminalIsReportedAsItsEnd) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  // The terminal's side can be opened only after the grant and the unlock.
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  // Made while the other side is still open, so the hang-up happens during the object's life.
  TerminalInput input(terminal, Millis(100));
  ::close(master);
  std::vector<InputEvent> events;
  EXPECT_EQ(input.read(std::nullopt, events), TerminalInput::Outcome::Gone);
  ::close(terminal);
}

}  // namespace
}  // namespace digilex::terminal
