// The DOS path mapping on any path, over a small drive C: of folders and files: it never throws,
// a path on drive C: stays inside the drive's folder, and what it finds is really there.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "words_file/dos_path.h"

namespace {

namespace fs = std::filesystem;
using digilex::words::HostPath;
using digilex::words::resolveDosPath;

void check(bool holds) {
  if (!holds) std::abort();
}

fs::path driveC;
fs::path canonicalDriveC;

// A drive C: inside a folder that holds files of its own, which no path on C: may reach.
void makeDrive() {
  const fs::path base =
      fs::temp_directory_path() / ("digilex-dos-path-fuzz-" + std::to_string(::getpid()));
  driveC = base / "c";
  for (const char* folder : {"digilex", "DIGILEX2", "Digilex/Sub", "a/b/c", "spazio x"}) {
    fs::create_directories(driveC / folder);
  }
  for (const char* file : {"digilex/parole.txt", "digilex/PAROLE.TXT", "DIGILEX2/parole.txt",
                           "a/b/c/d.txt", "autoexec.bat", "spazio x/y"}) {
    std::ofstream(driveC / file) << "X";
  }
  std::ofstream(base / "outside.txt") << "X";
  fs::create_directories(base / "digilex");
  canonicalDriveC = fs::canonical(driveC);
  std::atexit([] {
    std::error_code error;
    fs::remove_all(driveC.parent_path(), error);
  });
}

// Whether `path` names `folder` or something inside it, component by component.
bool inside(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  makeDrive();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view dosPath(reinterpret_cast<const char*>(data), size);
  const HostPath found = resolveDosPath(dosPath, driveC);
  const bool onDriveC = size >= 2 && (data[0] == 'c' || data[0] == 'C') && data[1] == ':';
  if (!onDriveC) {
    check(found.status == HostPath::Status::PathNotFound);
    return 0;
  }
  check(inside(found.path, driveC));
  if (found.status != HostPath::Status::Found) return 0;
  // What was found is there, and is inside the drive once the system has read the path.
  std::error_code error;
  const fs::path real = fs::canonical(found.path, error);
  check(!error);
  check(inside(real, canonicalDriveC));
  return 0;
}
