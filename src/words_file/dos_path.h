#pragma once

#include <filesystem>
#include <string_view>

namespace digilex::words {

// A DOS path placed on the host, and what was found there.
struct HostPath {
  enum class Status {
    Found,         // every name was found; `path` is the entry to open
    PathNotFound,  // a folder of the path, or its drive, is missing
    FileNotFound,  // the folders are there, the last name is not
  };
  // The host path to open, or the one tried when something is missing (for another drive than
  // C:, the DOS path as written).
  std::filesystem::path path;
  Status status = Status::Found;
};

// Places a DOS path such as "c:\digilex\parole.txt" on the host: drive C: (either case) is the
// folder `driveC`, backslashes (or slashes) separate the names, and each name is looked up in its
// folder as DOS does, case-insensitively, preferring an entry of exactly that spelling. "." and
// ".." step as usual (never above the drive's root). Any other drive, or none, is not found.
HostPath resolveDosPath(std::string_view dosPath, const std::filesystem::path& driveC);

}  // namespace digilex::words
