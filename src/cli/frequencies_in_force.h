#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace digilex::cli {

// The variable that names the frequencies --phrases ranks by when --frequencies is not given.
inline constexpr const char* kFrequenciesVariable = "DIGILEX_FREQUENCIES";

// The sources of frequencies --phrases ranks by: those given (`given`, the values of
// --frequencies; "none" alone gives none), or else the default: what `environment` (the value of
// DIGILEX_FREQUENCIES, null when unset) names, or it_IT when it is installed. Empty: none.
std::vector<std::string> frequenciesInForce(const std::vector<std::string>& given,
                                            const char* environment);

// The default sources as --help says them, "it_IT" or "none", after where they come from:
// "it_IT (DIGILEX_FREQUENCIES)", "it_IT (installed)", "none (it_IT is not installed)".
std::string defaultFrequenciesShown(const char* environment);

}  // namespace digilex::cli
