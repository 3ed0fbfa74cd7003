/*
 * Formats a score's log10 with two decimals; -0.004 rounds to "-0.00" and becomes "0.00".
 */
#include "modes/score_text.h"

#include <cstdio>

namespace digilex::words {

std::string scoreText(Score score) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", score.log10());
  const std::string shown = text;
  return shown == "-0.00" ? "0.00" : shown;
}

}  // namespace digilex::words
