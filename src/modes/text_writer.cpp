#include "modes/text_writer.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace digilex::words {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The ending signal caught while a write was under way (0: none), and the writes under way.
std::atomic<int> caughtSignal{0};
std::atomic<int> writesUnderWay{0};

// Ends the program by `signal`, its handling the system's again.
void endBy(int signal) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(signal, &standard, nullptr);
  // In the handler the signal is blocked until it returns, then taken; elsewhere at once.
  ::raise(signal);
}

void onEndingSignal(int signal) {
  // Noted before the writes are looked at, which a writer ends before it looks at the note: one
  // of the two sees the other.
  const int earlier = caughtSignal.exchange(signal);
  if (earlier != 0 || writesUnderWay.load() == 0) endBy(signal);
}

// Counts a write under way while it lives; after it, a signal caught meanwhile ends the program.
class WriteUnderWay {
 public:
  WriteUnderWay() { ++writesUnderWay; }
  ~WriteUnderWay() {
    --writesUnderWay;
    if (const int signal = caughtSignal.load(); signal != 0) endBy(signal);
  }
  WriteUnderWay(const WriteUnderWay&) = delete;
  WriteUnderWay& operator=(const WriteUnderWay&) = delete;
};

}  // namespace

WholeLineEndings::WholeLineEndings() {
  struct sigaction handling {};
  handling.sa_handler = onEndingSignal;
  sigemptyset(&handling.sa_mask);
  // Without SA_RESTART: a write that waits for its reader returns with what it wrote, and the
  // rest of its line is written.
  handling.sa_flags = 0;
  for (int i = 0; i < kSignals; ++i) ::sigaction(kEndingSignals[i], &handling, &earlier_[i]);
}

WholeLineEndings::~WholeLineEndings() {
  for (int i = 0; i < kSignals; ++i) ::sigaction(kEndingSignals[i], &earlier_[i], nullptr);
}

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
  const WriteUnderWay underWay;
  std::size_t done = 0;
  std::size_t end = pending_.size();
  bool ending = false;
  while (!broken_ && done < end) {
    if (!ending && caughtSignal.load() != 0) {
      // ending: only the rest of the line under way is written
      ending = true;
      if (done == 0 || pending_[done - 1] == '\n') break;
      const std::size_t lf = pending_.find('\n', done);
      end = lf == std::string::npos ? end : lf + 1;
    }
    const ssize_t count = ::write(fd_, pending_.data() + done, end - done);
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
