#include "screen/header_banner.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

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

// The code page 437 byte of a glyph the banner may use. Anything else stops the build, since
// the banner is converted at compile time.
// clang-format off
constexpr char bannerByte(char32_t glyph) {
  switch (glyph) {
    case U'│': return static_cast<char>(179);
    case U'┤': return static_cast<char>(180);
    case U'┐': return static_cast<char>(191);
    case U'└': return static_cast<char>(192);
    case U'┴': return static_cast<char>(193);
    case U'┬': return static_cast<char>(194);
    case U'├': return static_cast<char>(195);
    case U'─': return static_cast<char>(196);
    case U'┘': return static_cast<char>(217);
    case U'┌': return static_cast<char>(218);
    case U'▓': return static_cast<char>(178);
    case U'█': return static_cast<char>(219);
    default: break;
  }
  // clang-format on
  if (glyph >= U' ' && glyph <= U'~') return static_cast<char>(glyph);
  throw std::invalid_argument("the banner uses a glyph it has no code for");
}

// One banner row in code page 437.
struct BannerRow {
  std::array<char, 80> bytes{};
  std::size_t size = 0;

  std::string_view text() const { return {bytes.data(), size}; }
};

constexpr BannerRow toBannerRow(std::u8string_view utf8) {
  BannerRow row;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    char32_t glyph = 0;
    std::size_t length = 0;
    if (lead < 0x80) {
      glyph = lead;
      length = 1;
    } else if ((lead & 0xE0) == 0xC0) {
      glyph = lead & 0x1Fu;
      length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      glyph = lead & 0x0Fu;
      length = 3;
    } else {
      throw std::invalid_argument("the banner is not UTF-8 of the box-drawing glyphs");
    }
    if (i + length > utf8.size()) throw std::invalid_argument("the banner ends inside a glyph");
    for (std::size_t k = 1; k < length; ++k) {
      glyph = (glyph << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    }
    row.bytes.at(row.size++) = bannerByte(glyph);
    i += length;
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
