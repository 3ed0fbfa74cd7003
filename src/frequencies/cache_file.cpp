/*
 * Writes files in one step and frames their bodies so that a later reader can tell a usable file
 * from an outdated or a damaged one. fileStamp describes a source as text, keptHead puts that
 * stamp and the body's checksum before the body, and keptBody takes the same fields off in the
 * same order. Nothing in the file names its fields, so the two must change together, along with
 * the format's version.
 */
#include "frequencies/cache_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <system_error>

namespace digilex::words {

bool replaceWhole(const std::filesystem::path& file,
                  std::initializer_list<std::string_view> pieces) {
  static std::atomic<unsigned long> calls{0};
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return false;
  // Staying in the target's folder keeps the rename within one file system, where it can replace
  // the old file in one step.
  const std::filesystem::path part = file.string() + ".part" +
                                     std::to_string(static_cast<long>(::getpid())) + "-" +
                                     std::to_string(calls.fetch_add(1));
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    for (const std::string_view piece : pieces) {
      out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
    out.flush();
    // A stream stays failed after its first error, so this one test covers the opening, each write
    // and the flush.
    if (!out) {
      std::filesystem::remove(part, error);
      return false;
    }
  }
  std::filesystem::rename(part, file, error);
  if (!error) return true;
  std::filesystem::remove(part, error);
  return false;
}

std::optional<std::string> fileStamp(const std::filesystem::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return std::nullopt;
  // The nanoseconds have no leading zeros, so 12 s and 5 ns give "12.5": text to compare for
  // equality, not a time to read back.
  return std::to_string(status.st_size) + " " + std::to_string(status.st_mtim.tv_sec) + "." +
         std::to_string(status.st_mtim.tv_nsec) + " " + std::to_string(status.st_ctim.tv_sec) +
         "." + std::to_string(status.st_ctim.tv_nsec) + " " + std::to_string(status.st_dev) + ":" +
         std::to_string(status.st_ino);
}

std::uint64_t checksumOf(std::string_view bytes) {
  // Eight lanes of 8 bytes, each a chain of its own, so that the processor works them side by
  // side: 29 GB/s from the cache, the kept Italian model in 0.16 ms (two lanes: 11 GB/s).
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  constexpr std::size_t kLanes = 8;
  std::uint64_t sums[kLanes];
  // The length in the seeds tells apart inputs that differ only by zero bytes at the end, which
  // the zero-filled rest below would make equal.
  for (std::size_t lane = 0; lane < kLanes; ++lane) sums[lane] = bytes.size() + lane * kMultiplier;
  std::size_t at = 0;
  for (; at + 8 * kLanes <= bytes.size(); at += 8 * kLanes) {
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + at + 8 * lane, 8);
      sums[lane] = (sums[lane] ^ word) * kMultiplier;
      sums[lane] ^= sums[lane] >> 31;
    }
  }
  // Fewer than 64 bytes are left: of 70, the loop takes 64 and 6 land in rest[0].
  std::uint64_t rest[kLanes] = {};
  std::memcpy(rest, bytes.data() + at, bytes.size() - at);
  std::uint64_t sum = 0;
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    sum = ((sum ^ sums[lane]) * kMultiplier) ^ (sum >> 29);
    sum = ((sum ^ rest[lane]) * kMultiplier) ^ (sum >> 29);
  }
  return sum;
}

namespace {

constexpr std::uint32_t kByteOrder = 0x01020304;

std::size_t paddingAfter(std::size_t length) {
  return (8 - length % 8) % 8;
}

}  // namespace

std::string keptHead(const KeptFormat& format, std::string_view stamp, std::string_view body) {
  std::string bytes(format.magic);
  // putNumber writes as many bytes as its argument's type has, so the types here must match those
  // keptBody takes.
  putNumber(bytes, format.version);
  putNumber(bytes, kByteOrder);
  putNumber(bytes, std::uint64_t{stamp.size()});
  bytes += stamp;
  // With a magic of 8 bytes and a stamp of 45, the 69 bytes so far get 3 more, and the two numbers
  // that follow leave the body at 88.
  if (format.padStamp) bytes.append(paddingAfter(bytes.size()), '\0');
  putNumber(bytes, std::uint64_t{body.size()});
  putNumber(bytes, checksumOf(body));
  return bytes;
}

std::optional<std::string_view> keptBody(const KeptFormat& format, std::string_view bytes,
                                         std::string_view stamp, const char*& problem) {
  // Cleared first, so that no body and a null problem together mean outdated.
  problem = nullptr;
  const auto damaged = [&](const char* why) {
    problem = why;
    return std::nullopt;
  };
  if (!bytes.starts_with(format.magic)) return damaged(format.notOfThisKind);
  bytes.remove_prefix(format.magic.size());
  std::uint32_t version = 0;
  std::uint32_t order = 0;
  if (!takeNumber(bytes, version) || !takeNumber(bytes, order)) return damaged("cut short");
  // Another version's file, or one of a machine of the other byte order, is made anew as an
  // outdated one is.
  if (version != format.version || order != kByteOrder) return std::nullopt;
  std::uint64_t size = 0;
  if (!takeNumber(bytes, size) || size > bytes.size()) return damaged("cut short");
  if (bytes.substr(0, static_cast<std::size_t>(size)) != stamp) return std::nullopt;
  std::size_t skipped = static_cast<std::size_t>(size);
  // (The padding counts from the file's start: the magic, two numbers of 4 bytes and one of 8.)
  if (format.padStamp) skipped += paddingAfter(format.magic.size() + 16 + skipped);
  if (skipped > bytes.size()) return damaged("cut short");
  bytes.remove_prefix(skipped);
  std::uint64_t checksum = 0;
  if (!takeNumber(bytes, size) || !takeNumber(bytes, checksum) || size > bytes.size()) {
    return damaged("cut short");
  }
  // A larger size was refused above, so past this line the bytes left are exactly the body.
  if (size < bytes.size()) return damaged(format.tooLong);
  if (checksumOf(bytes) != checksum) return damaged("its checksum does not match");
  return bytes;
}

}  // namespace digilex::words
