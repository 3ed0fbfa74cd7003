/*
 * Checks how the PC colours 0 to 15 are turned into the colour values of each colour depth, and
 * how the depth is picked from a colour count, an RGB flag and a switch for colour as a whole. The
 * tests are plain calls that share no state.
 */
#include "terminal/pc_palette.h"

#include <gtest/gtest.h>

namespace digilex::terminal {
namespace {

TEST(PcPalette, ColoursForEachKindOfTerminal) {
  // light green (10), green (2), red (4), yellow (14)
  EXPECT_EQ(terminalColour(10, ColourDepth::Direct), 0x55FF55);
  EXPECT_EQ(terminalColour(2, ColourDepth::Direct), 0x00AA00);
  // PC colours keep blue in bit 0 and red in bit 2, ANSI the reverse, so 4 (100) becomes 1 (001).
  EXPECT_EQ(terminalColour(4, ColourDepth::Sixteen), 1);    // ANSI red
  EXPECT_EQ(terminalColour(1, ColourDepth::Sixteen), 4);    // ANSI blue
  EXPECT_EQ(terminalColour(14, ColourDepth::Sixteen), 11);  // bright yellow
  // 14 is 8 + 6: the 6 becomes 3, and bold carries the bright 8.
  EXPECT_EQ(terminalColour(14, ColourDepth::Eight), 3);
  EXPECT_TRUE(brightThroughBold(14, ColourDepth::Eight));
  EXPECT_FALSE(brightThroughBold(14, ColourDepth::Sixteen));
  EXPECT_EQ(terminalColour(0, ColourDepth::Palette256), 16);    // black of the colour cube
  EXPECT_EQ(terminalColour(15, ColourDepth::Palette256), 231);  // white of the colour cube
  // Cube entries are 16 + 36r + 6g + b, here 16 + 6 * 3.
  EXPECT_EQ(terminalColour(2, ColourDepth::Palette256), 34);    // 0,175,0
  EXPECT_EQ(terminalColour(8, ColourDepth::Palette256), 240);   // grey 88
}

TEST(PcPalette, DepthOfEachKindOfTerminal) {
  EXPECT_EQ(colourDepthOf(0x1000000, true, true), ColourDepth::Direct);
  EXPECT_EQ(colourDepthOf(256, true, true), ColourDepth::Direct);  // the RGB flag
  EXPECT_EQ(colourDepthOf(256, false, true), ColourDepth::Palette256);
  EXPECT_EQ(colourDepthOf(88, false, true), ColourDepth::Sixteen);
  EXPECT_EQ(colourDepthOf(16, false, true), ColourDepth::Sixteen);
  EXPECT_EQ(colourDepthOf(8, false, true), ColourDepth::Eight);
  EXPECT_EQ(colourDepthOf(0, false, true), ColourDepth::None);
  EXPECT_EQ(colourDepthOf(256, false, false), ColourDepth::None) << "NO_COLOR";
  EXPECT_EQ(colourDepthOf(0x1000000, true, false), ColourDepth::None) << "NO_COLOR";
}

}  // namespace
}  // namespace digilex::terminal
