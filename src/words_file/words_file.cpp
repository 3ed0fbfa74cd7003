#include "words_file/words_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace digilex::words {

namespace {

struct ErrorText {
  int code;
  const char* message;
};

constexpr std::array<ErrorText, 4> kErrorTexts = {{
    {WordsFileError::kFileNotFound, "File not found"},
    {WordsFileError::kPermissionDenied, "Permission denied"},
    {WordsFileError::kPathFileAccessError, "Path/File access error"},
    {WordsFileError::kPathNotFound, "Path not found"},
}};

std::string messageOf(int code) {
  const auto it = std::find_if(kErrorTexts.begin(), kErrorTexts.end(),
                               [code](const ErrorText& text) { return text.code == code; });
  return it == kErrorTexts.end() ? "Error " + std::to_string(code) : it->message;
}

struct HostError {
  int errnoValue;
  int code;
};

// The host's errors that have a code of their own; the rest take the step's default.
constexpr std::array<HostError, 10> kHostErrors = {{
    {ENOTDIR, WordsFileError::kPathNotFound},
    {EAGAIN, WordsFileError::kPermissionDenied},
    {EWOULDBLOCK, WordsFileError::kPermissionDenied},  // the same as EAGAIN on most hosts
    {ETXTBSY, WordsFileError::kPermissionDenied},
    {EBUSY, WordsFileError::kPermissionDenied},
    {EACCES, WordsFileError::kPathFileAccessError},
    {EPERM, WordsFileError::kPathFileAccessError},
    {EISDIR, WordsFileError::kPathFileAccessError},
    {EROFS, WordsFileError::kPathFileAccessError},
    {EIO, WordsFileError::kPathFileAccessError},
}};

int openWithRetry(const char* path) {
  for (;;) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

}  // namespace

WordsFileError::WordsFileError(int code, std::string hostPath, int hostErrno)
    : std::runtime_error(messageOf(code)),
      code_(code),
      hostPath_(std::move(hostPath)),
      hostErrno_(hostErrno) {}

WordsFileError WordsFileError::fromErrno(int errnoValue, Step step, std::string hostPath) {
  const auto it =
      std::find_if(kHostErrors.begin(), kHostErrors.end(),
                   [errnoValue](const HostError& error) { return error.errnoValue == errnoValue; });
  int code = step == Step::Opening ? kFileNotFound : kPathFileAccessError;
  if (it != kHostErrors.end()) code = it->code;
  return WordsFileError(code, std::move(hostPath), errnoValue);
}

std::unique_ptr<WordsFile> WordsFile::open(const HostPath& where) {
  std::string hostPath = where.path.string();
  switch (where.status) {
    case HostPath::Status::PathNotFound:
      throw WordsFileError(WordsFileError::kPathNotFound, std::move(hostPath), ENOENT);
    case HostPath::Status::FileNotFound:
      throw WordsFileError(WordsFileError::kFileNotFound, std::move(hostPath), ENOENT);
    case HostPath::Status::Found:
      break;
  }
  const int fd = openWithRetry(hostPath.c_str());
  if (fd < 0)
    throw WordsFileError::fromErrno(errno, WordsFileError::Step::Opening, std::move(hostPath));
  // Only a plain file is a words file. A folder opens for reading on this host but is no file to
  // read; a pipe or a device could keep the search waiting, or running, for ever. The file is
  // opened without waiting (a pipe would wait for a writer) and then read as usual.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw WordsFileError::fromErrno(EISDIR, WordsFileError::Step::Opening, std::move(hostPath));
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return std::unique_ptr<WordsFile>(new WordsFile(fd, std::move(hostPath)));
}

WordsFile::~WordsFile() {
  ::close(fd_);
}

std::size_t WordsFile::read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(fd_, buffer, size);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR)
      throw WordsFileError::fromErrno(errno, WordsFileError::Step::Reading, hostPath_);
  }
}

std::string systemWording(const WordsFileError& error) {
  return error.hostErrno() != 0 ? std::strerror(error.hostErrno()) : error.what();
}

}  // namespace digilex::words
