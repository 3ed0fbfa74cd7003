/*
 * Converts doubles to fixed-point scores. A logarithm is clamped and rounded once, while a plain
 * value is split into prime factors whose logarithms are each rounded by of() and then added as
 * integers.
 */
#include "phrases/fixed_score.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace digilex::words {

Score Score::of(double log10) {
  if (std::isnan(log10) || log10 < -kLimit) log10 = -kLimit;
  if (log10 > kLimit) log10 = kLimit;
  return Score(std::llround(log10 * kUnit));
}

Score Score::ofValue(double value) {
  if (std::isnan(value) || value <= 0) return of(-kLimit);
  if (std::isinf(value)) return of(kLimit);
  static constexpr std::array<std::uint64_t, 8> kPrimes{3, 5, 7, 11, 13, 17, 19, 23};
  // value = odd x 2^power, odd a whole number below 2^53.
  int exponent = 0;
  const double mantissa = std::frexp(value, &exponent);  // in [0.5, 1)
  // A double's mantissa has 53 bits, so this is a whole number. 6 is 0.75 x 2^3, and the loop
  // below ends with odd at 3 and power at 1.
  auto odd = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  std::int64_t power = exponent - 53;
  while ((odd & 1) == 0) {
    odd >>= 1;
    ++power;
  }
  static const Score two = of(std::log10(2.0));
  static const std::array<Score, kPrimes.size()> primes = [] {
    std::array<Score, kPrimes.size()> logs;
    for (std::size_t i = 0; i < kPrimes.size(); ++i) {
      logs[i] = of(std::log10(static_cast<double>(kPrimes[i])));
    }
    return logs;
  }();
  Score score = Score(two.units() * power);
  for (std::size_t i = 0; i < kPrimes.size(); ++i) {
    while (odd % kPrimes[i] == 0) {
      odd /= kPrimes[i];
      score += primes[i];
    }
  }
  // What is left has no prime factor up to 23 and is rounded as one logarithm: 58 leaves 29.
  if (odd > 1) score += of(std::log10(static_cast<double>(odd)));
  return score;
}

std::ostream& operator<<(std::ostream& out, Score score) {
  return out << score.log10() << " (" << score.units() << " units)";
}

}  // namespace digilex::words
