#pragma once

#include <compare>
#include <cstdint>
#include <ostream>

namespace digilex::words {

// A log10 value (a probability's, or a sum of them) in fixed point, kUnit units to one. Sums of
// scores are exact whatever the order they are added in, so that two phrases whose
// probabilities are products of the same factors (the same words in another order, or a
// spelling's share moved from one word to another) tie exactly and are ordered by their text,
// and a bound added from a phrase's end is exactly the score added from its start.
class Score {
 public:
  static constexpr double kUnit = 4294967296.0;  // 2^32
  // The most a single value may be, either way: a token's value is held within it, so that no
  // sum over a phrase of 64 tokens can overflow.
  static constexpr double kLimit = 1e6;

  constexpr Score() = default;
  // `log10` to the nearest unit (for values given as logarithms); beyond kLimit held at it, -kLimit
  // for NaN and -infinity (a probability of 0, or one the arithmetic lost), so that every score is
  // finite.
  static Score of(double log10);
  // log10(value) of a positive value (a count, a probability) taken apart into its factors:
  // its power of two, its powers of the primes up to 23 and the rest, each factor's logarithm
  // rounded on its own. So the scores of values that are products of the same factors add up
  // exactly: of(2) + of(6) is of(3) + of(4), of(0.5) + of(0.5) is of(0.25), and the share of
  // 2,510,943 in 5,021,886 is that of 13,777,506.5 in 27,555,013. Counts are whole numbers or
  // such numbers scaled; 0, NaN and infinities are held at the limit as of() holds them.
  static Score ofValue(double value);
  // ofValue(numerator) - ofValue(denominator): the log10 of a ratio of counts.
  static Score ofRatio(double numerator, double denominator) {
    return ofValue(numerator) - ofValue(denominator);
  }
  static constexpr Score fromUnits(std::int64_t units) { return Score(units); }

  constexpr std::int64_t units() const { return units_; }
  double log10() const { return static_cast<double>(units_) / kUnit; }

  constexpr Score operator+(Score other) const { return Score(units_ + other.units_); }
  constexpr Score operator-(Score other) const { return Score(units_ - other.units_); }
  constexpr Score& operator+=(Score other) {
    units_ += other.units_;
    return *this;
  }
  constexpr auto operator<=>(const Score&) const = default;

 private:
  constexpr explicit Score(std::int64_t units) : units_(units) {}
  std::int64_t units_ = 0;
};

std::ostream& operator<<(std::ostream& out, Score score);

}  // namespace digilex::words
