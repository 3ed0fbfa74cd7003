/*
 * Runs the program in a tmux session and plays its word functions by keystrokes, judging them by
 * the text on the screen. Each test makes its own session, enters a number, presses one function
 * key and leaves with Escape. Every key waits for the screen to show the effect of the one before
 * it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/tmux_session.h"

namespace digilex::e2e {
namespace {

// Starts the program and types the number.
void startWith(TmuxSession& session, const std::string& number) {
  // A failed ASSERT here leaves only this helper, not the test that called it.
  ASSERT_TRUE(session.passTitle()) << session.screenText();
  session.type(number);
  session.send("Enter");
  ASSERT_TRUE(session.waitForAt(16, 25, number)) << session.screenText();
}

void endWithEsc(TmuxSession& session) {
  session.send("Escape");
  ASSERT_TRUE(session.waitFor("[exit 0]")) << session.screenText();
  EXPECT_TRUE(session.modesRestored());
}

TEST(EndToEndWords, CheckAWord) {
  TmuxSession session;
  startWith(session, "2426");
  session.type("c");
  ASSERT_TRUE(session.waitFor("Inserire:"));
  session.type("ciao");
  session.send("Enter");
  ASSERT_TRUE(session.waitFor("La parola \"CIAO\" e' stata trovata!!!")) << session.screenText();
  session.type("x");
  // The message has to be gone before Escape is sent, so that Escape is not taken as the key that
  // dismisses it.
  ASSERT_TRUE(
      session.waitUntil([&] { return session.screenText().find("trovata") == std::string::npos; }));
  endWithEsc(session);
}

TEST(EndToEndWords, NumberFromAWord) {
  TmuxSession session;
  startWith(session, "5");
  session.type("n");
  ASSERT_TRUE(session.waitFor("Inserire:"));
  session.type("mamma");
  session.send("Enter");
  // M, A, M, M, A lie on the keys 6, 2, 6, 6, 2; answering "s" puts 62662 where the 5 stood.
  ASSERT_TRUE(session.waitFor("Il numero cercato e' \"62662\". Lo imposto?"))
      << session.screenText();
  session.type("s");
  ASSERT_TRUE(session.waitForAt(16, 25, "62662")) << session.screenText();
  endWithEsc(session);
}

TEST(EndToEndWords, AutomaticSearchOverTheWordsFile) {
  TmuxSession session;
  std::filesystem::create_directories(session.home() / "digilex");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // search. Only CIAO spells 2426: PAPA gives 7272 and MAMMA has five letters.
  std::ofstream(session.home() / "digilex" / "parole.txt", std::ios::binary)
      << "PAPA\r\nCIAO\r\nMAMMA\r\n";
  startWith(session, "2426");
  session.type("a");
  ASSERT_TRUE(session.waitFor("La parola \"CIAO\" e' stata trovata!!!")) << session.screenText();
  session.type("x");
  ASSERT_TRUE(session.waitUntil([&] {
    return session.row(23).find_first_not_of(' ') == std::string::npos;
  })) << session.screenText();
  endWithEsc(session);
}

TEST(EndToEndWords, MissingWordsFileIsReportedAndTheProgramGoesOn) {
  TmuxSession session;
  startWith(session, "2426");
  session.type("a");
  ASSERT_TRUE(session.waitFor("Path not found: ")) << session.screenText();
  EXPECT_TRUE(session.waitUntil([&] {
    return session.row(23).find("/digilex") != std::string::npos;
  })) << session.row(23);
  session.type("x");
  ASSERT_TRUE(session.waitUntil(
      [&] { return session.screenText().find("not found") == std::string::npos; }));
  endWithEsc(session);
}

}  // namespace
}  // namespace digilex::e2e
