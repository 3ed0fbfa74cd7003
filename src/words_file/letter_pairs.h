#pragma once

#include <array>
#include <cstdint>

namespace digilex::words {

// Which letters may stand side by side in a word that fits the number: a word fits at start s
// only if each of its letters is on the key of its position, so two neighbouring letters must be
// on the keys of two neighbouring positions. Letters on the same positions share a class.
struct LetterPairs {
  static constexpr std::uint8_t kNoPosition = 15;  // the class of every byte on no key
  // The classes of the bytes 0x40 to 0x5F (the capitals and "_"); every other byte is on no key.
  std::array<std::uint8_t, 32> classOf{};
  // Bit b of follows[a] is set when a letter of class b may stand right after one of class a.
  std::array<std::uint16_t, 16> follows{};

  std::uint8_t classOfByte(unsigned char b) const {
    return b >= 0x40 && b < 0x60 ? classOf[b - 0x40] : kNoPosition;
  }
  bool mayFollow(unsigned char first, unsigned char second) const {
    return (follows[classOfByte(first)] >> classOfByte(second) & 1) != 0;
  }
};

}  // namespace digilex::words
