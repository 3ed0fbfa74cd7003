/*
 * Presses keys on a LiveView and checks the rows it draws, the questions it asks and the line it
 * chooses. Where the batch command can give the same result, the expected text is taken from a
 * batch run over the same word list, so the two are held to the same order, counts and format.
 * ScriptedView answers each question right after the key that caused it; tests of a search still
 * under way switch that off and pass the answer in by hand. Tables of cases cover selection,
 * editing and the names of the frequency choices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "batch/phrases_command.h"
#include "live/live_test_support.h"
#include "support/case_names.h"
#include "support/string_writer.h"

namespace digilex::live {
namespace {

using Outcome = LiveView::Outcome;

// What the batch prints for `numbers` over the fixture's list, without frequencies.
std::string batch(const LiveFixture& fixture, std::vector<std::string> numbers,
                  words::PhraseListing listing, std::size_t top = 10,
                  words::DigitRule rule = words::DigitRule::kAny) {
  // Starting from the fixture's own request gives the batch the same word list as the view; the
  // fields set below are the only differences.
  words::PhrasesRequest request = fixture.request();
  request.numbers = std::move(numbers);
  request.listing = listing;
  request.top = top;
  request.digits = rule;
  testing_support::StringWriter out;
  std::ostringstream errors;
  words::runPhrases(request, fixture.home(), -1, out, errors);
  return out.text();
}

// The newline ending each line is dropped and a final one adds no empty line, so callers put it
// back when they compare whole output.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each column under the number holds the letters of its digit, read downwards: a, b, c under 2, g,
// h, i under 4 and m, n, o under 6. So 2426 gives the rows agam, bhbn and cico.
TEST(LiveView, LettersTypeTheirDigitsWithTheKeysLettersUnderThemAndTheBestPhrasesBelow) {
  const LiveFixture fixture;
  ScriptedView view(fixture);
  EXPECT_EQ(view.row(5), "Type a number, or letters for their digits");
  EXPECT_EQ(view.type("ciao"), Outcome::kGoOn);
  const std::vector<std::string> rows = view.rows();
  EXPECT_EQ(rows[0], "Number: 2426");
  EXPECT_EQ(rows[1], "        agam");
  EXPECT_EQ(rows[2], "        bhbn");
  EXPECT_EQ(rows[3], "        cico");
  EXPECT_EQ(rows[4], "");
  EXPECT_EQ(rows[5].substr(0, 10), "6 phrases ");
  EXPECT_TRUE(rows[5].ends_with("1/6")) << rows[5];
  EXPECT_EQ(view.phrases(),
            (std::vector<std::string>{"ciao", "cibo", "ai bo", "2 4 bo", "ai 2 6", "2 4 2 6"}));
  EXPECT_EQ(view.selected(), "ciao");
  // The cursor stands after the number, where the next digit goes.
  EXPECT_EQ(view.grid().cursorRow(), 0);
  // The label "Number: " takes 8 columns and the four digits 4 more, so the cursor is at column
  // 12.
  EXPECT_EQ(view.grid().cursorColumn(), 12);
  EXPECT_TRUE(rows[13].starts_with(" words.txt | none | digits any | e161")) << rows[13];
}

TEST(LiveView, EnterPrintsTheSelectedLineAsTheBatchPrintsItAndEscPrintsNothing) {
  const LiveFixture fixture;
  for (const std::string number : {"2426", "(24) 26"}) {
    ScriptedView view(fixture);
    view.type(number);
    // Down moves to the second phrase, so the line to match is index 1 of a batch run asked for
    // its best two.
    EXPECT_EQ(view.press({kDown, kEnter}), Outcome::kChosen);
    EXPECT_EQ(view.view().chosen() + "\n",
              linesOf(batch(fixture, {number}, words::PhraseListing::kBest, 2))[1] + "\n\n");
  }
  ScriptedView cancelled(fixture);
  cancelled.type("2426");
  EXPECT_EQ(cancelled.press(kEscape), Outcome::kCancelled);
  EXPECT_EQ(cancelled.view().chosen(), "");
  // Nothing to print: Enter says so and the view stays.
  ScriptedView empty(fixture);
  EXPECT_EQ(empty.press(kEnter), Outcome::kGoOn);
  EXPECT_EQ(empty.row(5), "type a number first");
  empty.press(ctrl('d'));  // digits none: 7 has no phrase
  empty.type("7");
  EXPECT_EQ(empty.press(kEnter), Outcome::kGoOn) << empty.all();
  EXPECT_EQ(empty.row(5), "no phrase to print");
}

// The keys are pressed after 2426 has been typed and answered, so each case starts with ciao
// selected.
struct SelectionCase {
  const char* name;
  std::vector<std::string> keys;
  std::string selected;
};

class LiveSelection : public testing::TestWithParam<SelectionCase> {};

TEST_P(LiveSelection, MovesAmongThePhrases) {
  const LiveFixture fixture;
  ScriptedView view(fixture);
  view.type("2426");
  view.press(GetParam().keys);
  EXPECT_EQ(view.selected(), GetParam().selected) << view.all();
}

// The six phrases stand in the order ciao, cibo, ai bo, 2 4 bo, ai 2 6, 2 4 2 6. Five Downs reach
// the last, and further ones must not be counted: after seven Downs a single Up gives ai 2 6, the
// fifth. In the final case the backspace and the 6 bring back the same number, yet the selection
// returns to the top.
const SelectionCase kSelectionCases[] = {
    {"down", {kDown}, "cibo"},
    {"down down up", {kDown, kDown, kUp}, "cibo"},
    {"ctrl n twice", {ctrl('n'), ctrl('n')}, "ai bo"},
    {"ctrl p at the top stays", {ctrl('p')}, "ciao"},
    {"up at the top stays", {kUp, kUp}, "ciao"},
    {"down past the last stops at it", std::vector<std::string>(9, kDown), "2 4 2 6"},
    {"down past the last, then up",
     {kDown, kDown, kDown, kDown, kDown, kDown, kDown, kUp},
     "ai 2 6"},
    {"a new digit selects the best again", {kDown, kDown, screen::kBackspaceKey, "6"}, "ciao"},
};
INSTANTIATE_TEST_SUITE_P(Table, LiveSelection, testing::ValuesIn(kSelectionCases),
                         testing_support::CaseName());

struct EntryCase {
  const char* name;
  std::vector<std::string> keys;
  std::string line;     // row 0
  std::string message;  // row 5 when something was not taken, else empty
};

class LiveEntry : public testing::TestWithParam<EntryCase> {};

// Joins lists of keys, so that a case can mix typed text with special keys. It has to be declared
// in this namespace and before the table, since std, the namespace of vector, has no such operator
// to be found.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_P(LiveEntry, EditsTheNumber) {
  const LiveFixture fixture;
  // The window is 100 columns wide because the longest entry needs 72, 8 for the label and 64 for
  // the digits, more than the usual 60.
  ScriptedView view(fixture, 14, 100);
  view.press(GetParam().keys);
  EXPECT_EQ(view.row(0), "Number: " + GetParam().line);
  if (!GetParam().message.empty()) {
    EXPECT_EQ(view.row(5), GetParam().message);
  } else {
    // With nothing refused, row 5 holds the line about the phrases found instead of a message.
    EXPECT_NE(view.row(5).find("phrase"), std::string::npos) << view.row(5);
  }
}

const std::string kNotTaken = "digits, letters and the separators - / . ( ) + only";
// The cursor cases start from a number and move inside it: two Lefts in 2426 leave the cursor
// between 24 and 26, so 9 gives 24926, Ctrl-U leaves 26 and Delete gives 246. With Home and End,
// 24 becomes 324 and then 3246. A refused character changes nothing in the number, and the next
// key clears its message. A key of several characters is taken whole, and the 65th digit is
// refused while the 64 before it stay.
const EntryCase kEntryCases[] = {
    {"the separators of the batch", typed("(02) 24-26/3.4+5"), "(02) 24-26/3.4+5", ""},
    {"letters of either case", typed("CiAo"), "2426", ""},
    {"an accented letter as --number spells it (code page 437 e acute)", {"\x82"}, "3", ""},
    {"backspace", typed("2437") + std::vector<std::string>{kBackspace}, "243", ""},
    {"backspace at the start", std::vector<std::string>{kBackspace} + typed("2"), "2", ""},
    {"insert before the cursor",
     typed("2426") + std::vector<std::string>{kLeft, kLeft} + typed("9"), "24926", ""},
    {"ctrl u erases before the cursor",
     typed("2426") + std::vector<std::string>{kLeft, kLeft, ctrl('u')}, "26", ""},
    {"delete at the cursor", typed("2426") + std::vector<std::string>{kLeft, kLeft, extended(83)},
     "246", ""},
    {"home and end",
     typed("24") + std::vector<std::string>{extended(71)} + typed("3") +
         std::vector<std::string>{extended(79)} + typed("6"),
     "3246", ""},
    {"a character that is no digit", typed("2#"), "2", kNotTaken},
    {"the message lasts one key", typed("2#4"), "24", ""},
    {"a paste of a whole number in one key", {"347 7682 2426"}, "347 7682 2426", ""},
    {"64 digits and no more", typed(std::string(65, '2')),
     std::string(64, '2').substr(0, 0) + std::string(64, '2'),
     "the number is full: at most 64 digits"},
};
INSTANTIATE_TEST_SUITE_P(Table, LiveEntry, testing::ValuesIn(kEntryCases),
                         testing_support::CaseName());

// With answering off the view is left between asking and being answered. Enter pressed then is
// remembered rather than applied to the phrases of 2 still on the screen, and it is onAnswer, not
// the key, that reports the choice.
TEST(LiveView, EnterDuringASearchTakesTheBestOfThatNumberNeverOfTheOneBefore) {
  const LiveFixture fixture;
  ScriptedView view(fixture);
  view.type("2");
  ASSERT_FALSE(view.phrases().empty());  // the phrases of 2 are shown
  view.answering(false);
  view.type("426");
  EXPECT_EQ(view.row(5), "searching...");
  EXPECT_EQ(view.selected(), "");  // the phrases of 2 stay, but none can be taken
  EXPECT_EQ(view.press(kEnter), Outcome::kGoOn);
  EXPECT_EQ(view.view().chosen(), "");
  // The answer comes: Enter takes effect with it.
  const std::optional<Question> question = view.view().question();
  ASSERT_TRUE(question);
  // Three digits were typed since the last answer, but the question waiting is the one for the
  // whole number.
  EXPECT_EQ(question->digits, "2426");
  EXPECT_EQ(view.view().onAnswer(fixture.phrases().answer(*question, [] { return false; })),
            Outcome::kChosen);
  EXPECT_EQ(view.view().chosen(), "2426: ciao\n");
}

TEST(LiveView, PagesFindTheNextBestOnDemandInTheBatchsOrder) {
  const LiveFixture fixture("a\nb\nc\nab\nba\n");
  ScriptedView view(fixture, 12, 60);  // five phrases a page
  view.type("2222222222");
  // Forty phrases are more than the test reaches: index 15 is the furthest it looks at.
  const std::vector<std::string> best =
      linesOf(batch(fixture, {"2222222222"}, words::PhraseListing::kBest, 40));
  // A batch line is the number, a colon, a space and the phrase; only the phrase is kept, to
  // compare with the view's rows.
  const auto phraseOf = [&](std::size_t i) { return best[i].substr(best[i].find(": ") + 2); };
  EXPECT_EQ(view.phrases().size(), 5u);
  // Each page moves the selection by five, so three pages go from index 0 to 15. The phrases of
  // later pages come through further questions, answered after each key.
  view.press({kPageDown, kPageDown, kPageDown});
  EXPECT_EQ(view.selected(), phraseOf(15));
  // The page shown ends at the selection, the phrases before it in the batch's order.
  const std::vector<std::string> shown = view.phrases();
  ASSERT_EQ(shown.size(), 5u);
  // The selection is the last of the five rows, so they hold indexes 11 to 15.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(shown[i], phraseOf(11 + i));
  // A page up goes from 15 to 10, and Up from there to 9.
  view.press({kPageUp, kUp});
  EXPECT_EQ(view.selected(), phraseOf(9));
  EXPECT_EQ(view.press(kEnter), Outcome::kChosen);
  EXPECT_EQ(view.view().chosen(), best[9] + "\n");
}

TEST(LiveView, TheCountIsExactlyTheBatchsCount) {
  const LiveFixture fixture("a\nb\nc\nab\nba\nciao\ncibo\nai\nbo\n");
  // The numbers grow to 26 digits, so that the counts compared run from 6 phrases to very large
  // ones.
  for (const std::string number :
       {"2426", "24262426", "2222222222", "22222222222222222222222222"}) {
    ScriptedView view(fixture);
    view.type(number);
    std::string shown = view.row(5).substr(0, view.row(5).find(' '));
    // The view groups the digits of the count with commas and the batch does not, so the commas
    // are removed before comparing.
    shown.erase(std::remove(shown.begin(), shown.end(), ','), shown.end());
    EXPECT_EQ(number + ": " + shown + "\n", batch(fixture, {number}, words::PhraseListing::kCount))
        << view.row(5);
  }
  ScriptedView none(fixture);
  none.press(ctrl('d'));
  none.type("7");
  EXPECT_EQ(none.row(5), "no phrase spells this number");
}

// The view starts at any, so three presses go through none and fallback and back to any. The batch
// is run under each rule in turn, and the phrases must agree in content and order.
TEST(LiveView, CtrlDCyclesTheDigitsRuleAsTheBatchAppliesIt) {
  const LiveFixture fixture;
  ScriptedView view(fixture);
  view.type("2426");
  const struct {
    const char* name;
    words::DigitRule rule;
  } rules[] = {{"none", words::DigitRule::kNone},
               {"fallback", words::DigitRule::kFallback},
               {"any", words::DigitRule::kAny}};
  for (const auto& rule : rules) {
    view.press(ctrl('d'));
    EXPECT_NE(view.row(13).find(std::string("digits ") + rule.name), std::string::npos)
        << view.row(13);
    std::string expected;
    for (const std::string& line :
         linesOf(batch(fixture, {"2426"}, words::PhraseListing::kBest, 10, rule.rule))) {
      // The first six characters are "2426: ", the number and its separator, which the view's rows
      // do not repeat.
      expected += line.substr(6) + "\n";
    }
    std::string shown;
    for (const std::string& phrase : view.phrases()) shown += phrase + "\n";
    EXPECT_EQ(shown, expected) << rule.name;
  }
}

// Two sources give four choices: both together, none, the first alone and the second alone. The
// view starts at both, so the fourth press comes round to it again. The sources favour opposite
// words, cibo in the first and ciao in the second, so the best phrase shows which one is in use.
TEST(LiveView, CtrlFCyclesTheFrequencySourcesInForceThenNoneThenEachAlone) {
  const LiveFixture fixture(kWords, {"cibo 100\nciao 1\n", "ciao 100\ncibo 1\n"});
  // The choice names come from file paths and can be long, so the window is made 200 columns wide
  // to keep the status line whole.
  ScriptedView view(fixture, 14, 200);
  view.type("2426");
  const std::string first = fixture.settings().choiceNames[2];
  const std::string second = fixture.settings().choiceNames[3];
  ASSERT_EQ(fixture.settings().choiceNames.size(), 4u);
  EXPECT_EQ(fixture.settings().choiceNames[1], "none");
  EXPECT_EQ(fixture.settings().choiceNames[0], first + "+" + second);
  const struct {
    std::string status;
    std::string best;
  } steps[] = {{"| none |", "ciao"}, {first, "cibo"}, {second, "ciao"}, {first + "+", ""}};
  for (const auto& step : steps) {
    view.press(ctrl('f'));
    EXPECT_NE(view.row(13).find(step.status), std::string::npos) << view.row(13);
    // The step with both sources gives no best phrase, so only its status is checked.
    if (!step.best.empty()) {
      EXPECT_EQ(view.phrases().front(), step.best) << step.status;
    }
  }
  // By score: each phrase's score as --scores prints it, and a bar.
  const std::string best = view.rows()[LiveView::kFirstPhraseRow];
  EXPECT_NE(best.find("-"), std::string::npos) << best;
  EXPECT_NE(best.find("\u2588"), std::string::npos) << best;
}

TEST(LiveView, TheDigitsStandingForThemselvesAreMarked) {
  const LiveFixture fixture;
  ScriptedView view(fixture);
  view.type("2426");
  const screen::CellGrid grid = view.grid();
  // The fifth phrase is ai 2 6. Two columns go to the marker, so a and i are at 2 and 3, and the
  // digits 2 and 6 at 5 and 7, with spaces between.
  const int row = LiveView::kFirstPhraseRow + 4;
  ASSERT_TRUE(grid.rowText(row).starts_with("  ai 2 6")) << grid.rowText(row);
  const auto toneAt = [&](int column) { return grid.cell(row, column).tone; };
  EXPECT_EQ(toneAt(2), screen::Tone::kPlain);   // a
  EXPECT_EQ(toneAt(3), screen::Tone::kPlain);   // i
  EXPECT_EQ(toneAt(5), screen::Tone::kAccent);  // 2
  EXPECT_EQ(toneAt(7), screen::Tone::kAccent);  // 6
  // The selected row is marked whole.
  EXPECT_EQ(grid.cell(LiveView::kFirstPhraseRow, 30).tone, screen::Tone::kSelected);
}

TEST(LiveView, WordsInUtf8OrFoldedToAsciiAndLongPhrasesCut) {
  const LiveFixture fixture(
      "\xc3\xa8\n"
      "perch\xc3\xa9\n");
  ScriptedView view(fixture, 10, 40);
  view.type("3");
  EXPECT_EQ(view.phrases().front(), "\xc3\xa8");
  // The same view is drawn on a second grid made for ASCII, so the folding happens in the drawing
  // and the word itself stays as it is in the list.
  screen::CellGrid ascii(10, 40, true);
  view.view().draw(ascii);
  EXPECT_TRUE(ascii.rowText(LiveView::kFirstPhraseRow).starts_with("> e ")) << ascii.rowText(6);
  // A phrase too long for the window is cut with a mark, its score still shown.
  view.press(kBackspace);
  // Ten 3s spell ten one-letter words and 737243 spells the other word, which makes 11 words. With
  // the spaces that is 26 columns, too many beside the score in a window of 40.
  view.type(std::string(10, '3') + "737243");
  const std::string row = view.rows()[LiveView::kFirstPhraseRow];
  EXPECT_NE(row.find("~ 11 words \u2588"), std::string::npos) << row;
}

// The sizes tried include one row too few and one column too few, since either alone must bring up
// the request. The number and the selection outlast it: back at a usable size, Enter still takes
// ciao.
TEST(LiveView, AWindowBelow40By10AsksToBeEnlargedAndAResizeLaysItOutAgain) {
  const LiveFixture fixture;
  ScriptedView view(fixture, 10, 40);
  view.type("2426");
  EXPECT_EQ(view.row(0), "Number: 2426");
  EXPECT_EQ(view.phrases().size(), 3u);  // rows 6 to 8
  for (const auto& [rows, columns] : {std::pair{9, 40}, std::pair{10, 39}, std::pair{3, 20}}) {
    view.resize(rows, columns);
    EXPECT_EQ(view.row(0), "Please enlarge the") << rows << "x" << columns;
  }
  view.resize(20, 80);
  // On 20 rows the phrases have rows 6 to 18, more than the six need.
  EXPECT_EQ(view.phrases().size(), 6u);  // all of them, on the larger window
  view.press(kEnter);
  EXPECT_EQ(view.view().chosen(), "2426: ciao\n");
}

// The characters arrive as separate keys with no answer between them, and only one question is
// left for all of them. It carries the digits alone, without the brackets and the space.
TEST(LiveView, APasteIsOneQuestionForTheWholeNumber) {
  const LiveFixture fixture;
  ScriptedView view(fixture);
  view.answering(false);
  view.type("(24) 26");
  const std::optional<Question> question = view.view().question();
  ASSERT_TRUE(question);
  EXPECT_EQ(question->digits, "2426");
  EXPECT_FALSE(view.view().question());  // asked once
}

// The question for the given number is answered while the view is being set up, so ciao is
// selected before any key. The space in the number stays as given.
TEST(LiveView, ANumberGivenIsTypedAlreadyWhenTheViewOpens) {
  const LiveFixture fixture;
  ScriptedView view(fixture, 14, 60, "24 26");
  EXPECT_EQ(view.row(0), "Number: 24 26");
  EXPECT_EQ(view.selected(), "ciao");
}

// inForce holds the sources used together at the start, given those named one by one; the two may
// differ.
struct ChoicesCase {
  const char* name;
  std::vector<std::string> inForce;
  std::vector<std::string> given;
  std::vector<std::string> names;
};

class FrequencyChoices : public testing::TestWithParam<ChoicesCase> {};

TEST_P(FrequencyChoices, InForceThenNoneThenEachGivenAlone) {
  std::vector<std::string> names;
  for (const FrequencyChoice& choice : frequencyChoices(GetParam().inForce, GetParam().given)) {
    names.push_back(choice.name);
  }
  EXPECT_EQ(names, GetParam().names);
}

// The sources in force are joined with + into the first name, and none follows. A given source is
// not listed again when it is the only one in force, and a given none adds no second none. Only
// the last case has names after none, since each of its two sources alone differs from both
// together.
const ChoicesCase kChoicesCases[] = {
    {"the default", {"it_IT"}, {}, {"it_IT", "none"}},
    {"none in force", {}, {"none"}, {"none"}},
    {"one given", {"en_US"}, {"en_US"}, {"en_US", "none"}},
    {"two given",
     {"it_IT", "./mine"},
     {"it_IT", "./mine"},
     {"it_IT+./mine", "none", "it_IT", "./mine"}},
};
INSTANTIATE_TEST_SUITE_P(Table, FrequencyChoices, testing::ValuesIn(kChoicesCases),
                         testing_support::CaseName());

}  // namespace
}  // namespace digilex::live
