#pragma once

#include <string>

#include "phrases/fixed_score.h"

namespace digilex::words {

// A phrase's score as --scores prints it after a TAB: the log10 of its probability with two
// decimals ("-7.42"), never "-0.00".
std::string scoreText(Score score);

}  // namespace digilex::words
