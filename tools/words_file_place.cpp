// words_file_place: prints the host path of the words file that the program's "A" reads, found
// the program's own way (drive C: is the home directory, each name matched without regard to
// case). Exit status 0 when the file is there, 1 when it is not: the path printed is then the
// one to create, inside whatever part of the path already exists.

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "words_file/dos_path.h"

namespace {

// The words file's name as the program gives it.
constexpr const char* kWordsFile = "c:\\digilex\\parole.txt";

// Drive C:, chosen as the program chooses it.
std::filesystem::path homeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr) return entry->pw_dir;
  return "/";
}

}  // namespace

int main() {
  const digilex::words::HostPath place =
      digilex::words::resolveDosPath(kWordsFile, homeDirectory());
  std::cout << place.path.string() << "\n" << std::flush;
  if (!std::cout) return 2;
  return place.status == digilex::words::HostPath::Status::Found ? 0 : 1;
}
