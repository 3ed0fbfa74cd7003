#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/tmux_session.h"

namespace digilex::e2e {
namespace {

using std::chrono::milliseconds;

// A number that no word of the large words file fits, but for its last one.
const char kNumber[] = "222222222222222";
const char kLastWordReport[] = "e' stata trovata";

// The words file for a search that keeps the program busy for seconds however fast it reads:
// ~/digilex/parole.txt of 16 MB of one-letter words that do not fit the number (the counter runs
// through them), then a hole of `gigabytes` GB, which reads as code 0 bytes that the search drops
// one by one and costs no disk, and at its end one word that fits, whose report shows that the
// search has read everything.
void writeLargeWordsFile(const std::filesystem::path& home, int gigabytes) {
  std::filesystem::create_directories(home / "digilex");
  const std::filesystem::path file = home / "digilex" / "parole.txt";
  {
    std::ofstream out(file, std::ios::binary);
    std::string block;
    while (block.size() < 1 << 20) block += "Z\r\n";
    for (int i = 0; i < 16; ++i) out << block;
  }
  std::filesystem::resize_file(
      file, std::filesystem::file_size(file) + (static_cast<std::uintmax_t>(gigabytes) << 30));
  std::ofstream(file, std::ios::binary | std::ios::app) << "ABCABC\r\n";
}

// Processor time the process has used, in clock ticks (utime + stime).
long processorTicks(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(all.substr(all.rfind(')') + 2));  // after the command's name
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// The process state letter of /proc/PID/stat: R, S, T (stopped) and so on.
// '?' when it cannot be read: a process that ends while its file is read fails the read (ESRCH).
char processState(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all;
  try {
    all.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return '?';
  }
  const std::size_t close = all.rfind(')');
  return close == std::string::npos || close + 2 >= all.size() ? '?' : all[close + 2];
}

// Waits until the halt key has taken hold of a busy search: for a whole second the program used
// no processor time and the counter on the status row did not move. A search that goes on uses
// the processor in any second, however busy the machine, so it never is still; false then.
bool waitUntilHalted(TmuxSession& session, int pid) {
  using std::chrono::steady_clock;
  std::string counter = session.row(23);
  long ticks = processorTicks(pid);
  auto since = steady_clock::now();
  return session.waitUntil([&] {
    if (steady_clock::now() - since < milliseconds(1000)) return false;
    const std::string counterNow = session.row(23);
    const long ticksNow = processorTicks(pid);
    const bool still = counterNow == counter && ticksNow == ticks;
    counter = counterNow;
    ticks = ticksNow;
    since = steady_clock::now();
    return still;
  });
}

bool processGone(int pid) {
  return !std::filesystem::exists("/proc/" + std::to_string(pid)) || processState(pid) == 'Z';
}

// Starts the program, types the number and waits for its keypad.
void enterTheNumber(TmuxSession& session, const std::string& number = kNumber) {
  ASSERT_TRUE(session.passTitle()) << session.screenText();
  session.type(number);
  session.send("Enter");
  ASSERT_TRUE(session.waitUntil([&] { return session.row(16).find(number) != std::string::npos; }))
      << session.screenText();
}

// The terminal as the shell had it: modes, cursor shown, keypad off, the normal screen.
// The flags are the pane's once tmux has read what the program wrote last: waited for.
void expectTerminalGivenBack(TmuxSession& session, const std::string& modes) {
  EXPECT_EQ(modes, session.modesBefore());
  struct Flag {
    const char* name;
    const char* value;
  };
  for (const Flag& flag :
       {Flag{"cursor_flag", "1"}, Flag{"keypad_flag", "0"}, Flag{"alternate_on", "0"}}) {
    EXPECT_TRUE(session.waitUntil([&] { return session.paneFlag(flag.name) == flag.value; }))
        << flag.name << " is " << session.paneFlag(flag.name);
  }
}

TEST(TerminalInput, TheHaltKeyHaltsASearchAndAKeyResumesIt) {
  TmuxSession session;
  writeLargeWordsFile(session.home(), 2);
  enterTheNumber(session);
  const int pid = session.pid();
  ASSERT_GT(pid, 0);
  session.type("a");
  ASSERT_TRUE(session.waitFor("Verifica automatica")) << session.screenText();  // the counter runs
  session.send("C-s");
  ASSERT_TRUE(waitUntilHalted(session, pid)) << "the search goes on after the halt key";
  ASSERT_EQ(session.screenText().find(kLastWordReport), std::string::npos)
      << "the search ended before the halt: make the words file larger";
  // Halted it stays, over a time in which a search, or a wait that polls, would use the
  // processor and wake hundreds of times even on a busy machine; halted, it sleeps in its read.
  const std::string halted = session.row(23);
  const long ticks = processorTicks(pid);
  const long switches = session.contextSwitches();
  std::this_thread::sleep_for(milliseconds(5000));
  EXPECT_EQ(session.row(23), halted) << "the counter moves on during the halt";
  EXPECT_LE(processorTicks(pid) - ticks, 10) << "the halted program keeps the processor busy";
  EXPECT_LE(session.contextSwitches() - switches, 2) << "the halted program keeps waking";
  session.type("x");  // resumes, and is used up
  ASSERT_TRUE(session.waitFor(kLastWordReport, 180)) << session.screenText();
  session.type("y");  // clears the report
  ASSERT_TRUE(session.waitUntil([&] {
    return session.screenText().find(kLastWordReport) == std::string::npos;
  })) << session.screenText();
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  EXPECT_TRUE(session.modesRestored());
}

// Ctrl+C, or SIGINT from outside, is the break, also during a halted search.
TEST(TerminalInput, TheBreakEndsAHaltedSearch) {
  for (const bool fromTheKeyboard : {true, false}) {
    TmuxSession session;
    writeLargeWordsFile(session.home(), 2);
    enterTheNumber(session);
    const int pid = session.pid();
    ASSERT_GT(pid, 0);
    session.type("a");
    ASSERT_TRUE(session.waitFor("Verifica automatica")) << session.screenText();
    session.send("C-s");
    ASSERT_TRUE(waitUntilHalted(session, pid)) << "the search goes on after the halt key";
    ASSERT_EQ(session.screenText().find(kLastWordReport), std::string::npos)
        << "the search ended before the halt: make the words file larger";
    if (fromTheKeyboard) {
      session.send("C-c");
    } else {
      ::kill(pid, SIGINT);
    }
    ASSERT_TRUE(session.waitFor("*Break*")) << fromTheKeyboard << session.screenText();
    ASSERT_TRUE(session.typeUntil("x", "[exit 130]")) << session.screenText();
    EXPECT_TRUE(session.modesRestored());
  }
}

// Any signal that ends the program gives the terminal back first, then ends it by that signal.
TEST(TerminalInput, SignalsThatEndTheProgramGiveTheTerminalBack) {
  for (const int signal : {SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGSYS}) {
    TmuxSession session;
    enterTheNumber(session);
    const int pid = session.pid();
    ASSERT_GT(pid, 0);
    ::kill(pid, signal);
    const std::string status = "[exit " + std::to_string(128 + signal) + "]";
    ASSERT_TRUE(session.waitFor(status)) << signal << session.screenText();
    EXPECT_TRUE(session.modesRestored()) << signal;
    expectTerminalGivenBack(session, session.modesBefore());
  }
}

// A limit of one second of processor time ends a long search by SIGXCPU.
TEST(TerminalInput, AProcessorTimeLimitDuringASearchGivesTheTerminalBack) {
  TmuxSession session(80, 25, "", "ulimit -S -t 1");  // the hard limit would kill it
  writeLargeWordsFile(session.home(), 4);
  enterTheNumber(session);
  session.type("a");
  ASSERT_TRUE(session.waitFor("[exit " + std::to_string(128 + SIGXCPU) + "]", 30))
      << session.screenText();
  EXPECT_TRUE(session.modesRestored());
  expectTerminalGivenBack(session, session.modesBefore());
}

// Ctrl+Z, or SIGTSTP from outside: the terminal is the shell's while the program is stopped;
// on fg the program takes it back and draws the whole screen, at the size it has by then.
TEST(TerminalInput, SuspendedTheProgramGivesTheTerminalBackAndRedrawsOnFg) {
  for (const bool fromTheKeyboard : {true, false}) {
    TmuxSession session(80, 25, "", "set -m");
    enterTheNumber(session, "2426");
    const int pid = session.pid();
    ASSERT_GT(pid, 0);
    if (fromTheKeyboard) {
      session.send("C-z");
    } else {
      ::kill(pid, SIGTSTP);
    }
    ASSERT_TRUE(session.waitUntil([&] { return processState(pid) == 'T'; })) << fromTheKeyboard;
    expectTerminalGivenBack(session, session.modesWhileStopped());
    EXPECT_TRUE(session.waitUntil([&] {
      return session.screenText().find("uto ricerca") == std::string::npos;
    })) << session.screenText();
    session.resize(90, 30);
    ASSERT_TRUE(session.waitUntil([&] { return session.terminalSize() == "30 90"; }))
        << session.terminalSize();
    session.continueInForeground();
    ASSERT_TRUE(session.waitFor("uto ricerca")) << session.screenText();
    EXPECT_TRUE(session.waitForAt(16, 25, "2426")) << session.screenText();
    EXPECT_EQ(session.paneFlag("alternate_on"), "1");
    session.send("Up");
    ASSERT_TRUE(session.waitForAt(17, 25, "BGAM")) << session.screenText();
    session.send("Escape");
    ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
    EXPECT_TRUE(session.modesRestored());
  }
}

TEST(TerminalInput, ASearchSuspendedAndContinuedGoesOnToItsEnd) {
  TmuxSession session(80, 25, "", "set -m");
  writeLargeWordsFile(session.home(), 2);
  enterTheNumber(session);
  const int pid = session.pid();
  ASSERT_GT(pid, 0);
  session.type("a");
  ASSERT_TRUE(session.waitFor("Verifica automatica")) << session.screenText();
  session.send("C-z");
  ASSERT_TRUE(session.waitUntil([&] { return processState(pid) == 'T'; }));
  expectTerminalGivenBack(session, session.modesWhileStopped());
  session.continueInForeground();
  ASSERT_TRUE(session.waitFor(kLastWordReport, 180)) << session.screenText();
  session.type("y");  // clears the report
  ASSERT_TRUE(session.waitUntil([&] {
    return session.screenText().find(kLastWordReport) == std::string::npos;
  })) << session.screenText();
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  EXPECT_TRUE(session.modesRestored());
}

// The window closed while the hang-up signal is ignored: the program ends instead of spinning.
TEST(TerminalInput, TheTerminalGoneWithoutAHangUpEndsTheProgram) {
  TmuxSession session(80, 25, "", "trap '' HUP");
  enterTheNumber(session);
  const int pid = session.pid();
  ASSERT_GT(pid, 0);
  session.closeWindow();
  ASSERT_TRUE(session.waitUntil([&] { return processGone(pid); })) << "state " << processState(pid);
  ASSERT_TRUE(session.waitUntil([&] { return !session.exitStatus().empty(); }));
  EXPECT_EQ(session.exitStatus(), "1");
}

// Waiting for a key with nothing to draw, the program does not wake at all: it sleeps in its
// read, with no timer. Over five seconds a program that polled even once a second would wake
// five times, one that polled at the ESC delay's pace fifty, one that spun millions; a busy
// machine wakes a sleeping program no more often than a quiet one.
TEST(TerminalInput, IdleAtTheCommandLoopTheProgramSleeps) {
  TmuxSession session;
  enterTheNumber(session);
  const int pid = session.pid();
  ASSERT_GT(pid, 0);
  // Once the screen is drawn and the program stopped waking for a second, it is idle.
  ASSERT_TRUE(session.waitFor("uto ricerca")) << session.screenText();
  ASSERT_TRUE(session.waitUntilAsleep()) << "the idle program keeps waking";
  const long before = session.contextSwitches();
  std::this_thread::sleep_for(milliseconds(5000));
  EXPECT_LE(session.contextSwitches() - before, 2);
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
}

// An arrow whose bytes come apart (a slow link) is an arrow while they come within the ESC
// delay that ESCDELAY sets: here 10 s, the longest it takes, against 300 ms between the bytes,
// longer than the 100 ms the program waits without it. The margin is for a busy machine: a gap
// the delay holds however late the program gets to read.
TEST(TerminalInput, AnArrowSplitByASlowLinkIsAnArrow) {
  TmuxSession session(80, 25, "ESCDELAY=10000");
  enterTheNumber(session, "2426");
  session.sendBytesApart("1b", milliseconds(300), "5b 41");
  ASSERT_TRUE(session.waitForAt(17, 25, "BGAM")) << session.screenText();
  // A second ESC settles the first at once, without the delay.
  session.send("Escape Escape");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
}

// With a short ESC delay a lone ESC is the ESC key once the delay has passed, with no byte after
// it to settle it: the program ends.
TEST(TerminalInput, ALoneEscapeIsTheEscapeKeyOnceAShortDelayHasPassed) {
  TmuxSession session(80, 25, "ESCDELAY=20");
  enterTheNumber(session, "2426");
  session.send("-H 1b");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  EXPECT_TRUE(session.modesRestored());
}

}  // namespace
}  // namespace digilex::e2e
