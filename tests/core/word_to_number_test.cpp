/*
 * Covers the "N" command, which turns a word into the digits of its letters and offers them as the
 * new number. After the word and Enter the program waits at a question on the status row, and a
 * single key decides: S in either case takes the digits, the other keys tried keep the old number.
 */
#include <gtest/gtest.h>

#include "support/case_names.h"
#include "support/scenario.h"

namespace digilex {
namespace {

using screen::Cell;
using namespace testing_support;

TEST(WordToNumber, AsksWithTheDigitsBetweenQuotes) {
  Scenario run;
  run.startWithNumber("5");
  run.keys().key("n").type("ciao").key(kEnter);
  run.run();
  EXPECT_EQ(run.text(23, 1, 44), "    Il numero cercato e' \"2426\". Lo imposto?");
  EXPECT_EQ(run.text(23, 45, 36), std::string(36, ' '));
  EXPECT_EQ(run.cell(23, 5), (Cell{'I', 10, 10}));
  EXPECT_EQ(run.cell(23, 80), (Cell{' ', 10, 10}));
}

TEST(WordToNumber, UnderscoresBecomeZerosNeverOnes) {
  Scenario run;
  run.startWithNumber("5");
  // The blank is entered as an underscore, giving four in all. Both 0 and 1 carry that letter, so
  // the conversion has to settle on one of them.
  run.keys().key("N").type("__ _").key(kEnter);
  run.run();
  EXPECT_EQ(run.text(23, 5, 27), "Il numero cercato e' \"0000\"");
}

struct AnswerCase {
  const char* name;
  // A std::string because an arrow key begins with character 0, which would cut a C string short.
  std::string answer;
  bool accepted;
};

const AnswerCase kAnswers[] = {
    {"S accepts", "S", true},
    {"s accepts", "s", true},
    {"N refuses", "N", false},
    {"ESC refuses", kEscape, false},
    {"Enter refuses", kEnter, false},
    {"an arrow refuses", kUp, false},
    {"M refuses and is no command", "M", false},
};

class Answers : public testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, DecideTheNumber) {
  const AnswerCase& c = GetParam();
  Scenario run;
  run.startWithNumber("234");
  // Right and Up leave position 2 reading EFD before "N", so a refusal must visibly bring back
  // DEF.
  run.keys().key(kRight).key(kUp).key("N").type("CIAO").key(kEnter).key(c.answer);
  run.run();
  EXPECT_EQ(run.state().numberText, c.accepted ? "2426" : "234") << c.name;
  EXPECT_EQ(run.text(16, 26, 4), c.accepted ? "2426" : "234 ") << c.name;
  // Either way the loop starts over: rotations undone, position 1 selected.
  EXPECT_EQ(run.letterColumn(2), c.accepted ? "GHI " : "DEF ") << c.name;
  EXPECT_EQ(run.state().cursorColumn, 1) << c.name;
  EXPECT_EQ(run.cell(21, 26).ch, 24) << c.name;
  // A blank status row after the answer "M" shows that no number entry was opened.
  EXPECT_EQ(run.text(23, 1, 80), std::string(80, ' ')) << c.name;
  EXPECT_FALSE(run.status().has_value()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(WordToNumber, Answers, testing::ValuesIn(kAnswers),
                         testing_support::CaseName());

TEST(WordToNumber, EmptyWordAcceptedEmptiesTheNumber) {
  Scenario run;
  run.startWithNumber("234");
  run.keys().key("N").key(kEnter);
  run.run();
  // The text is 36 characters long; the two extra columns check that nothing follows it.
  EXPECT_EQ(run.text(23, 5, 38), "Il numero cercato e' \"\". Lo imposto?  ");
  run.keys().key("S");
  run.run();
  EXPECT_EQ(run.state().numberText, "");
  EXPECT_EQ(run.text(16, 26, 3), "   ");
  EXPECT_EQ(run.cell(21, 26).ch, 24);
}

}  // namespace
}  // namespace digilex
