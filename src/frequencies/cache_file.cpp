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
  const std::filesystem::path part = file.string() + ".part" +
                                     std::to_string(static_cast<long>(::getpid())) + "-" +
                                     std::to_string(calls.fetch_add(1));
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    for (const std::string_view piece : pieces) {
      out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
    out.flush();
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
  return std::to_string(status.st_size) + " " + std::to_string(status.st_mtim.tv_sec) + "." +
         std::to_string(status.st_mtim.tv_nsec) + " " + std::to_string(status.st_ctim.tv_sec) +
         "." + std::to_string(status.st_ctim.tv_nsec) + " " + std::to_string(status.st_dev) + ":" +
         std::to_string(status.st_ino);
}

std::uint64_t checksumOf(std::string_view bytes) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  std::uint64_t sums[2] = {bytes.size(), ~std::uint64_t{bytes.size()}};
  std::size_t at = 0;
  for (; at + 16 <= bytes.size(); at += 16) {
    for (int lane = 0; lane < 2; ++lane) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + at + 8 * lane, 8);
      sums[lane] = (sums[lane] ^ word) * kMultiplier;
      sums[lane] ^= sums[lane] >> 31;
    }
  }
  std::uint64_t rest[2] = {0, 0};
  std::memcpy(rest, bytes.data() + at, bytes.size() - at);
  std::uint64_t sum = sums[0] * 31 + sums[1];
  for (const std::uint64_t word : rest) sum = ((sum ^ word) * kMultiplier) ^ (sum >> 29);
  return sum;
}

}  // namespace digilex::words
