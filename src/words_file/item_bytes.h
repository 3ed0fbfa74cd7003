#pragma once

namespace digilex::words {

// The bytes the item rules of the words file give a meaning to.
namespace item_bytes {
inline constexpr unsigned char kNul = 0;       // dropped wherever it stands
inline constexpr unsigned char kTab = 9;       // trimmed at an item's start
inline constexpr unsigned char kLf = 10;       // joins lines, dropped
inline constexpr unsigned char kCr = 13;       // with an LF after it, ends an item
inline constexpr unsigned char kEndMark = 26;  // ends the data
inline constexpr unsigned char kBlank = 32;    // trimmed at both ends
inline constexpr unsigned char kQuote = 34;    // begins and ends a quoted item
inline constexpr unsigned char kComma = 44;    // ends an item
}  // namespace item_bytes

}  // namespace digilex::words
