/*
 * Checks how resolveDosPath turns a DOS path into a host path below a folder that stands for drive
 * C:. Each test builds its files in a temporary home of its own, resolves paths against it and
 * compares both the status and the host path, or just one of them. The tests cover letter case,
 * dot steps, missing parts, code 0 and other drives.
 */
#include "words_file/dos_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temporary_home.h"

namespace digilex::words {
namespace {

namespace fs = std::filesystem;
using Status = HostPath::Status;

class DosPathTest : public ::testing::Test {
 protected:
  const fs::path& driveC() const { return home_.path(); }

  // Creates the folders on the way too, and returns the path in the spelling it was made with,
  // which the tests expect back.
  fs::path makeFile(const fs::path& relative) {
    const fs::path path = driveC() / relative;
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is written and closed by the end of this statement.
    std::ofstream(path) << "X";
    return path;
  }

 private:
  testing_support::TemporaryHome home_;
};

TEST_F(DosPathTest, FindsTheWordsFileInTheHomeFolder) {
  const fs::path file = makeFile("digilex/parole.txt");
  const HostPath found = resolveDosPath("c:\\digilex\\parole.txt", driveC());
  EXPECT_EQ(found.status, Status::Found);
  EXPECT_EQ(found.path, file);
}

TEST_F(DosPathTest, NamesMatchWhateverTheirCase) {
  const fs::path file = makeFile("DIGILEX/Parole.TXT");
  for (const char* dosPath : {"c:\\digilex\\parole.txt", "C:\\DIGILEX\\PAROLE.TXT",
                              "c:/Digilex/parole.txt", "c:\\digilex\\\\parole.txt"}) {
    const HostPath found = resolveDosPath(dosPath, driveC());
    EXPECT_EQ(found.status, Status::Found) << dosPath;
    EXPECT_EQ(found.path, file) << dosPath;
  }
}

// Needs a host file system that tells case apart, or the three files would be one. Folder and file
// are each matched exactly first: DIGILEX holds two spellings of the name, and the one asked for
// wins.
TEST_F(DosPathTest, ExactSpellingIsPreferred) {
  makeFile("DIGILEX/PAROLE.TXT");
  makeFile("DIGILEX/Parole.txt");
  const fs::path exact = makeFile("digilex/parole.txt");
  EXPECT_EQ(resolveDosPath("c:\\digilex\\parole.txt", driveC()).path, exact);
  EXPECT_EQ(resolveDosPath("c:\\DIGILEX\\Parole.txt", driveC()).path,
            driveC() / "DIGILEX/Parole.txt");
}

TEST_F(DosPathTest, DotAndDotDotStepThroughFolders) {
  const fs::path file = makeFile("digilex/parole.txt");
  // The first .. is already at the root of the drive and stays there; the later one leaves
  // digilex, which is then entered again.
  EXPECT_EQ(resolveDosPath("c:\\..\\.\\digilex\\..\\digilex\\parole.txt", driveC()).path, file);
}

struct MissingCase {
  const char* name;
  const char* existing;  // a file made first, relative to drive C:, or ""
  const char* dosPath;
  // PathNotFound when a folder on the way is missing or is a file, FileNotFound when only the last
  // name is missing.
  Status status;
  // The whole path is reported, including the parts after the first missing one.
  const char* tried;  // the host path reported, relative to drive C:
};

TEST_F(DosPathTest, MissingPartsAreNamed) {
  const MissingCase cases[] = {
      {"no folder", "", "c:\\digilex\\parole.txt", Status::PathNotFound, "digilex/parole.txt"},
      {"no file", "digilex/altro.txt", "c:\\digilex\\parole.txt", Status::FileNotFound,
       "digilex/parole.txt"},
      {"file where a folder should be", "digilex", "c:\\digilex\\parole.txt", Status::PathNotFound,
       "digilex/parole.txt"},
      {"deeper folder missing", "digilex/altro.txt", "c:\\digilex\\sub\\parole.txt",
       Status::PathNotFound, "digilex/sub/parole.txt"},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (*c.existing != '\0') makeFile(c.existing);
    const HostPath missing = resolveDosPath(c.dosPath, driveC());
    EXPECT_EQ(missing.status, c.status);
    EXPECT_EQ(missing.path, driveC() / c.tried);
    // Clears the way for the next case: a file left under the name digilex would keep the folder
    // from being made.
    fs::remove_all(driveC() / "digilex");
  }
}

// The host stops reading a name at code 0, so a name that holds one would find the folder around
// it: such a name is never found.
TEST_F(DosPathTest, ANameWithCodeZeroIsNeverFound) {
  makeFile("digilex/parole.txt");
  using namespace std::string_literals;
  // The s suffix carries the text past the zero. Cut there, this path would name the existing
  // folder, and the last one below the existing file.
  EXPECT_EQ(resolveDosPath("c:\\digilex\\\0x"s, driveC()).status, Status::FileNotFound);
  EXPECT_EQ(resolveDosPath("c:\\di\0\\parole.txt"s, driveC()).status, Status::PathNotFound);
  EXPECT_EQ(resolveDosPath("c:\\digilex\\parole.txt\0"s, driveC()).status, Status::FileNotFound);
}

// The file exists under drive C:, so the missing or different drive alone decides. The path comes
// back as given, not placed below the folder of drive C:.
TEST_F(DosPathTest, OnlyDriveCIsKnown) {
  makeFile("digilex/parole.txt");
  for (const char* dosPath :
       {"d:\\digilex\\parole.txt", "\\digilex\\parole.txt", "digilex\\parole.txt"}) {
    const HostPath missing = resolveDosPath(dosPath, driveC());
    EXPECT_EQ(missing.status, Status::PathNotFound) << dosPath;
    EXPECT_EQ(missing.path, fs::path(dosPath));
  }
}

}  // namespace
}  // namespace digilex::words
