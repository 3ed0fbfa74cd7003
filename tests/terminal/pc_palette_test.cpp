#include "terminal/pc_palette.h"

#include <gtest/gtest.h>

namespace digilex::terminal {
namespace {

TEST(PcPalette, ColoursForEachKindOfTerminal) {
  // light green (10), green (2), red (4), yellow (14)
  EXPECT_EQ(terminalColour(10, ColourDepth::Direct), 0x55FF55);
  EXPECT_EQ(terminalColour(2, ColourDepth::Direct), 0x00AA00);
  EXPECT_EQ(terminalColour(4, ColourDepth::Sixteen), 1);    // ANSI red
  EXPECT_EQ(terminalColour(1, ColourDepth::Sixteen), 4);    // ANSI blue
  EXPECT_EQ(terminalColour(14, ColourDepth::Sixteen), 11);  // bright yellow
  EXPECT_EQ(terminalColour(14, ColourDepth::Eight), 3);
  EXPECT_TRUE(brightThroughBold(14, ColourDepth::Eight));
  EXPECT_FALSE(brightThroughBold(14, ColourDepth::Sixteen));
  EXPECT_EQ(terminalColour(0, ColourDepth::Palette256), 16);    // black of the colour cube
  EXPECT_EQ(terminalColour(15, ColourDepth::Palette256), 231);  // white of the colour cube
  EXPECT_EQ(terminalColour(2, ColourDepth::Palette256), 34);    // 0,175,0
  EXPECT_EQ(terminalColour(8, ColourDepth::Palette256), 240);   // grey 88
}

TEST(PcPalette, EscapeSequences) {
  EXPECT_EQ(selectGraphicRendition(10, 10, ColourDepth::Sixteen),
            "\x1b[0;92;42m");  // background 10 shows as 2
  EXPECT_EQ(selectGraphicRendition(28, 0, ColourDepth::Eight),
            "\x1b[0;5;1;31;40m");  // blinking light red
  EXPECT_EQ(selectGraphicRendition(14, 0, ColourDepth::Direct),
            "\x1b[0;38;2;255;255;85;48;2;0;0;0m");
  EXPECT_EQ(selectGraphicRendition(10, 10, ColourDepth::None),
            "\x1b[0;7m");  // no colours: the bar in reverse
}

}  // namespace
}  // namespace digilex::terminal
