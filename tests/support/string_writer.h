#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "modes/text_writer.h"

namespace digilex::testing_support {

// Keeps what is written; after `room` writes it reports that nobody reads any more.
class StringWriter final : public words::TextWriter {
 public:
  explicit StringWriter(std::size_t room = SIZE_MAX) : room_(room) {}
  bool write(std::string_view text) override {
    if (writes_ == room_) return false;
    ++writes_;
    text_ += text;
    return true;
  }
  bool flush() override { return writes_ < room_; }
  const std::string& text() const { return text_; }
  std::size_t writes() const { return writes_; }

 private:
  std::size_t room_;
  std::size_t writes_ = 0;
  std::string text_;
};

}  // namespace digilex::testing_support
