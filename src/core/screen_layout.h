#pragma once

#include <string>

namespace digilex::core {

// Where things stand on the 80 x 25 screen, rows and columns counted from 1.
inline constexpr int kDigitRow = 16;            // the number's digits; letters on rows 17 to 20
inline constexpr int kMarkRow = 21;             // the selection mark
inline constexpr int kStatusRow = 23;           // entry field, progress line, messages, questions
inline constexpr int kColumnBeforeKeypad = 25;  // position i of the number stands in column 25 + i
inline constexpr int kReportColumn = 5;         // where the status row's messages begin
inline const std::string kBlankRow(80, ' ');
inline const std::string kQuote = "\"";

}  // namespace digilex::core
