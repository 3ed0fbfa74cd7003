/*
 * Exercises the one-line entry on the status row as three callers use it: the first number, the
 * word of "N" and the word of "C". Each caller admits its own characters and sets its own length
 * limit; a character beyond the limit pushes out the oldest one instead of being refused. Enter
 * and ESC both end the entry and keep its text. Where a script stops before Enter, the run halts
 * inside the entry, so the field can be read as it looks while waiting.
 */
#include <gtest/gtest.h>

#include "support/case_names.h"
#include "support/scenario.h"

namespace digilex {
namespace {

using screen::Cell;
using namespace testing_support;

struct EntryCase {
  const char* name;
  // One element is one key. Arrows and function keys are character 0 followed by a code, so such a
  // key is built from a character list; a plain literal would end at the zero.
  std::vector<std::string> keys;  // typed at the first number entry, before Enter
  const char* number;
};

// With sixteen digits the leading 1 is pushed out. A backspace then removes the final 6 and leaves
// fourteen digits: the 1 does not come back.
const EntryCase kNumberEntries[] = {
    {"digits", {"1", "2", "3"}, "123"},
    {"sixteen digits keep the last fifteen",
     {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "2", "3", "4", "5", "6"},
     "234567890123456"},
    {"backspace after the limit removes the newest",
     {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "2", "3", "4", "5", "6", kBackspace},
     "23456789012345"},
    {"letters are ignored", {"1", "a", "B", "2"}, "12"},
    {"blank and underscore are ignored", {"1", " ", "_", "2"}, "12"},
    {"backspace on an empty field does nothing", {kBackspace, kBackspace, "4"}, "4"},
    {"arrows and function keys add nothing", {"1", kUp, kLeft, std::string{'\0', ';'}, "2"}, "12"},
    {"characters above 127 are ignored", {"1", "\x82", "\x85", "2"}, "12"},
    {"nothing typed", {}, ""},
};

class NumberEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(NumberEntry, KeepsWhatTheRulesAllow) {
  Scenario run;
  for (const std::string& key : GetParam().keys) run.keys().key(key);
  run.keys().key(kEnter);
  run.run();
  EXPECT_EQ(run.state().numberText, GetParam().number) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(TextEntry, NumberEntry, testing::ValuesIn(kNumberEntries),
                         testing_support::CaseName());

TEST(TextEntry, FieldShowsTheTextBeforeEveryKeyInTheStatusColours) {
  Scenario run;
  run.keys().type("1234").key(kBackspace);
  // The field spans columns 39 to 57, and column 38 is the gap after the prompt. The 4 must be
  // gone from the screen too, so the field is blanked past its text.
  run.run();  // waits for the next key with "123" in the field
  EXPECT_EQ(run.text(23, 39, 19), "123                ");
  EXPECT_EQ(run.cell(23, 39), (Cell{'1', 10, 10}));
  EXPECT_EQ(run.cell(23, 42), (Cell{' ', 10, 10}));
  EXPECT_EQ(run.cell(23, 38), (Cell{' ', 10, 10}));
}

TEST(TextEntry, EscKeepsWhatWasTypedAndBlanksTheStatusRow) {
  Scenario run;
  run.keys().type("12").key(kEscape);
  run.run();
  EXPECT_EQ(run.state().numberText, "12");
  EXPECT_FALSE(run.status().has_value());  // ESC in the entry does not end the program
  EXPECT_EQ(run.text(23, 1, 80), std::string(80, ' '));
  EXPECT_EQ(run.cell(23, 30).bg, 10);
}

// One case checks two steps: which typed keys the entry keeps, and which digits the question then
// makes of them.
struct WordEntryCase {
  const char* name;
  std::vector<std::string> keys;  // typed after "N"
  const char* word;               // as the question shows its digits' source
  const char* digits;
};

// The word entry of "N" takes capitals and "_" (a blank becomes "_"), lower case as capitals.
const WordEntryCase kWordEntries[] = {
    {"lower case arrives in capitals", {"c", "i", "a", "o"}, "CIAO", "2426"},
    {"a blank is taken as an underscore", {"A", " ", "B"}, "A_B", "202"},
    {"digits, minus and characters above 127 are ignored",
     {"A", "1", "-", "\x8a", "D"},
     "AD",
     "23"},
    {"fifteen at the most",
     {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P"},
     "BCDEFGHIJKLMNOP",
     "223334445556667"},
};

class WordEntry : public testing::TestWithParam<WordEntryCase> {};

TEST_P(WordEntry, TakesLettersAndUnderscore) {
  Scenario run;
  // A one-digit number shows that the word of "N" is not limited by the current number's length,
  // unlike that of "C".
  run.startWithNumber("2");
  run.keys().key("N");
  for (const std::string& key : GetParam().keys) run.keys().key(key);
  run.keys().key(kEnter);
  run.run();  // waits at the question
  EXPECT_EQ(run.state().entryText, GetParam().word) << GetParam().name;
  // The width is 22 characters up to and including the opening quote, the digits, and one closing
  // quote: 27 for "2426".
  EXPECT_EQ(run.text(23, 5, 23 + static_cast<int>(std::string(GetParam().digits).size())),
            std::string("Il numero cercato e' \"") + GetParam().digits + "\"")
      << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(TextEntry, WordEntry, testing::ValuesIn(kWordEntries),
                         testing_support::CaseName());

// The number has four digits, so E pushes out A and F pushes out B, leaving CDEF.
TEST(TextEntry, WordCheckEntryIsLimitedToTheNumbersLength) {
  Scenario run;
  run.startWithNumber("2426");
  run.keys().key("C").type("ABCDEF");
  run.run();
  EXPECT_EQ(run.text(23, 39, 19), "CDEF               ");
}

// The limit is zero here, so no letter stays in the field.
TEST(TextEntry, WordCheckWithAnEmptyNumberTakesNothing) {
  Scenario run;
  run.startWithNumber("");
  run.keys().key("C").type("AB");
  run.run();
  EXPECT_EQ(run.text(23, 39, 19), std::string(19, ' '));
}

TEST(TextEntry, EveryEntryStartsEmpty) {
  Scenario run;
  run.startWithNumber("2426");
  // The "x" ends the report on CIAO, so the second "C" is read as a command and opens a new entry,
  // which must not show the earlier word.
  run.keys().key("C").type("CIAO").key(kEnter).key("x").key("C");
  run.run();
  EXPECT_EQ(run.state().entryText, "");
  EXPECT_EQ(run.text(23, 39, 19), std::string(19, ' '));
}

}  // namespace
}  // namespace digilex
