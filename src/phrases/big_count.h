#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace digilex::words {

// An unsigned count of any size that only ever grows by sums: the phrases of a number can be
// many more than 2^128. Kept in base 10^9, so that printing it costs nothing.
class BigCount {
 public:
  BigCount() = default;
  explicit BigCount(std::uint32_t value) {
    if (value != 0) add(value, 0);
  }

  // this += other * factor.
  void addTimes(const BigCount& other, std::uint32_t factor);
  void add(const BigCount& other) { addTimes(other, 1); }

  bool isZero() const { return limbs_.empty(); }
  // Whether it is more than `value`.
  bool exceeds(std::uint64_t value) const;
  std::string decimal() const;

  bool operator==(const BigCount&) const = default;

 private:
  static constexpr std::uint32_t kBase = 1'000'000'000;
  // Adds `value` (below 2^32) at limb `at` and carries it up.
  void add(std::uint64_t value, std::size_t at);

  std::vector<std::uint32_t> limbs_;  // least significant first; no leading zero limbs
};

}  // namespace digilex::words
