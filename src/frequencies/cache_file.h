#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace digilex::words {

// Writes the pieces one after another as the whole of `file`, through a file of its own beside
// it (named for this process and call) renamed over it when whole, so that a reader never sees
// a file half written and two writers never share one. The folder is made when missing. False,
// with nothing left behind, when that cannot be done.
bool replaceWhole(const std::filesystem::path& file,
                  std::initializer_list<std::string_view> pieces);

// What a kept file keeps of a file it was made from, to tell when that changed: its size, the
// times its bytes and its entry last changed, and its identity (device and inode), as one line
// of text; none when it cannot be looked at.
std::optional<std::string> fileStamp(const std::filesystem::path& file);

// A checksum of `bytes` (not a secure one: it tells a damaged file, not a forged one).
std::uint64_t checksumOf(std::string_view bytes);

// The shape of a kept file: its magic, the version of its format and this machine's byte order,
// the stamp of what it was made from (its length first; padded to a multiple of 8 bytes from the
// file's start where `padStamp`), then its body's length and checksum, then the body.
struct KeptFormat {
  std::string_view magic;
  std::uint32_t version;
  bool padStamp;
  const char* notOfThisKind;  // what a file of another kind is said to be
  const char* tooLong;        // what a file of bytes past its body is said to be
};

// What comes before `body` in a kept file of `format` made from `stamp`.
std::string keptHead(const KeptFormat& format, std::string_view stamp, std::string_view body);

// The body of the kept file `bytes` of `format`. None when the file is outdated (of another
// version or byte order, or made from another stamp: made anew without a word), or damaged:
// then `problem` says why ("cut short", "its checksum does not match", or the format's own).
std::optional<std::string_view> keptBody(const KeptFormat& format, std::string_view bytes,
                                         std::string_view stamp, const char*& problem);

// The numbers of a kept file, in this machine's byte order: `value` appended to `bytes`, or
// taken from the front of `bytes` (false, and nothing taken, when too few are left).
template <typename T>
void putNumber(std::string& bytes, T value) {
  bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}
template <typename T>
bool takeNumber(std::string_view& bytes, T& value) {
  if (bytes.size() < sizeof value) return false;
  std::memcpy(&value, bytes.data(), sizeof value);
  bytes.remove_prefix(sizeof value);
  return true;
}

}  // namespace digilex::words
