/*
 * Opens, reads and closes host files through the POSIX calls. Opening and reading try again on
 * EINTR, and a read hands its errno back in the result, so that callers need not look at the
 * global one.
 */
#include "words_file/file_descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace digilex::words {

FileDescriptor FileDescriptor::openForReading(const std::filesystem::path& path, int flags) {
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
    if (fd >= 0 || errno != EINTR) return FileDescriptor(fd);
  }
}

void FileDescriptor::close() {
  // fd_ becomes -1 before the call, so a second close() or the destructor does nothing.
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

ReadResult readSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0) return {static_cast<std::size_t>(got), 0};
    if (errno != EINTR) return {0, errno};
  }
}

ReadResult readSomeAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
  for (;;) {
    const ssize_t got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
    if (got >= 0) return {static_cast<std::size_t>(got), 0};
    if (errno != EINTR) return {0, errno};
  }
}

ReadResult readAll(int fd, std::string& text, std::size_t limit) {
  constexpr std::size_t kBlock = 16 * 1024;
  const std::size_t start = text.size();
  for (;;) {
    const std::size_t had = text.size();
    text.resize(had + kBlock);
    const ReadResult got = readSome(fd, text.data() + had, kBlock);
    text.resize(had + got.count);
    if (got.error != 0) return {text.size() - start, got.error};
    // The limit is checked after a block is appended, so `text` may gain up to limit + 16 KiB;
    // bytes read before an error stay in it.
    if (got.count == 0 || text.size() - start > limit) return {text.size() - start, 0};
  }
}

}  // namespace digilex::words
