/*
 * Checks how a cache file is written and how its bytes are summed. The tests give replaceWhole a
 * path and pieces of text, then read the file back and count the entries of its folder, so that a
 * damaged old file or a leftover shows. checksumOf is tried on strings in memory, with no file.
 */
#include "frequencies/cache_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temporary_home.h"

namespace digilex::words {
namespace {

// Read as binary, so zeros and line ends come back as they were written. A file that cannot be
// opened gives an empty text.
std::string contentsOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

std::size_t entriesIn(const std::filesystem::path& folder) {
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
    ++entries;
  }
  return entries;
}

TEST(CacheFile, IsThePiecesWholeInAFolderMadeForItAndReplacesWhatWasThere) {
  const testing_support::TemporaryHome home;
  const std::filesystem::path file = home.path() / "cache" / "digilex" / "it.lm";
  // Neither folder exists yet. The last piece is given its length because its zero would otherwise
  // end it after one byte; 5, 0 and 4 bytes make the 9 compared next.
  ASSERT_TRUE(replaceWhole(file, {"head\n", "", std::string_view("b\0dy", 4)}));
  EXPECT_EQ(contentsOf(file), std::string("head\nb\0dy", 9));
  // Shorter than what it replaces, so any rest of the old text would show.
  ASSERT_TRUE(replaceWhole(file, {"new"}));
  EXPECT_EQ(contentsOf(file), "new");
  EXPECT_EQ(entriesIn(file.parent_path()), 1U) << "a part file was left beside it";
}

TEST(CacheFile, ThatCannotBeWrittenLeavesNothingAndTheOldFileAsItWas) {
  const testing_support::TemporaryHome home;
  // A folder where the file would go is a plain file: the folder cannot be made.
  const std::filesystem::path blocker = home.path() / "cache";
  std::ofstream(blocker) << "not a folder";
  EXPECT_FALSE(replaceWhole(blocker / "it.lm", {"text"}));
  EXPECT_EQ(contentsOf(blocker), "not a folder");

  // The name is taken by a folder that holds something: the rename over it fails.
  const std::filesystem::path taken = home.path() / "taken";
  std::filesystem::create_directories(taken / "inside");
  EXPECT_FALSE(replaceWhole(taken, {"text"}));
  EXPECT_TRUE(std::filesystem::is_directory(taken / "inside"));
  // The two are the plain file and the folder made above.
  EXPECT_EQ(entriesIn(home.path()), 2U) << "a part file was left behind";
}

// Any byte changed, in the lanes or in the rest after them, and any length, give another
// checksum.
TEST(CacheFileChecksum, TellsAnyByteChangedAndAnyLength) {
  std::string bytes;
  // 37 is odd, so the 150 bytes all differ.
  for (int i = 0; i < 150; ++i) bytes += static_cast<char>(i * 37 + 11);
  std::vector<std::uint64_t> lengths;
  for (std::size_t size = 0; size <= bytes.size(); ++size) {
    const std::string_view whole = std::string_view(bytes).substr(0, size);
    const std::uint64_t sum = checksumOf(whole);
    lengths.push_back(sum);
    for (std::size_t at = 0; at < size; ++at) {
      // The lowest and the highest bit of the byte.
      for (const int flip : {0x01, 0x80}) {
        std::string changed(whole);
        changed[at] = static_cast<char>(changed[at] ^ flip);
        ASSERT_NE(checksumOf(changed), sum) << size << " bytes, byte " << at;
      }
    }
  }
  // Sorting puts equal sums side by side; the 151 sums, for lengths 0 to 150, must all differ.
  std::sort(lengths.begin(), lengths.end());
  EXPECT_EQ(std::adjacent_find(lengths.begin(), lengths.end()), lengths.end());
}

}  // namespace
}  // namespace digilex::words
