// words_file_place: prints the host path of the words file that the program's "A" reads, found
// the program's own way (drive C: is the home directory, each name matched without regard to
// case). Exit status 0 when the file is there, 1 when it is not: the path printed is then the
// one to create, inside whatever part of the path already exists.
//
// words_file_place --hint FILE: prints what the program says of FILE when it is not a words
// file that "A" reads as meant (its lines, its letters, its encoding; see words_file_hints.h),
// nothing when it is. Exit status 0, or 2 when FILE cannot be read.

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "modes/list_mode.h"
#include "modes/words_file_hints.h"
#include "words_file/dos_path.h"
#include "words_file/words_file.h"

namespace {

// The words file's name as the program gives it.
constexpr const char* kWordsFile = "c:\\digilex\\parole.txt";

// Drive C:, chosen as the program chooses it.
std::filesystem::path homeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr) return entry->pw_dir;
  return "/";
}

// The hint of the file read through as "A" reads it, when nothing fits.
int printHint(const std::filesystem::path& path) {
  using namespace digilex::words;
  try {
    const std::unique_ptr<WordsFile> file =
        WordsFile::open(HostPath{path, HostPath::Status::Found});
    SampledSource sampled(*file);
    const std::size_t items =
        forEachFittingWord(sampled, "", [](int, std::string_view) { return true; });
    if (const std::optional<std::string> hint = wordsFileHint(sampled.sample(), items, false)) {
      std::cout << *hint << "\n" << std::flush;
    }
    return std::cout ? 0 : 2;
  } catch (const std::exception& error) {
    std::cerr << "words_file_place: " << error.what() << "\n";
    return 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--hint") return printHint(argv[2]);
  const digilex::words::HostPath place =
      digilex::words::resolveDosPath(kWordsFile, homeDirectory());
  std::cout << place.path.string() << "\n" << std::flush;
  if (!std::cout) return 2;
  return place.status == digilex::words::HostPath::Status::Found ? 0 : 1;
}
