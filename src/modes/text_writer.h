#pragma once

#include <signal.h>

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
// throws WriteError. While a WholeLineEndings lives, a signal that ends the program in the
// middle of a write ends it at the end of the line being written.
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

// While it lives, SIGINT, SIGTERM and SIGHUP end the program only where the output written by
// FileDescriptorWriter ends at a line: at once when no write is under way (each write ends at a
// line, since the modes write whole lines), else once the write under way has written the rest
// of its line. What was buffered and not written is lost whole. A second signal while the rest
// of a line is written (a reader that reads no more) ends the program at once. The program ends
// by the signal, as without the handlers. Their earlier handling is restored after.
class WholeLineEndings {
 public:
  WholeLineEndings();
  ~WholeLineEndings();
  WholeLineEndings(const WholeLineEndings&) = delete;
  WholeLineEndings& operator=(const WholeLineEndings&) = delete;

 private:
  static constexpr int kSignals = 3;
  struct sigaction earlier_[kSignals];
};

}  // namespace digilex::words
