#include "terminal/pc_palette.h"

#include <array>

namespace digilex::terminal {

namespace {

struct Rgb {
  int r, g, b;
};

// The PC text palette.
constexpr std::array<Rgb, 16> kPcColours = {{
    {0x00, 0x00, 0x00},  // 0 black
    {0x00, 0x00, 0xAA},  // 1 blue
    {0x00, 0xAA, 0x00},  // 2 green
    {0x00, 0xAA, 0xAA},  // 3 cyan
    {0xAA, 0x00, 0x00},  // 4 red
    {0xAA, 0x00, 0xAA},  // 5 magenta
    {0xAA, 0x55, 0x00},  // 6 brown
    {0xAA, 0xAA, 0xAA},  // 7 light grey
    {0x55, 0x55, 0x55},  // 8 dark grey
    {0x55, 0x55, 0xFF},  // 9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 bright white
}};

// The PC orders its colours blue, green, red; ANSI orders them red, green, blue.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// The colour of an xterm 256-colour palette index from 16 on (the cube and the grey ramp).
constexpr Rgb xtermColour(int index) {
  if (index >= 232) {
    const int level = 8 + 10 * (index - 232);
    return {level, level, level};
  }
  constexpr std::array<int, 6> kLevels = {0, 95, 135, 175, 215, 255};
  const int i = index - 16;
  return {kLevels[static_cast<std::size_t>(i / 36)], kLevels[static_cast<std::size_t>(i / 6 % 6)],
          kLevels[static_cast<std::size_t>(i % 6)]};
}

// The palette index nearest to each PC colour; the first 16 indexes are left out because
// terminals let users change them.
constexpr std::array<int, 16> kNearest256 = [] {
  std::array<int, 16> nearest{};
  for (std::size_t pc = 0; pc < 16; ++pc) {
    int best = 16;
    long bestDistance = -1;
    for (int index = 16; index < 256; ++index) {
      const Rgb c = xtermColour(index);
      const long dr = c.r - kPcColours[pc].r, dg = c.g - kPcColours[pc].g,
                 db = c.b - kPcColours[pc].b;
      const long distance = dr * dr + dg * dg + db * db;
      if (bestDistance < 0 || distance < bestDistance) {
        best = index;
        bestDistance = distance;
      }
    }
    nearest[pc] = best;
  }
  return nearest;
}();

}  // namespace

int terminalColour(int pcColour, ColourDepth depth) {
  const auto pc = static_cast<std::size_t>(pcColour & 15);
  switch (depth) {
    case ColourDepth::None:
    case ColourDepth::Eight:
      return kAnsiOfPc[pc & 7];
    case ColourDepth::Sixteen:
      return kAnsiOfPc[pc & 7] + (pc >= 8 ? 8 : 0);
    case ColourDepth::Palette256:
      return kNearest256[pc];
    case ColourDepth::Direct:
      return (kPcColours[pc].r << 16) | (kPcColours[pc].g << 8) | kPcColours[pc].b;
  }
  return 0;
}

bool brightThroughBold(int pcColour, ColourDepth depth) {
  return depth == ColourDepth::Eight && (pcColour & 15) >= 8;
}

ColourDepth colourDepthOf(int colours, bool directColour, bool coloursWanted) {
  if (!coloursWanted || colours < 8) return ColourDepth::None;
  if (directColour) return ColourDepth::Direct;
  if (colours >= 256) return ColourDepth::Palette256;
  if (colours >= 16) return ColourDepth::Sixteen;
  return ColourDepth::Eight;
}

}  // namespace digilex::terminal
