#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace digilex::words {

// Word or pair counts as a sorted list, so that a test compares them whatever the map's order.
using Counts = std::vector<std::pair<std::string, std::uint64_t>>;

template <typename Map>
Counts sorted(const Map& map) {
  Counts counts;
  for (const auto& [text, count] : map) counts.emplace_back(text, count);
  std::sort(counts.begin(), counts.end());
  return counts;
}

}  // namespace digilex::words
