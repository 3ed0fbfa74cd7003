// make_words_file INPUT OUTPUT: writes the words file for a UTF-8 word list with one word a line
// ("-" for standard input or output). Never overwrites an existing OUTPUT.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

#include "words_list_conversion.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "make_words_file";

int fail(const std::string& message) {
  std::cerr << kProgram << ": " << message << "\n";
  return 1;
}

// Creates `path` for writing, and the folders it needs; never one that already exists.
std::FILE* createOutput(const std::string& path, std::string& error) {
  const fs::path parent = fs::path(path).parent_path();
  std::error_code folderError;
  if (!parent.empty()) fs::create_directories(parent, folderError);
  if (folderError) {
    error = "cannot create the folder " + parent.string() + ": " + folderError.message();
    return nullptr;
  }
  std::FILE* file = std::fopen(path.c_str(), "wbx");  // "x": fails when the file exists
  if (file == nullptr) {
    error = errno == EEXIST ? path + " already exists; it is left as it is"
                            : "cannot create " + path + ": " + std::strerror(errno);
  }
  return file;
}

// Converts every line of `in` into `out`; false when writing fails.
bool convert(std::istream& in, std::FILE* out, digilex::words::WordListConverter& converter) {
  std::string line;
  while (std::getline(in, line)) {
    if (const auto wordLine = converter.convertLine(line)) {
      if (std::fwrite(wordLine->data(), 1, wordLine->size(), out) != wordLine->size()) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << kProgram << " INPUT OUTPUT\n"
              << "Writes the words file (capitals, code page 437, CR LF line ends, accented\n"
              << "vowels as the vowel and an apostrophe) for a UTF-8 word list with one word a\n"
              << "line. \"-\" reads standard input or writes standard output. An existing OUTPUT\n"
              << "is never overwritten.\n";
    return 2;
  }
  const std::string inputPath = argv[1];
  const std::string outputPath = argv[2];

  std::ifstream inputFile;
  if (inputPath != "-") {
    inputFile.open(inputPath, std::ios::binary);
    if (!inputFile) return fail("cannot read " + inputPath + ": " + std::strerror(errno));
  }
  std::istream& input = inputPath == "-" ? std::cin : inputFile;

  std::FILE* output = stdout;
  if (outputPath != "-") {
    std::string error;
    output = createOutput(outputPath, error);
    if (output == nullptr) return fail(error);
  }

  digilex::words::WordListConverter converter;
  const bool written = convert(input, output, converter);
  const bool readFailed = input.bad();
  const bool closed = output == stdout ? std::fflush(output) == 0 : std::fclose(output) == 0;
  if (!written || !closed || readFailed) {
    // A half-written words file would pass for a whole one.
    if (outputPath != "-") std::remove(outputPath.c_str());
    return fail(readFailed ? "cannot read " + inputPath : "cannot write " + outputPath);
  }

  const auto& counts = converter.counts();
  std::cerr << kProgram << ": " << counts.written << " words written, " << counts.skipped
            << " skipped (a character with no form in code page 437), " << counts.duplicates
            << " repeated\n";
  return 0;
}
