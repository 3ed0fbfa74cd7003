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

// What a path that is no plain file is, by its mode.
std::string notAFileWording(unsigned mode) {
  switch (mode & S_IFMT) {
    case S_IFIFO:
      return "is a FIFO (named pipe), not a file";
    case S_IFCHR:
      return "is a character device, not a file";
    case S_IFBLK:
      return "is a block device, not a file";
    case S_IFSOCK:
      return "is a socket, not a file";
    default:
      return "is not a plain file";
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

WordsFileError WordsFileError::notAFile(std::string hostPath, unsigned mode) {
  if ((mode & S_IFMT) == S_IFDIR) return fromErrno(EISDIR, Step::Opening, std::move(hostPath));
  WordsFileError error(kPathFileAccessError, std::move(hostPath));
  error.notAFileText_ = notAFileWording(mode);
  return error;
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
  FileDescriptor fd = FileDescriptor::openForReading(hostPath, O_NONBLOCK);
  if (!fd.open())
    throw WordsFileError::fromErrno(errno, WordsFileError::Step::Opening, std::move(hostPath));
  // Only a plain file is a words file. A folder opens for reading on this host but is no file to
  // read; a pipe or a device could keep the search waiting, or running, for ever. The file is
  // opened without waiting (a pipe would wait for a writer) and then read as usual.
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    throw WordsFileError::fromErrno(errno, WordsFileError::Step::Opening, std::move(hostPath));
  }
  if (!S_ISREG(info.st_mode)) throw WordsFileError::notAFile(std::move(hostPath), info.st_mode);
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  return std::unique_ptr<WordsFile>(new WordsFile(std::move(fd), std::move(hostPath)));
}

std::size_t WordsFile::read(char* buffer, std::size_t size) {
  const ReadResult read = readSome(fd_.get(), buffer, size);
  if (read.error != 0) {
    throw WordsFileError::fromErrno(read.error, WordsFileError::Step::Reading, hostPath_);
  }
  return read.count;
}

std::string systemWording(const WordsFileError& error) {
  if (!error.notAFileText().empty()) return error.notAFileText();
  return error.hostErrno() != 0 ? std::strerror(error.hostErrno()) : error.what();
}

}  // namespace digilex::words
