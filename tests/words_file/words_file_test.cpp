/*
 * Checks opening and reading the words file on real files, and the error codes given when that
 * fails. Each fixture test lays out files below a temporary folder that stands for drive C, then
 * either reads the file whole or collects the error of opening it. Both helpers resolve the DOS
 * path anew on each call, so a test can add files between calls and see the choice change. The
 * last test needs no files and maps errno values directly.
 */
#include "words_file/words_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temporary_home.h"
#include "words_file/dos_path.h"
#include "words_file/words_file_reader.h"

namespace digilex::words {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWordsFile = "c:\\digilex\\parole.txt";

// GoogleTest builds a new fixture object for each test, so files made by one test are not in the
// home_ of another.
class WordsFileTest : public ::testing::Test {
 protected:
  const fs::path& driveC() const { return home_.path(); }

  // Creates the missing folders above the file and replaces the content of an existing one.
  fs::path makeFile(const fs::path& relative, const std::string& content) {
    const fs::path path = driveC() / relative;
    fs::create_directories(path.parent_path());
    // The unnamed stream closes at the end of this statement, so the content is in the file before
    // the path is returned. Binary mode keeps CR LF as given.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  // Everything the words file at kWordsFile holds, read through its blocks.
  std::string readWordsFile() {
    const auto file = WordsFile::open(resolveDosPath(kWordsFile, driveC()));
    std::string content;
    char block[4096];
    // A count of 0 is the end of the file; a shorter block is appended by its count, as the rest
    // of the buffer holds older bytes.
    for (std::size_t count; (count = file->read(block, sizeof block)) != 0;) {
      content.append(block, count);
    }
    return content;
  }

  // The error that opening kWordsFile gives; fails the test when it opens.
  WordsFileError openingError() {
    try {
      WordsFile::open(resolveDosPath(kWordsFile, driveC()));
    } catch (const WordsFileError& error) {
      return error;
    }
    ADD_FAILURE() << "the words file opened";
    // Code 0 matches none of the codes the tests expect, so the caller's own check fails too.
    return WordsFileError(0, "");
  }

 private:
  testing_support::TemporaryHome home_;
};

TEST_F(WordsFileTest, ReadsTheWholeFileAcrossManyBlocks) {
  std::string content;
  // The lines come to 1,288,890 bytes, so reading them takes at least 315 blocks of 4096.
  for (int i = 0; i < 100'000; ++i) content += "PAROLA" + std::to_string(i) + "\r\n";
  makeFile("digilex/parole.txt", content);
  EXPECT_EQ(readWordsFile(), content);

  const auto file = WordsFile::open(resolveDosPath(kWordsFile, driveC()));
  WordsFileReader reader(*file);
  std::string item;
  int items = 0;
  do {
    if (!reader.readItem(item)) break;
    ++items;
  } while (!reader.atEnd());
  EXPECT_EQ(items, 100'000);
  // The loop stops on atEnd before another readItem, so item still holds the last word, whose 11
  // characters are below the length at which items are cut.
  EXPECT_EQ(item, "PAROLA99999");
}

// Needs a file system that tells upper from lower case, as DIGILEX and digilex are two folders
// here. Files are only added, so each later answer shows the better spelling winning over those
// already there.
TEST_F(WordsFileTest, FoundWhateverTheCaseAndExactSpellingFirst) {
  makeFile("DIGILEX/PAROLE.TXT", "UPPER\r\n");
  EXPECT_EQ(readWordsFile(), "UPPER\r\n");
  makeFile("DIGILEX/parole.txt", "WRONG FOLDER\r\n");
  makeFile("digilex/PAROLE.TXT", "OTHER\r\n");
  EXPECT_EQ(readWordsFile(), "OTHER\r\n");  // the folder's exact spelling counts first too
  makeFile("digilex/parole.txt", "EXACT\r\n");
  EXPECT_EQ(readWordsFile(), "EXACT\r\n");
}

TEST_F(WordsFileTest, MissingFolderIsPathNotFound) {
  const WordsFileError error = openingError();
  EXPECT_EQ(error.code(), 76);
  EXPECT_STREQ(error.what(), "Path not found");
  // The path reported is the one asked for, in its own spelling, though nothing exists there.
  EXPECT_EQ(error.hostPath(), (driveC() / "digilex/parole.txt").string());
}

TEST_F(WordsFileTest, MissingFileIsFileNotFound) {
  // Another file makes the folder exist, which turns the expected code from 76 into 53.
  makeFile("digilex/altre.txt", "CIAO\r\n");
  const WordsFileError error = openingError();
  EXPECT_EQ(error.code(), 53);
  EXPECT_STREQ(error.what(), "File not found");
  EXPECT_EQ(error.hostPath(), (driveC() / "digilex/parole.txt").string());
}

// Linux lets a folder be opened for reading and fails only at the first read, so this checks that
// open already reports it.
TEST_F(WordsFileTest, FolderInPlaceOfTheFileIsAccessError) {
  fs::create_directories(driveC() / "digilex/parole.txt");
  const WordsFileError error = openingError();
  EXPECT_EQ(error.code(), 75);
  EXPECT_STREQ(error.what(), "Path/File access error");
  EXPECT_EQ(error.hostPath(), (driveC() / "digilex/parole.txt").string());
}

// A pipe would keep the opening waiting for a writer, a device the search running for ever.
TEST_F(WordsFileTest, PipeOrDeviceInPlaceOfTheFileIsAccessError) {
  fs::create_directories(driveC() / "digilex");
  ASSERT_EQ(::mkfifo((driveC() / "digilex/parole.txt").c_str(), 0600), 0);
  EXPECT_EQ(openingError().code(), 75);
  // The pipe must go first, since create_symlink fails on a name that is taken.
  fs::remove(driveC() / "digilex/parole.txt");
  fs::create_symlink("/dev/zero", driveC() / "digilex/parole.txt");
  EXPECT_EQ(openingError().code(), 75);
}

TEST_F(WordsFileTest, UnreadableFileIsAccessError) {
  // Without the skip, the file would open for root and openingError would fail the test.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its mode";
  const fs::path file = makeFile("digilex/parole.txt", "CIAO\r\n");
  fs::permissions(file, fs::perms::none);
  const WordsFileError error = openingError();
  EXPECT_EQ(error.code(), 75);
  EXPECT_EQ(error.hostPath(), file.string());
}

struct HostErrorCase {
  int errnoValue;
  WordsFileError::Step step;
  int code;
  const char* message;
};

TEST(WordsFileError, HostErrorsTakeTheirCodes) {
  using Step = WordsFileError::Step;
  // Two errno values of the same step can part: while opening, ENOENT gives 53 but ENOTDIR gives
  // 76.
  const HostErrorCase cases[] = {
      {ENOENT, Step::Opening, 53, "File not found"},
      {ELOOP, Step::Opening, 53, "File not found"},
      {ENAMETOOLONG, Step::Opening, 53, "File not found"},
      {ENOTDIR, Step::Opening, 76, "Path not found"},
      {EAGAIN, Step::Opening, 70, "Permission denied"},
      {ETXTBSY, Step::Opening, 70, "Permission denied"},
      {EBUSY, Step::Reading, 70, "Permission denied"},
      {EACCES, Step::Opening, 75, "Path/File access error"},
      {EPERM, Step::Opening, 75, "Path/File access error"},
      {EROFS, Step::Opening, 75, "Path/File access error"},
      {EISDIR, Step::Reading, 75, "Path/File access error"},
      {EIO, Step::Reading, 75, "Path/File access error"},
      {EINVAL, Step::Reading, 75, "Path/File access error"},
  };
  for (const HostErrorCase& c : cases) {
    const WordsFileError error = WordsFileError::fromErrno(c.errnoValue, c.step, "/p");
    EXPECT_EQ(error.code(), c.code) << std::strerror(c.errnoValue);
    EXPECT_STREQ(error.what(), c.message) << std::strerror(c.errnoValue);
    EXPECT_EQ(error.hostPath(), "/p");
  }
}

}  // namespace
}  // namespace digilex::words
