#include "screen/title_screen.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace digilex::screen {

namespace {

constexpr int kGraphicsMode = 12;
constexpr int kTitleRows = 43;
constexpr int kTitleTop = 10;  // the screen row of the first text
constexpr int kLightRed = 12;
constexpr int kRed = 4;  // every "/", the web address's too
constexpr int kTitleSeconds = 3;

// clang-format off
// The logo: DIGI in tall slanted letters, its strokes of slashes leaning one column every two
// rows, and the web address centred under it. Each text is 31 characters, blanks included.
constexpr std::array<std::string_view, 16> kTitleArt = {
  "       /////    //   /////   //",
  "       //////   //  ///////  //",
  "      //   //  //  //       // ",
  "      //   //  //  //       // ",
  "     //   //  //  //       //  ",
  "     //   //  //  //       //  ",
  "    //   //  //  //       //   ",
  "    //   //  //  // ////  //   ",
  "   //   //  //  //   //  //    ",
  "   //   //  //  //   //  //    ",
  "  //   //  //  //   //  //     ",
  "  //   //  //  //   //  //     ",
  " //   //  //  //   //  //      ",
  " //////   //  ///////  //      ",
  "/////    //   /////   //       ",
  "      www.digilex.example      ",
};
// clang-format on

static_assert(
    [] {
      for (std::string_view text : kTitleArt) {
        if (text.size() != 31) return false;
      }
      return true;
    }(),
    "every title text is 31 characters");

}  // namespace

void showTitle(Console& console) {
  console.setVideoMode(kGraphicsMode, 0);
  console.setScreenSize(TextScreen::kColumns, kTitleRows);
  console.setRowsInUse({kTitleTop, kTitleTop + static_cast<int>(kTitleArt.size()) - 1});
  console.clearScreen();
  for (std::size_t i = 0; i < kTitleArt.size(); ++i) {
    const std::string_view text = kTitleArt[i];
    const int row = kTitleTop + static_cast<int>(i);
    const int left = (TextScreen::kColumns - static_cast<int>(text.size())) / 2;
    for (std::size_t j = 0; j < text.size(); ++j) {
      console.setColours(kLightRed);
      if (text[j] == '/') console.setColours(kRed);
      console.moveCursor(row, left + static_cast<int>(j));
      console.printLine(text.substr(j, 1));
    }
  }
  console.pauseOrKey(kTitleSeconds);
}

}  // namespace digilex::screen
