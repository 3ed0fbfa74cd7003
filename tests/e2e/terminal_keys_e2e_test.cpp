#include <gtest/gtest.h>

#include <string>

#include "e2e/tmux_session.h"

namespace digilex::e2e {
namespace {

// Alt with Enter, Tab or Ctrl and a letter comes as ESC and the control byte in one keystroke:
// one key, which neither ends an entry nor the program.
TEST(TerminalKeys, AltWithAControlKeyIsNotTheEscapeKey) {
  TmuxSession session;
  ASSERT_TRUE(session.passTitle()) << session.screenText();
  session.type("24");
  for (const char* altKey : {"1b 0d", "1b 09", "1b 01", "1b 0a", "1b 00"}) {
    session.send(std::string("-H ") + altKey);
  }
  session.type("26");
  session.send("Enter");
  ASSERT_TRUE(session.waitUntil([&] { return session.row(16).substr(25, 4) == "2426"; }))
      << session.screenText();
  for (const char* altKey : {"1b 0d", "1b 09", "1b 0b", "1b 0a"}) {
    session.send(std::string("-H ") + altKey);
  }
  session.send("Up");
  ASSERT_TRUE(session.waitUntil([&] { return session.row(17).substr(25, 4) == "BGAM"; }))
      << session.screenText();
  EXPECT_TRUE(session.exitStatus().empty()) << session.screenText();
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  EXPECT_TRUE(session.modesRestored());
}

}  // namespace
}  // namespace digilex::e2e
