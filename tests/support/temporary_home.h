/*
 * Gives a test a uniquely named folder under the test temporary directory, made on construction
 * and deleted with everything in it on destruction.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace digilex::testing_support {

// A home folder of its own for one test, removed afterwards.
class TemporaryHome {
 public:
  TemporaryHome() {
    std::string pattern =
        (std::filesystem::path(testing::TempDir()) / "digilex-home-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TemporaryHome() {
    // Taking the error code keeps remove_all() from throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace digilex::testing_support
