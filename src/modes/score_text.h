#pragma once

#include <string>

namespace digilex::words {

// A phrase's score as --scores prints it after a TAB: the log10 of its probability with two
// decimals ("-7.42"), never "-0.00".
std::string scoreText(double score);

}  // namespace digilex::words
