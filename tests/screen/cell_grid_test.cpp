/*
 * Checks how the grid clips, folds and measures text by writing to it and reading rows and cells
 * back. A table drives put() from column 2 of the second row, with the first row watched for stray
 * writes. A separate test covers paint(), rows outside the grid and width().
 */
#include "screen/cell_grid.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_names.h"

namespace digilex::screen {
namespace {

struct PutCase {
  const char* name;
  std::string text;
  bool ascii;
  // Exclusive: from column 2, an end of 5 leaves columns 2 to 4, hence "012".
  int end;  // -1: the row's end
  std::string row;
  int after;  // the column put() gives
};

class CellGridPut : public testing::TestWithParam<PutCase> {};

TEST_P(CellGridPut, ShowsTheTextAsTheTerminalCan) {
  const PutCase& c = GetParam();
  CellGrid grid(2, 10, c.ascii);
  EXPECT_EQ(grid.put(1, 2, c.text, Tone::kPlain, c.end), c.after);
  // Columns 0 and 1 stay blank before the text; trailing blanks are not given.
  EXPECT_EQ(grid.rowText(1), "  " + c.row);
  EXPECT_EQ(grid.rowText(0), "");
}

// Eight cells are free from column 2: "1234567" leaves one, too few for a wide character, so put()
// gives 9.
const PutCase kPutCases[] = {
    {"ascii", "ciao", false, -1, "ciao", 6},
    {"utf8 kept", "perch\xc3\xa9", false, -1, "perch\xc3\xa9", 8},
    {"folded without utf8", "Perch\xc3\xa9 \xc3\x88", true, -1, "Perche E", 10},
    {"a letter without an ascii fold", "\xc3\x9f", true, -1, "?", 3},
    {"cut at the row's end", "0123456789", false, -1, "01234567", 10},
    {"cut at the end given", "0123456789", false, 5, "012", 5},
    {"a control character", "a\x1b[2Jb", false, -1, "a?[2Jb", 8},
    {"bytes that are not utf8", "a\xff\xc3z", false, -1, "a??z", 6},
    {"a wide character takes two cells", "\xe4\xbd\xa0x", false, -1, "\xe4\xbd\xa0x", 5},
    {"a wide character that does not fit", "1234567\xe4\xbd\xa0", false, -1, "1234567", 9},
    {"a wide character without utf8", "\xe4\xbd\xa0x", true, -1, "?x", 4},
    {"a combining mark joins no cell", "e\xcc\x81x", false, -1, "ex", 4},
};
INSTANTIATE_TEST_SUITE_P(Table, CellGridPut, testing::ValuesIn(kPutCases),
                         testing_support::CaseName());

TEST(CellGrid, PaintKeepsTheCharactersAndOutsideRowsAreLeftAlone) {
  CellGrid grid(3, 10);
  grid.put(1, 0, "abc", Tone::kPlain);
  grid.paint(1, 1, 20, Tone::kSelected);
  EXPECT_EQ(grid.cell(1, 0).tone, Tone::kPlain);
  EXPECT_EQ(grid.cell(1, 1).tone, Tone::kSelected);
  EXPECT_EQ(grid.cell(1, 9).tone, Tone::kSelected);
  EXPECT_EQ(grid.rowText(1), "abc");
  EXPECT_EQ(grid.put(5, 0, "x", Tone::kPlain), 0);
  EXPECT_EQ(grid.put(-1, 0, "x", Tone::kPlain), 0);
  grid.paint(7, 0, 3, Tone::kStatus);
  // Cells, not bytes: 6 for the word, 1 for the space, 2 for the wide character.
  EXPECT_EQ(grid.width("perch\xc3\xa9 \xe4\xbd\xa0"), 9);
}

}  // namespace
}  // namespace digilex::screen
