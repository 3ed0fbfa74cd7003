#include "modes/text_writer.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace digilex::words {

FileDescriptorWriter::~FileDescriptorWriter() {
  try {
    flush();
  } catch (const WriteError&) {
    // the failure was reported by the flush the caller made, or the program is ending anyway
  }
}

bool FileDescriptorWriter::write(std::string_view text) {
  if (broken_) return false;
  pending_ += text;
  if (pending_.size() >= kBlockSize) return flush();
  return true;
}

bool FileDescriptorWriter::flush() {
  std::size_t done = 0;
  while (!broken_ && done < pending_.size()) {
    const ssize_t count = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (count >= 0) {
      done += static_cast<std::size_t>(count);
    } else if (errno == EPIPE) {
      broken_ = true;
    } else if (errno != EINTR) {
      pending_.clear();
      throw WriteError(errno);
    }
  }
  pending_.clear();
  return !broken_;
}

}  // namespace digilex::words
