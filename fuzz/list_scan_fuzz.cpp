// --list over a words file scanned in chunks side by side against the same file read as one
// stream, on any bytes: the same lines, the same hints, the same status; --longest reads it as
// one stream either way.
//
// The input: one byte for the number's length (0 to 15), that many for its digits, one for the
// chunk size (2 to 65 bytes), then the words file.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "modes/list_mode.h"
#include "support/string_writer.h"

namespace {

using digilex::testing_support::StringWriter;
using digilex::words::ListRequest;
using digilex::words::ListScan;

struct Run {
  int status;
  std::string out;
  std::string errors;
  bool operator==(const Run&) const = default;
};

Run listOf(const ListRequest& request, const ListScan& scan) {
  StringWriter out;
  std::ostringstream errors;
  const int status = digilex::words::runList(request, "/nonexistent", out, errors, 64, scan);
  return {status, out.text(), errors.str()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  auto next = [&]() -> unsigned { return at < size ? data[at++] : 0u; };
  std::string number;
  for (unsigned n = next() % 16; n > 0; --n) number += static_cast<char>('0' + next() % 10);
  const std::size_t chunkBytes = 2 + next() % 64;
  const int fd = ::memfd_create("words", 0);
  if (fd < 0) return 0;
  const auto* file = reinterpret_cast<const char*>(data) + at;
  if (::write(fd, file, size - at) != static_cast<ssize_t>(size - at)) __builtin_trap();
  ListRequest request;
  request.number = number;
  request.wordsFile = "/proc/self/fd/" + std::to_string(fd);
  for (const bool longest : {false, true}) {
    request.longest = longest;
    bool chunked = false;
    const Run inChunks = listOf(
        request,
        ListScan{.chunkBytes = chunkBytes, .workers = 3, .beforeReading = [&] { chunked = true; }});
    const Run streamed = listOf(request, ListScan{.workers = 1, .beforeReading = {}});
    if (inChunks != streamed) __builtin_trap();
    if ((size - at) / chunkBytes >= 2 && chunked == longest) __builtin_trap();
  }
  ::close(fd);
  return 0;
}
