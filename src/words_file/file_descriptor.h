#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace digilex::words {

// An open file descriptor, closed when its owner goes, however it goes.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { close(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  // Opens `path` for reading (close-on-exec, and `flags` besides), again when a signal
  // interrupts; not open() with errno set when it cannot be opened.
  static FileDescriptor openForReading(const std::filesystem::path& path, int flags = 0);

  bool open() const { return fd_ >= 0; }
  int get() const { return fd_; }
  // Gives the descriptor up to another owner.
  [[nodiscard]] int release() { return std::exchange(fd_, -1); }
  void close();

 private:
  int fd_ = -1;
};

// What a read gave: the bytes read (0 at the end), or the host's error.
struct ReadResult {
  std::size_t count = 0;
  int error = 0;  // errno; 0 when the read went well
};

// Reads up to `size` bytes, again when a signal interrupts.
ReadResult readSome(int fd, char* buffer, std::size_t size);

// Reads up to `size` bytes from `offset` on without moving the file's position (pread), again
// when a signal interrupts.
ReadResult readSomeAt(int fd, char* buffer, std::size_t size, std::uint64_t offset);

// Reads to the end into `text` (appended), or until it holds more than `limit` bytes (then
// count is above `limit` and the rest is left unread).
ReadResult readAll(int fd, std::string& text, std::size_t limit);

// A standard C file, closed when its owner goes.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace digilex::words
