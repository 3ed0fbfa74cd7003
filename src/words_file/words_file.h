#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "words_file/dos_path.h"
#include "words_file/file_descriptor.h"
#include "words_file/words_file_reader.h"

namespace digilex::words {

// A failure to open or read the words file: its code and message as the program reports them,
// and the host path it concerns. what() is the message.
class WordsFileError : public std::runtime_error {
 public:
  static constexpr int kFileNotFound = 53;
  static constexpr int kPermissionDenied = 70;
  static constexpr int kPathFileAccessError = 75;
  static constexpr int kPathNotFound = 76;

  enum class Step { Opening, Reading };

  // `code` is one of the four above; the message follows from it. `hostErrno` is the host's
  // error behind it (ENOENT for a name that was not found), 0 when there is none.
  WordsFileError(int code, std::string hostPath, int hostErrno = 0);

  // The error for a host failure `errnoValue` at `step`: a lock or sharing violation is
  // "Permission denied", refused access "Path/File access error", a missing folder "Path not
  // found"; any other refusal to open is "File not found", any other failure to read
  // "Path/File access error".
  static WordsFileError fromErrno(int errnoValue, Step step, std::string hostPath);

  // The error for a path that opened but is no plain file (`mode` as stat gives it): a folder,
  // a pipe, a device or a socket. "Path/File access error"; the modes without a terminal say
  // what it is.
  static WordsFileError notAFile(std::string hostPath, unsigned mode);

  int code() const { return code_; }
  // The host's error, for the modes without a terminal, which report in the system's wording.
  int hostErrno() const { return hostErrno_; }
  const std::string& hostPath() const { return hostPath_; }
  // What the path is when it is no file ("a FIFO (named pipe), not a file"); empty otherwise.
  const std::string& notAFileText() const { return notAFileText_; }

 private:
  int code_;
  std::string hostPath_;
  int hostErrno_;
  std::string notAFileText_;
};

// The words file of "A" as the program names it; the modes without a terminal read it too.
inline constexpr std::string_view kWordsFileDosPath = "c:\\digilex\\parole.txt";

// The system's wording of a words-file error ("No such file or directory"), as the modes without
// a terminal report it; the program's own text where the host gave no error.
std::string systemWording(const WordsFileError& error);

// The words file opened on the host, read sequentially in blocks. Closed when destroyed.
class WordsFile final : public ByteSource {
 public:
  // Opens the file found at `where`; when it was not found, or cannot be opened, throws the
  // WordsFileError that says why.
  static std::unique_ptr<WordsFile> open(const HostPath& where);

  ~WordsFile() override = default;
  WordsFile(const WordsFile&) = delete;
  WordsFile& operator=(const WordsFile&) = delete;

  std::size_t read(char* buffer, std::size_t size) override;

  const std::string& hostPath() const { return hostPath_; }
  // The open file, for reads at a position (pread) beside the sequential ones.
  int descriptor() const { return fd_.get(); }

 private:
  WordsFile(FileDescriptor fd, std::string hostPath)
      : fd_(std::move(fd)), hostPath_(std::move(hostPath)) {}

  FileDescriptor fd_;
  std::string hostPath_;
};

}  // namespace digilex::words
