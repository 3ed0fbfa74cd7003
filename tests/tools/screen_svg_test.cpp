#include "screen_svg.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "screen/text_screen.h"
#include "text/code_page_437.h"

namespace digilex::tools {
namespace {

// A cell as the picture shows it: its glyph in UTF-8 and its two colours.
struct ShownCell {
  std::string glyph = " ";
  // Stays empty for a cell that no text covers, so equality with a default cell also proves that
  // nothing was written there.
  std::string foreground;
  std::string background = "#000000";
  friend bool operator==(const ShownCell&, const ShownCell&) = default;
};
// Lets a failed EXPECT_EQ print the cells in readable form.
std::ostream& operator<<(std::ostream& out, const ShownCell& cell) {
  return out << "'" << cell.glyph << "' " << cell.foreground << " on " << cell.background;
}

// Reads the cells back from the picture: each rectangle paints the backgrounds of the cells it
// covers, each text puts its glyphs at the cells of its x positions.
class Picture {
 public:
  explicit Picture(const std::string& svg) {
    const std::regex rect(
        R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)" fill="(#[0-9a-f]{6})"/>)re");
    for (std::sregex_iterator it(svg.begin(), svg.end(), rect), end; it != end; ++it) {
      // A cell is 9 pixels wide and 16 high. A rectangle with x 9 and width 18 starts at left 1
      // and covers columns 2 and 3, as the map counts from 1.
      const int left = std::stoi((*it)[1]) / 9, top = std::stoi((*it)[2]) / 16;
      for (int row = top; row < top + std::stoi((*it)[4]) / 16; ++row) {
        for (int column = left; column < left + std::stoi((*it)[3]) / 9; ++column)
          cells_[{row + 1, column + 1}].background = (*it)[5];
      }
    }
    const std::regex text(
        R"re(<text x="([\d ]+)" y="(\d+)" fill="(#[0-9a-f]{6})">([^<]*)</text>)re");
    for (std::sregex_iterator it(svg.begin(), svg.end(), text), end; it != end; ++it) {
      // A text's y is its baseline, 12 pixels below the top of the row: y 12 is row 1 and y 396 is
      // row 25.
      const int row = (std::stoi((*it)[2]) - 12) / 16 + 1;
      std::string glyphs = std::regex_replace(std::string((*it)[4]), std::regex("&lt;"), "<");
      glyphs = std::regex_replace(glyphs, std::regex("&gt;"), ">");
      // The ampersand must come last: done first, it would turn &amp;lt; into &lt; and then
      // wrongly into <.
      glyphs = std::regex_replace(glyphs, std::regex("&amp;"), "&");
      std::istringstream positions((*it)[1]);
      std::size_t at = 0;
      for (int x = 0; positions >> x;) {
        const std::size_t start = at;
        // Moves at past one whole character, so a glyph of several bytes still takes a single x
        // position.
        text::nextUtf8(std::string_view(glyphs), at);
        ShownCell& cell = cells_[{row, x / 9 + 1}];
        cell.glyph = glyphs.substr(start, at - start);
        cell.foreground = (*it)[3];
      }
      // Glyphs left over after the last x position would leave at short of the end.
      EXPECT_EQ(at, glyphs.size()) << "one x position for each glyph: " << (*it)[0];
    }
  }
  ShownCell at(int row, int column) const {
    // Looks up without operator[], which would add cells and could not be used in a const method.
    const auto found = cells_.find({row, column});
    return found == cells_.end() ? ShownCell{} : found->second;
  }
  std::string text(int row, int column, int length) const {
    std::string out;
    for (int k = 0; k < length; ++k) out += at(row, column + k).glyph;
    return out;
  }

 private:
  std::map<std::pair<int, int>, ShownCell> cells_;
};

TEST(ScreenSvg, CellsInThePcPaletteWithCodePage437Glyphs) {
  screen::TextScreen screen;
  screen.moveCursor(1, 1);
  screen.setColours(14, 1);
  screen.printInline("A&<");
  screen.moveCursor(2, 79);
  screen.setColours(15, 12);  // a bright background shows as its dark colour
  // Two characters from column 79 fill the row up to its last column, 80.
  screen.printInline("\xC4\xDB");
  screen.moveCursor(25, 40);
  screen.setColours(16 + 10, 0);  // blinking light green
  // Code 24 must show as the up arrow of the code page, not act as a control code.
  screen.printInline("\x18");
  const Picture picture(screenToSvg(screen));
  EXPECT_EQ(picture.at(1, 1), (ShownCell{"A", "#ffff55", "#0000aa"}));
  EXPECT_EQ(picture.at(1, 2), (ShownCell{"&", "#ffff55", "#0000aa"}));
  EXPECT_EQ(picture.at(1, 3), (ShownCell{"<", "#ffff55", "#0000aa"}));
  EXPECT_EQ(picture.at(1, 4), ShownCell{});
  EXPECT_EQ(picture.at(2, 79), (ShownCell{"─", "#ffffff", "#aa0000"}));
  EXPECT_EQ(picture.at(2, 80), (ShownCell{"█", "#ffffff", "#aa0000"}));
  EXPECT_EQ(picture.at(25, 40), (ShownCell{"↑", "#55ff55", "#000000"}));
  EXPECT_EQ(picture.at(25, 41), ShownCell{});
}

TEST(ScreenSvg, PictureIsTheWholeScreen) {
  const std::string svg = screenToSvg(screen::TextScreen());
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"720\" height=\"400\"", 0),
            0u);
  EXPECT_EQ(svg.find("<text"), std::string::npos);  // a blank screen has no glyphs
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

// What `command` writes on its standard output, which it ends with status 0.
std::string outputOf(const char* command) {
  std::string output;
  if (FILE* pipe = ::popen(command, "r")) {
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
      output.append(buffer.data(), n);
    EXPECT_EQ(::pclose(pipe), 0) << command;
  }
  return output;
}

// A picture is written to its file whole; one that cannot be written is said, as the tool.
TEST(ScreenSvg, IsWrittenToTheFileNamedOrSaysWhyNot) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "svg-XXXXXX";
  std::string made = folder.string();
  ASSERT_NE(::mkdtemp(made.data()), nullptr);
  const std::filesystem::path file = std::filesystem::path(made) / "picture.svg";
  const std::string svg = screenToSvg(screen::TextScreen());
  EXPECT_EQ(writeSvg(svg, file.c_str(), "a_tool"), 0);
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), svg);
  const std::string missing = (std::filesystem::path(made) / "no-folder" / "picture.svg").string();
  testing::internal::CaptureStderr();
  EXPECT_EQ(writeSvg(svg, missing.c_str(), "a_tool"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "a_tool: cannot write " + missing + "\n");
  std::filesystem::remove_all(made);
}

// The README's picture: the program itself, with CIAO found along 55524260.
TEST(ReadmePicture, ShowsAFoundWordHighlighted) {
  const Picture picture(outputOf(README_PICTURE));
  EXPECT_EQ(picture.text(16, 26, 8), "55524260");
  EXPECT_EQ(picture.at(16, 26).foreground, "#ffff55");  // the digits in yellow
  EXPECT_EQ(picture.at(17, 26), (ShownCell{"J", "#ffffff", "#000000"}));
  // C, I, A and O in the status colours, light green on green
  for (const auto& [row, column, letter] : {std::tuple{19, 29, "C"}, std::tuple{19, 30, "I"},
                                            std::tuple{17, 31, "A"}, std::tuple{19, 32, "O"}}) {
    EXPECT_EQ(picture.at(row, column), (ShownCell{letter, "#55ff55", "#00aa00"})) << letter;
  }
  EXPECT_EQ(picture.text(23, 5, 36), "La parola \"CIAO\" e' stata trovata!!!");
  EXPECT_EQ(picture.at(23, 5).background, "#00aa00");
  EXPECT_EQ(picture.at(23, 80).background, "#00aa00");
  EXPECT_EQ(picture.at(1, 9).glyph, "┌");  // the banner
}

TEST(ScreenSvg, AGridInTheColoursOfItsTones) {
  screen::CellGrid grid(3, 10);
  grid.put(0, 0, "a<\xc3\xa8", screen::Tone::kAccent);
  grid.put(2, 0, "st", screen::Tone::kStatus);
  const Picture picture(gridToSvg(grid));
  EXPECT_EQ(picture.at(1, 1), (ShownCell{"a", "#ffff55", "#000000"}));
  EXPECT_EQ(picture.at(1, 2), (ShownCell{"<", "#ffff55", "#000000"}));
  EXPECT_EQ(picture.at(1, 3), (ShownCell{"\xc3\xa8", "#ffff55", "#000000"}));
  EXPECT_EQ(picture.at(3, 1), (ShownCell{"s", "#000000", "#aaaaaa"}));
  EXPECT_EQ(picture.at(3, 10).background, "#000000");  // only the cells put are in reverse
}

// The README's picture of the live view: the view itself over the Italian list, when it is there.
TEST(ReadmePicture, ShowsTheLiveViewOfATypedNumber) {
  if (!std::filesystem::exists("/usr/share/dict/italian")) GTEST_SKIP() << "no Italian list";
  const Picture picture(outputOf(LIVE_PICTURE));
  EXPECT_EQ(picture.text(1, 1, 21), "Number: 347 7682 2426");
  EXPECT_EQ(picture.text(2, 9, 3), "dgp");  // the letters of 3, 4 and 7 under them
  EXPECT_EQ(picture.text(8, 1, 2), "> ");   // the second phrase selected
  EXPECT_EQ(picture.at(8, 1).background, "#aaaaaa");
  EXPECT_EQ(picture.at(20, 2).background, "#aaaaaa");  // the status line
  EXPECT_EQ(picture.text(20, 2, 7), "italian");
}

}  // namespace
}  // namespace digilex::tools
