#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/scenario.h"

namespace digilex {
namespace {

using screen::Cell;
using namespace testing_support;

// Rows are searched for this text, so the blanks before the number and the dots after it matter:
// counter(2) matches neither word 12 nor word 20.
std::string counter(long long n) {
  return "Verifica automatica parola n.  " + std::to_string(n) + " ...     ";
}

TEST(WordsFileSearch, StopsAtAFoundWordAndCountsTheOthers) {
  Scenario run;
  run.writeWordsFile("CIAO\r\nMAMMA\r\nPAPA\r\n");
  run.startWithNumber("2426");
  run.keys().key(kUp).key("a");
  run.run();
  EXPECT_EQ(run.text(23, 1, 40), "    La parola \"CIAO\" e' stata trovata!!!");
  EXPECT_EQ(run.cell(18, 26), (Cell{'C', 10, 10}));  // highlighted in the rotated column
  run.recordStatusRow();
  run.keys().key(" ");
  run.run();
  EXPECT_TRUE(run.statusRowShowed("    " + counter(2)));  // MAMMA is longer than the number
  EXPECT_TRUE(run.statusRowShowed("    " + counter(3)));
  EXPECT_FALSE(run.statusRowShowed(counter(4)));
  EXPECT_EQ(run.text(23, 1, 80), std::string(80, ' '));
  EXPECT_EQ(run.cell(23, 1).bg, 10);
  EXPECT_EQ(run.screen().foreground(), 10);
  EXPECT_EQ(run.screen().background(), 0);
  EXPECT_EQ(run.letterColumn(1), "BCA ");      // rotations and selection survive "A"
  EXPECT_EQ(run.state().autoSearchActive, 0);  // the wait point sets it back
}

struct FileCase {
  const char* name;
  std::string bytes;
  const char* number;
  std::vector<std::string> found;  // the words that stop the search, in order
  // A found word shows its report in place of its counter, so a file whose words are all found has
  // 0 here.
  long long counted;               // the highest counter shown
};

// A word may be shorter than the number: AM fits 2626, by A on key 2 and M on key 6. The literals
// with code 26 are split because A to F are hex digits, and the letters after \x1a would be read
// as part of the escape.
const FileCase kFiles[] = {
    {"lower case never fits", "ciao\r\nmamma\r\n", "2426", {}, 2},
    {"commas separate words", "AM,MA\r\n", "26", {"AM"}, 2},
    {"a blank inside is part of the word", "CIAO MAMMA\r\nAM\r\n", "2626", {"AM"}, 1},
    {"blanks around a word are trimmed", "   CIAO  \r\n", "2426", {"CIAO"}, 0},
    {"a quoted word keeps its blanks", "\" CIAO \"\r\n", "242626", {}, 1},
    {"lines ending in LF alone run together", "CIAO\nAMAMA\n", "2426", {}, 1},
    {"an empty line is the empty word, found", "AD\r\n\r\nXX\r\n", "23", {"AD", ""}, 3},
    {"no line end after the last word", "AD\r\nBE", "23", {"AD", "BE"}, 0},
    {"code 26 ends the data",
     "AD\r\n\x1a"
     "BE\r\n",
     "23",
     {"AD"},
     0},
    {"an empty file just ends", "", "23", {}, 0},
    {"a file that begins with code 26 just ends",
     "\x1a"
     "AD\r\n",
     "23",
     {},
     0},
    {"blanks after the last word and no line end", "XX\r\n   ", "23", {}, 1},
    {"with an empty number nothing fits, the empty word included", "\r\nAD\r\n", "", {}, 2},
    {"a word longer than any number", "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n", "222222222222222", {}, 1},
};

class WordsFiles : public testing::TestWithParam<FileCase> {};

TEST_P(WordsFiles, AreSearchedItemByItem) {
  const FileCase& c = GetParam();
  Scenario run;
  run.writeWordsFile(c.bytes);
  run.startWithNumber(c.number);
  run.keys().key("A");
  // Each report holds the search until a key, so the script needs one key for each word expected.
  for (std::size_t i = 0; i < c.found.size(); ++i) run.keys().key("x");
  run.keys().key(kRight);  // back at the wait point, the search done
  run.recordStatusRow();
  run.run();
  std::vector<std::string> found;
  // The text before the word takes 15 characters. For AM the closing quote is at index 17, which
  // gives two characters; for the empty word it is at 15, which gives none.
  for (const std::string& row : run.statusRows()) {
    const auto end = row.find("\" e' stata trovata!!!");
    if (row.rfind("    La parola \"", 0) == 0 && end != std::string::npos)
      found.push_back(row.substr(15, end - 15));
  }
  EXPECT_EQ(found, c.found) << c.name;
  // With 0 there is no counter to look for, and the check below demands that not even counter(1)
  // appeared.
  if (c.counted > 0) {
    EXPECT_TRUE(run.statusRowShowed(counter(c.counted))) << c.name;
  }
  EXPECT_FALSE(run.statusRowShowed(counter(c.counted + 1))) << c.name;
  EXPECT_TRUE(run.keys().scriptDone()) << c.name;
  EXPECT_FALSE(run.status().has_value()) << c.name;
  EXPECT_EQ(run.text(23, 1, 80), std::string(80, ' ')) << c.name;
}

INSTANTIATE_TEST_SUITE_P(WordsFileSearch, WordsFiles, testing::ValuesIn(kFiles),
                         testing_support::CaseName());

// Every different row 23 that a frame showed, with no frame asked for: the frames come only from
// the program itself, or from a frame clock. `onNewRow`, when given, sees each new row as it is
// shown, on the program's thread.
class ShownStatusRows {
 public:
  explicit ShownStatusRows(Scenario& run,
                           std::function<void(const std::string&)> onNewRow = nullptr) {
    run.keys().onPresent = [this, onNewRow](const screen::TextScreen& screen) {
      const std::string row = screen.rows() >= 23 ? screen.rowText(23) : std::string();
      if (!rows_.empty() && rows_.back() == row) return;
      rows_.push_back(row);
      if (onNewRow) onNewRow(row);
    };
  }
  bool showed(const std::string& text) const {
    for (const std::string& row : rows_) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }
  const std::vector<std::string>& rows() const { return rows_; }

 private:
  std::vector<std::string> rows_;
};

// Neither word stops the search: P is not on key 2, and MAMMA has five letters for four digits.
// The last counter has to reach the screen before the row is blanked, without a frame clock to
// help.
TEST(WordsFileSearch, ASearchShorterThanAFrameStillShowsItsLastCounter) {
  Scenario run;
  run.writeWordsFile("PAPA\r\nMAMMA\r\n");
  run.startWithNumber("2426");
  const ShownStatusRows shown(run);
  run.keys().key("A").key(kRight);
  run.run();
  EXPECT_TRUE(shown.showed(counter(2))) << testing::PrintToString(shown.rows());
  EXPECT_EQ(run.text(23, 1, 80), std::string(80, ' '));
}

TEST(WordsFileSearch, FramesDuringALongItemShowTheCounterOfTheLastWordChecked) {
  // The third item runs on through a hole of code 0 bytes (dropped, so still one item) that
  // takes far longer to read than a frame takes to come, however busy the machine. The first
  // frame that shows the counter of MAMMA cuts the file back to the item's letters, so the item
  // lasts until a frame has come during it, and no longer.
  const std::string start = "PAPA\r\nMAMMA\r\nABCDEFGHI";
  constexpr std::uintmax_t kHole = std::uintmax_t{2} << 30;
  Scenario run;
  run.writeWordsFile(start);
  const std::filesystem::path file = run.home() / "digilex" / "parole.txt";
  std::filesystem::resize_file(file, start.size() + kHole);  // a hole: no room taken on disk
  run.startWithNumber("2426");
  const ShownStatusRows shown(run, [&](const std::string& row) {
    if (row.find(counter(2)) != std::string::npos) std::filesystem::resize_file(file, start.size());
  });
  run.keys().key("A").key(kRight);
  run.console().runFrameClock(std::chrono::milliseconds(1));
  run.run();
  EXPECT_TRUE(shown.showed(counter(2))) << testing::PrintToString(shown.rows());
  EXPECT_TRUE(shown.showed(counter(3))) << testing::PrintToString(shown.rows());
  EXPECT_FALSE(shown.showed(counter(4)));
  EXPECT_EQ(run.text(23, 1, 80), std::string(80, ' '));
}

TEST(WordsFileSearch, FolderAndFileNamesMatchWithoutRegardToCase) {
  Scenario run;
  run.writeWordsFile("CIAO\r\n", "DIGILEX", "PAROLE.TXT");
  run.startWithNumber("2426");
  run.keys().key("A");
  run.run();
  EXPECT_EQ(run.text(23, 5, 36), "La parola \"CIAO\" e' stata trovata!!!");
}

TEST(WordsFileSearch, MissingFileIsReportedAndTheProgramGoesOn) {
  Scenario run;
  std::filesystem::create_directories(run.home() / "digilex");
  run.startWithNumber("2426");
  run.keys().key(kRight).key("A");
  run.run();
  const std::string message = "File not found: " + (run.home() / "digilex" / "parole.txt").string();
  const std::string shown = run.text(23, 5, 76);
  // The length of the home path depends on the machine. From column 5 the row has room for 76
  // characters; a longer message keeps its first 16, then three dots, which leaves 57 for the end
  // of the path.
  if (message.size() <= 76) {
    EXPECT_EQ(shown.substr(0, message.size()), message);
  } else {
    EXPECT_EQ(shown.substr(0, 19), "File not found: ...");
    EXPECT_EQ(shown.substr(76 - 11), "/parole.txt");
  }
  EXPECT_EQ(run.cell(23, 5), (Cell{'F', 10, 10}));
  run.keys().key("x").key(kRight);
  run.run();
  EXPECT_FALSE(run.status().has_value());
  EXPECT_EQ(run.text(23, 1, 80), std::string(80, ' '));
  EXPECT_EQ(run.state().cursorColumn, 3);  // the selection was kept
}

TEST(WordsFileSearch, MissingFolderIsPathNotFound) {
  Scenario run;
  run.startWithNumber("2426");
  run.keys().key("A");
  run.run();
  EXPECT_EQ(run.text(23, 5, 16), "Path not found: ");
}

TEST(WordsFileSearch, LongPathIsShortenedFromTheLeft) {
  // The two folder names and their slash make 81 characters, more than the 76 columns, so the
  // message is cut wherever the home lies.
  Scenario run(std::string(40, 'd') + "/" + std::string(40, 'e'));
  std::filesystem::create_directories(run.home() / "digilex");
  run.startWithNumber("2");
  run.keys().key("A");
  run.run();
  const std::string row = run.text(23, 1, 80);
  EXPECT_EQ(row.substr(4, 19), "File not found: ...");
  EXPECT_EQ(row.substr(80 - 11), "/parole.txt");
}

}  // namespace
}  // namespace digilex
