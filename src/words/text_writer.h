#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace digilex::words {

// Where the modes without a terminal write their lines: standard output in the program, a string in
// the tests.
class TextWriter {
 public:
  virtual ~TextWriter() = default;
  // False once nobody reads any more (a broken pipe): writing more is no use.
  virtual bool write(std::string_view text) = 0;
  virtual bool flush() = 0;
};

// A file descriptor written in blocks. A broken pipe ends the writing quietly; another failure
// throws std::system_error.
class FileDescriptorWriter final : public TextWriter {
 public:
  explicit FileDescriptorWriter(int fd) : fd_(fd) {}
  ~FileDescriptorWriter() override;
  FileDescriptorWriter(const FileDescriptorWriter&) = delete;
  FileDescriptorWriter& operator=(const FileDescriptorWriter&) = delete;

  bool write(std::string_view text) override;
  bool flush() override;

 private:
  static constexpr std::size_t kBlockSize = 64 * 1024;
  int fd_;
  std::string pending_;
  bool broken_ = false;
};

}  // namespace digilex::words
