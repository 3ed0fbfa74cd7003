#include "words_file/dos_path.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace digilex::words {

namespace {

namespace fs = std::filesystem;

// DOS folds only the ASCII letters; other bytes compare as they are.
char foldCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return foldCase(x) == foldCase(y); });
}

std::vector<std::string> splitNames(std::string_view path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find_first_of("\\/", start), path.size());
    if (end > start) names.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// The entry of `folder` that `name` stands for: the exact spelling when there is one, else the
// first (in name order, so the choice does not depend on the folder's order) that differs only
// in case. A name that holds code 0 is never found: the host would read it only up to that code,
// and find the folder around it.
std::optional<fs::path> findEntry(const fs::path& folder, const std::string& name) {
  if (name.find('\0') != std::string::npos) return std::nullopt;
  std::error_code error;
  if (fs::exists(fs::symlink_status(folder / name, error))) return folder / name;
  std::optional<std::string> best;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (sameNameIgnoringCase(entry, name) && (!best || entry < *best)) best = entry;
  }
  if (!best) return std::nullopt;
  return folder / *best;
}

bool isFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// The path tried when `names` from `index` on could not be found: the part found, then the rest
// as written.
fs::path withRest(fs::path found, const std::vector<std::string>& names, std::size_t index) {
  for (; index < names.size(); ++index) found /= names[index];
  return found;
}

}  // namespace

HostPath resolveDosPath(std::string_view dosPath, const fs::path& driveC) {
  using Status = HostPath::Status;
  const bool onDriveC = dosPath.size() >= 2 && foldCase(dosPath[0]) == 'C' && dosPath[1] == ':';
  // No host folder stands for another drive: the message can only show the path as written.
  if (!onDriveC) return {fs::path(dosPath), Status::PathNotFound};
  const std::vector<std::string> names = splitNames(dosPath.substr(2));

  std::vector<fs::path> folders{driveC};  // the chain of folders from the drive's root
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    if (names[i] == ".") continue;
    if (names[i] == "..") {
      if (folders.size() > 1) folders.pop_back();
      continue;
    }
    const std::optional<fs::path> entry = findEntry(folders.back(), names[i]);
    if (!entry) {
      return {withRest(folders.back(), names, i),
              last ? Status::FileNotFound : Status::PathNotFound};
    }
    if (last) return {*entry, Status::Found};
    if (!isFolder(*entry)) return {withRest(*entry, names, i + 1), Status::PathNotFound};
    folders.push_back(*entry);
  }
  // The path names a folder (or the root) and no file.
  return {folders.back(), Status::FileNotFound};
}

}  // namespace digilex::words
