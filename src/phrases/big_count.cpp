/*
 * Sums run from the lowest limb up with a 64-bit carry, while printing and comparing run from the
 * highest down. Zero has no limbs, which the defaulted equality relies on.
 */
#include "phrases/big_count.h"

namespace digilex::words {

void BigCount::add(std::uint64_t value, std::size_t at) {
  while (value != 0) {
    // A new limb may get 0 only while a carry remains: 10^9 added to zero leaves 0, then 1 above
    // it.
    if (at == limbs_.size()) limbs_.push_back(0);
    value += limbs_[at];
    limbs_[at] = static_cast<std::uint32_t>(value % kBase);
    value /= kBase;
    ++at;
  }
}

void BigCount::addTimes(const BigCount& other, std::uint32_t factor) {
  if (factor == 0 || other.isZero()) return;
  if (&other == this) {
    const BigCount copy = other;
    addTimes(copy, factor);
    return;
  }
  if (limbs_.size() < other.limbs_.size()) limbs_.resize(other.limbs_.size(), 0);
  std::uint64_t carry = 0;
  std::size_t at = 0;
  for (; at < other.limbs_.size(); ++at) {
    // At most 10^9 + (10^9 - 1) * (2^32 - 1) + carry: below 2^64.
    const std::uint64_t sum =
        limbs_[at] + static_cast<std::uint64_t>(other.limbs_[at]) * factor + carry;
    limbs_[at] = static_cast<std::uint32_t>(sum % kBase);
    carry = sum / kBase;
  }
  // When this number is the longer, the carry goes on through its remaining limbs.
  add(carry, at);
}

std::string BigCount::decimal() const {
  if (limbs_.empty()) return "0";
  std::string text = std::to_string(limbs_.back());
  for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(limbs_[i]);
    // Lower limbs need their leading zeros: limbs 5 and 1 print as 1000000005.
    text.append(9 - part.size(), '0');
    text += part;
  }
  return text;
}

bool BigCount::exceeds(std::uint64_t value) const {
  std::uint64_t whole = 0;
  for (std::size_t i = limbs_.size(); i-- > 0;) {
    // Beyond 64 bits it is more than any value.
    if (whole > (UINT64_MAX - limbs_[i]) / kBase) return true;
    whole = whole * kBase + limbs_[i];
  }
  return whole > value;
}

}  // namespace digilex::words
