// The list mode of the real binary from a shell, in a pipe: no terminal needed, quiet when the
// reader goes away.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "e2e/tmux_session.h"

namespace digilex::e2e {
namespace {

namespace fs = std::filesystem;

class WordListE2e : public testing::Test {
 protected:
  WordListE2e() : dir_(fs::temp_directory_path() / ("digilex-list-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
  }
  ~WordListE2e() override { fs::remove_all(dir_); }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

TEST_F(WordListE2e, ABrokenPipeEndsTheListQuietly) {
  const fs::path words = dir() / "parole.txt";
  {
    std::ofstream out(words, std::ios::binary);
    for (int i = 0; i < 200000; ++i) out << "CIAO\r\nMAMMA\r\n";
  }
  const std::string command = "bash -c '" + std::string(DIGILEX_BINARY) + " --list 2426 " +
                              words.string() + " 2>" + (dir() / "errors").string() +
                              " </dev/null | head -2; echo \"status ${PIPESTATUS[0]}\"'";
  EXPECT_EQ(shellOutput(command), "1  CIAO  [2426]\n1  CIAO  [2426]\nstatus 0\n");
  EXPECT_EQ(fs::file_size(dir() / "errors"), 0u);
}

TEST_F(WordListE2e, TheItalianWordsFileListsItsFitsInAPipe) {
  const fs::path converter = fs::path(DIGILEX_BINARY).parent_path() / "tools" / "make_words_file";
  if (!fs::exists("/usr/share/dict/italian") || !fs::exists(converter)) {
    GTEST_SKIP() << "needs the Italian word list (witalian) and the converter";
  }
  const fs::path words = dir() / "parole.txt";
  shellOutput(converter.string() + " /usr/share/dict/italian " + words.string() + " 2>/dev/null");
  const std::string listed = shellOutput(std::string(DIGILEX_BINARY) + " --list 022726273486539 " +
                                         words.string() + " | head -3");
  const std::regex line(R"(([0-9]+)  ([A-Z_]+)  ([0-9]*)\[([0-9]+)\]([0-9]*)\n)");
  int lines = 0;
  for (auto it = std::sregex_iterator(listed.begin(), listed.end(), line);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    EXPECT_EQ(std::stoi(m[1]), static_cast<int>(m[3].length()) + 1) << m[0];
    EXPECT_EQ(m[2].length(), m[4].length()) << m[0];
    EXPECT_EQ(m[3].str() + m[4].str() + m[5].str(), "022726273486539") << m[0];
    ++lines;
  }
  EXPECT_EQ(lines, 3) << listed;
  // The whole list goes through a pipe too.
  const std::string all = shellOutput(std::string(DIGILEX_BINARY) + " --list 022726273486539 " +
                                      words.string() + " | wc -l");
  EXPECT_GT(std::stoi(all), 3);
}

}  // namespace
}  // namespace digilex::e2e
