#include "screen/header_banner.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "text/code_page_437.h"

namespace digilex::screen {

namespace {

constexpr int kBannerColour = 15;  // bright white
constexpr int kKeyColour = 10;     // light green: the command keys of the menu
constexpr int kMenuColour = 2;     // green: the rest of the menu line

// clang-format off
// The banner as it shows on the screen. "DIGIL" in outlined capitals whose outlines touch and
// join, the foot of the L running on under "EX" in solid blocks with their dark shadow. Row 1 is
// 40 characters; the others are 71, trailing blanks included, and are printed whole.
constexpr std::array<std::u8string_view, 11> kBannerArt = {
  u8"        ┌──────┬─────────┬──────┬──────┐",
  u8"┌─────┐ │      │         │      │      │   ██████████▓  ████▓     ████▓",
  u8"│     └─┤      │  ┌──────┤      │      │   ████▓          ████▓  ████▓ ",
  u8"│  ┌─┐  ├─┐  ┌─┤  │      └─┐  ┌─┴─┐  ┌─┘   ████████▓        ██████▓    ",
  u8"│  │ │  │ │  │ │  │        │  │   │  │     ████▓            ██████▓    ",
  u8"│  │ │  │ │  │ │  │ ┌────┐ │  │   │  │     ████▓          ████▓  ████▓ ",
  u8"│  │ │  │ │  │ │  │ │    │ │  │   │  │     ██████████▓  ████▓     ████▓",
  u8"│  │ │  ├─┘  └─┤  │ └─┐  ├─┘  └─┬─┘  └────────────┐                    ",
  u8"│  └─┘  │      │  └───┘  │      │                 │       2001 v 2.0   ",
  u8"│     ┌─┤      │         │      │    ┌────────────┘        FREEWARE    ",
  u8"└─────┘ └──────┴─────────┴──────┴────┘ www.digilex.example             ",
};
// clang-format on

struct MenuPiece {
  std::string_view text;
  int foreground;
};

// The menu line: the five commands, each with its key highlighted.
constexpr std::array<MenuPiece, 10> kMenu = {{
    {"ESC", kKeyColour},
    {"i   ", kMenuColour},
    {"C", kKeyColour},
    {"erca parola  ", kMenuColour},
    {"N", kKeyColour},
    {"umero da parola   ", kMenuColour},
    {"M", kKeyColour},
    {"odifica numero   ", kMenuColour},
    {"A", kKeyColour},
    {"uto ricerca", kMenuColour},
}};

// The glyphs the banner is drawn with, besides plain ASCII.
constexpr std::u32string_view kBannerGlyphs = U"─│┌┐└┘├┤┬┴█▓";

// One banner row in code page 437.
struct BannerRow {
  std::array<char, 80> bytes{};
  std::size_t size = 0;

  std::string_view text() const { return {bytes.data(), size}; }
};

// Converted at compile time: a glyph outside the banner's set stops the build.
constexpr BannerRow toBannerRow(std::u8string_view utf8) {
  BannerRow row;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::optional<char32_t> glyph = text::nextUtf8(utf8, at);
    const bool ascii = glyph && *glyph >= U' ' && *glyph <= U'~';
    if (!glyph || (!ascii && kBannerGlyphs.find(*glyph) == std::u32string_view::npos)) {
      throw std::invalid_argument("the banner uses a glyph outside its set");
    }
    row.bytes.at(row.size++) = static_cast<char>(*text::codeOf(*glyph));
  }
  return row;
}

constexpr auto kBanner = [] {
  std::array<BannerRow, kBannerArt.size()> rows{};
  for (std::size_t i = 0; i < kBannerArt.size(); ++i) rows[i] = toBannerRow(kBannerArt[i]);
  return rows;
}();

static_assert(kBanner[0].size == 40, "the banner's first row is 40 characters");
static_assert(
    [] {
      for (std::size_t i = 1; i < kBanner.size(); ++i) {
        if (kBanner[i].size != 71) return false;
      }
      return true;
    }(),
    "the banner's rows below the first are 71 characters");

}  // namespace

void drawBanner(Console& console) {
  console.setColours(kBannerColour);
  for (const BannerRow& row : kBanner) console.printLine(row.text());
  for (std::size_t i = 0; i < kMenu.size(); ++i) {
    console.setColours(kMenu[i].foreground);
    if (i + 1 < kMenu.size()) {
      console.printInline(kMenu[i].text);
    } else {
      console.printLine(kMenu[i].text);
    }
  }
}

}  // namespace digilex::screen
