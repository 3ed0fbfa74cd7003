#pragma once

#include <string>
#include <utility>

namespace digilex::testing_support {

// Changes to the head that the kept model and the kept choices of models begin with (a magic of
// 8 bytes, the format's version, the byte-order mark, the length, then the stamp, its line of
// the program at byte 24), for their tables of damaged files: each makes a file outdated, which
// is made anew without a word.
inline std::string ofAnotherVersion(std::string bytes) {
  bytes[8] = static_cast<char>(bytes[8] + 1);
  return bytes;
}

inline std::string ofTheOtherByteOrder(std::string bytes) {
  std::swap(bytes[12], bytes[15]);
  std::swap(bytes[13], bytes[14]);
  return bytes;
}

inline std::string ofAnotherStamp(std::string bytes) {
  bytes[24 + 8] = 'X';  // a byte of the program's line
  return bytes;
}

}  // namespace digilex::testing_support
