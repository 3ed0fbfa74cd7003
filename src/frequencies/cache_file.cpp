#include "frequencies/cache_file.h"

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

}  // namespace digilex::words
