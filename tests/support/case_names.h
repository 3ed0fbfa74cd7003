#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace digilex::testing_support {

// Names the cases of a table by their `name` field, so that a failing case says which it is.
struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    std::string name;
    bool upper = true;
    for (const char c : std::string(info.param.name)) {
      if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
        upper = true;
        continue;
      }
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    }
    return name + "_" + std::to_string(info.index);
  }
};

}  // namespace digilex::testing_support
