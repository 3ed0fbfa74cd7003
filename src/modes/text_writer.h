#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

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

// A failure to write the output (a full disk, a closed descriptor): the program reports it as
// "digilex: write error: REASON".
class WriteError : public std::system_error {
 public:
  explicit WriteError(int errnoValue) : std::system_error(errnoValue, std::generic_category()) {}
};

// A file descriptor written in blocks. A broken pipe ends the writing quietly; another failure
// throws WriteError.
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
