#include "terminal/terminal_capabilities.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "screen/pc_keys.h"
#include "support/temporary_home.h"
#include "terminal/key_decoder.h"

namespace digilex::terminal {
namespace {

using screen::extendedKey;
using screen::InputEvent;

// Sets an environment variable for as long as it lives, then puts back what was there.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvironmentVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The keys the decoder reads from `bytes` with the keys of the description loaded now.
std::vector<InputEvent> keysOf(const TerminalCapabilities& terminal, const std::string& bytes) {
  KeyDecoder decoder(terminal.keys);
  std::vector<InputEvent> events;
  decoder.feed(bytes, events);
  decoder.flush(events);
  return events;
}

InputEvent ext(int scanCode) {
  return InputEvent::keyEvent(extendedKey(static_cast<char>(scanCode)));
}

// The VT52's arrows are ESC and a capital letter, which would otherwise be Alt with the letter.
TEST(TerminalDescriptionKeys, TheVt52sArrowsAreArrows) {
  const EnvironmentVariable term("TERM", "vt52");
  const TerminalCapabilities terminal = loadTerminalCapabilities(STDOUT_FILENO);
  EXPECT_EQ(keysOf(terminal,
                   "\x1b"
                   "A\x1b"
                   "B\x1b"
                   "C\x1b"
                   "D\x1bP"),
            (std::vector<InputEvent>{ext(72), ext(80), ext(77), ext(75), ext(59)}));
}

// A description of its own, compiled into a folder of its own: its key strings are the keys,
// also where they clash with the sequences of other terminals; what it does not name keeps the
// usual meaning.
TEST(TerminalDescriptionKeys, TheDescriptionsOwnStringsAreTheKeys) {
  const testing_support::TemporaryHome folder;
  const std::filesystem::path source = folder.path() / "keys.ti";
  std::ofstream(source) << "digilex-keys|a terminal whose keys differ,\n"
                           "  cup=\\E[%i%p1%d;%p2%dH, clear=\\E[H\\E[2J,\n"
                           "  kcuu1=\\Ek, kcud1=\\E[A, kcub1=\\E[2D, kcuf1=\\Ez1,\n"
                           "  khome=\\Eh, kdch1=\\E[3$, kf1=\\E1, kf12=\\E[99~, kent=\\EOM,\n"
                           "  kDC5=\\E[3;55~, kri=\\E[1;2y, kbs=^H,\n";
  const std::string compile =
      "tic -x -o " + (folder.path() / "db").string() + " " + source.string() + " 2>&1";
  ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
  const EnvironmentVariable terminfo("TERMINFO", (folder.path() / "db").string());
  const EnvironmentVariable term("TERM", "digilex-keys");
  const TerminalCapabilities terminal = loadTerminalCapabilities(STDOUT_FILENO);
  struct Key {
    const char* bytes;
    std::vector<InputEvent> events;
  };
  const Key keys[] = {
      {"\x1bk", {ext(72)}},    // not Alt+K
      {"\x1b[A", {ext(80)}},   // not xterm's Up
      {"\x1b[2D", {ext(75)}},  // a sequence no other terminal sends
      {"\x1bz1", {ext(77)}},   // not Alt+Z and 1
      {"\x1bh\x1b[3$\x1b"
       "1",
       {ext(71), ext(83), ext(59)}},
      {"\x1b[99~\x1bOM", {ext(134), InputEvent::keyEvent("\r")}},
      {"\x1b[3;55~\x1b[1;2y", {ext(147), ext(72)}},  // Ctrl+Delete, Shift+Up
      {"\x1bz2\x1b[B\x1bOA", {ext(44), InputEvent::keyEvent("2"), ext(80), ext(72)}},
      {"\x08", {InputEvent::keyEvent("\b")}},  // a key string of one control byte is not taken
  };
  for (const Key& key : keys) EXPECT_EQ(keysOf(terminal, key.bytes), key.events) << key.bytes + 1;
}

}  // namespace
}  // namespace digilex::terminal
