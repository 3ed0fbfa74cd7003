#include <gtest/gtest.h>

#include "support/case_names.h"
#include "support/scenario.h"

namespace digilex {
namespace {

using screen::Cell;
using namespace testing_support;

// The number typed, then "C" with the word and Enter: the program waits at the report.
void checkWord(Scenario& run, const std::string& number, const std::string& word,
               const std::vector<std::string>& keysBefore = {}) {
  run.startWithNumber(number);
  for (const std::string& key : keysBefore) run.keys().key(key);
  run.keys().key("C").type(word).key(kEnter);
}

TEST(WordCheck, FoundWordIsReportedAndHighlightedWhereItStands) {
  Scenario run;
  checkWord(run, "2426", "CIAO");
  run.run();
  EXPECT_EQ(run.text(23, 1, 40), "    La parola \"CIAO\" e' stata trovata!!!");
  EXPECT_EQ(run.cell(23, 80), (Cell{' ', 10, 10}));
  EXPECT_EQ(run.cell(19, 26), (Cell{'C', 10, 10}));
  EXPECT_EQ(run.cell(19, 27), (Cell{'I', 10, 10}));
  EXPECT_EQ(run.cell(17, 28), (Cell{'A', 10, 10}));
  EXPECT_EQ(run.cell(19, 29), (Cell{'O', 10, 10}));
  EXPECT_EQ(run.cell(17, 26), (Cell{'A', 15, 0}));  // the other letters keep their colours
}

TEST(WordCheck, AKeyEndsTheReportAndRestoresTheKeypad) {
  Scenario run;
  checkWord(run, "2426", "CIAO", {kRight, kUp});
  run.keys().key("x");
  run.run();
  EXPECT_EQ(run.text(23, 1, 80), std::string(80, ' '));
  EXPECT_EQ(run.cell(23, 1).bg, 10);
  EXPECT_EQ(run.cell(19, 26), (Cell{'C', 7, 0}));
  EXPECT_EQ(run.letterColumn(2), "HIG ");  // the rotation survives the check
  EXPECT_EQ(run.cell(17, 27), (Cell{'H', 15, 0}));
  EXPECT_EQ(run.state().cursorColumn, 2);
  EXPECT_EQ(run.screen().foreground(), 10);
  EXPECT_EQ(run.screen().background(), 0);
  EXPECT_FALSE(run.status().has_value());  // the "x" was the report's key, not a command
}

TEST(WordCheck, HighlightFollowsTheRotation) {
  Scenario run;
  checkWord(run, "2426", "CIAO", {kUp});  // position 1 now reads B, C, A
  run.run();
  EXPECT_EQ(run.cell(18, 26), (Cell{'C', 10, 10}));
  EXPECT_EQ(run.cell(19, 26), (Cell{'A', 7, 0}));
}

struct FoundCase {
  const char* name;
  const char* number;
  const char* word;
  std::vector<std::pair<int, int>> highlighted;  // rows and columns of the word's letters
};

const FoundCase kFound[] = {
    {"the first start position that fits wins", "2626", "AM", {{17, 26}, {17, 27}}},
    {"the word starting later in the number",
     "55524260",
     "CIAO",
     {{19, 29}, {19, 30}, {17, 31}, {19, 32}}},
    {"underscore is the letter of 0 and 1", "12", "_A", {{17, 26}, {17, 27}}},
    {"a word as long as the number", "7777", "SSSS", {{20, 26}, {20, 27}, {20, 28}, {20, 29}}},
};

class FoundWords : public testing::TestWithParam<FoundCase> {};

TEST_P(FoundWords, AreHighlighted) {
  const FoundCase& c = GetParam();
  Scenario run;
  checkWord(run, c.number, c.word);
  run.run();
  EXPECT_EQ(run.text(23, 5, 10), "La parola ") << c.name;
  EXPECT_NE(run.text(23, 1, 80).find("e' stata trovata!!!"), std::string::npos) << c.name;
  int highlighted = 0;
  for (int row = 16; row <= 21; ++row) {
    for (int column = 1; column <= 80; ++column)
      highlighted += run.cell(row, column).bg == 10 ? 1 : 0;
  }
  EXPECT_EQ(highlighted, static_cast<int>(c.highlighted.size())) << c.name;
  for (std::size_t k = 0; k < c.highlighted.size(); ++k) {
    const auto [row, column] = c.highlighted[k];
    EXPECT_EQ(run.cell(row, column), (Cell{static_cast<std::uint8_t>(c.word[k]), 10, 10}))
        << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(WordCheck, FoundWords, testing::ValuesIn(kFound),
                         testing_support::CaseName());

TEST(WordCheck, NotFoundReportWaitsForAKey) {
  Scenario run;
  checkWord(run, "2426", "CIAA");
  run.run();
  EXPECT_EQ(run.text(23, 1, 42), "    La parola \"CIAA\" non e' stata trovata.");
  for (int row = 16; row <= 21; ++row) {
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(run.cell(row, column).bg, 0);
  }
  run.keys().key("C");
  run.run();  // the key ended the report; "C" was taken by the report, not as a command
  EXPECT_EQ(run.text(23, 1, 80), std::string(80, ' '));
}

TEST(WordCheck, EmptyWordFitsANumberButNotAnEmptyNumber) {
  Scenario found;
  checkWord(found, "24", "");
  found.run();
  EXPECT_EQ(found.text(23, 1, 36), "    La parola \"\" e' stata trovata!!!");

  Scenario notFound;
  checkWord(notFound, "", "");
  notFound.run();
  EXPECT_EQ(notFound.text(23, 1, 38), "    La parola \"\" non e' stata trovata.");
}

// The progress line: the letters that passed at this start position from column 20, then the
// start position and the number's length from the next print zone.
TEST(WordCheck, ProgressLineShowsEachLetterThatPassed) {
  Scenario run;
  run.startWithNumber("55524260");
  run.keys().key("C").type("CIAO");
  run.run();
  run.recordStatusRow();
  run.keys().key(kEnter);
  run.run();
  for (const std::string letters : {"C", "CI", "CIA", "CIAO"}) {
    // the letters from column 20, blanks to column 28, then " 4 / 8 " in columns 29 to 35
    const std::string line = letters + std::string(9 - letters.size(), ' ') + " 4 / 8 ";
    bool shown = false;
    for (const std::string& row : run.statusRows()) shown |= row.substr(19, line.size()) == line;
    EXPECT_TRUE(shown) << line;
  }
  for (const std::string& row : run.statusRows()) {
    EXPECT_EQ(row.find(" 1 / 8 "), std::string::npos);  // starts 1 to 3 fail at their first letter
    EXPECT_EQ(row.find(" 3 / 8 "), std::string::npos);
  }
}

// A line of 9 letters or more puts its numbers at column 43; a shorter line later writes only
// up to column 36, so the old numbers stay until the report blanks the row.
TEST(WordCheck, ProgressLineLeavesALongerLinesNumbersBehind) {
  Scenario run;
  run.startWithNumber("222222222322222");
  run.keys().key("C").type("AAAAAAAAAA");
  run.run();
  run.recordStatusRow();
  run.keys().key(kEnter);
  run.run();
  const std::string nineLetters =
      std::string(9, 'A') + std::string(14, ' ') + " 1 / 15 ";  // columns 20-50
  // Built by appending: GCC 12 at -O3 takes "A" + std::string(...) for an overlapping copy.
  const std::string oneLetter =
      std::string("A").append(8, ' ').append(" 2 / 15 ").append(6, ' ').append(" 1 / 15 ");
  EXPECT_TRUE(run.statusRowShowed(nineLetters));
  bool leftBehind = false;
  for (const std::string& row : run.statusRows())
    leftBehind |= row.substr(19, oneLetter.size()) == oneLetter;
  EXPECT_TRUE(leftBehind);
  EXPECT_NE(run.text(23, 1, 80).find("non e' stata trovata."), std::string::npos);
}

}  // namespace
}  // namespace digilex
