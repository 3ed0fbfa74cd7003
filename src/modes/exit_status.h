#pragma once

namespace digilex::words {

// The exit statuses of the modes without a terminal, grep's: something was printed or found,
// nothing was found, or an error (a usage error or any other).
inline constexpr int kStatusFound = 0;
inline constexpr int kStatusNothingFound = 1;
inline constexpr int kStatusError = 2;

}  // namespace digilex::words
