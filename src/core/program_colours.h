#pragma once

namespace digilex::core {

// The colours the program paints with, as numbers of the PC palette.
inline constexpr int kTextColour = 10;         // light green: the status row's texts, the mark
inline constexpr int kScreenBackground = 0;    // black: with kTextColour, the colours at rest
inline constexpr int kStatusBackground = 10;   // the status bar, light green shown as green
inline constexpr int kDigitColour = 14;        // yellow: the number's digits
inline constexpr int kFirstLetterColour = 15;  // bright white: the top letter of each key
inline constexpr int kLetterColour = 7;        // light grey: the other letters

}  // namespace digilex::core
