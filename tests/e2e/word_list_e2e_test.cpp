// The list mode of the real binary from a shell, in a pipe: no terminal needed, quiet when the
// reader goes away.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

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
  const fs::path converter = fs::path(DIGILEX_BINARY).parent_path() / "tools" / "digilex-words";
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

// From a shell, as a script sees them: standard output, standard error and grep's statuses. An
// argument that starts with "-" is never opened as a file, even where a file of that name is
// there; "./-x" and a name after "--" are.
TEST_F(WordListE2e, StatusesMessagesAndFileNamesThatStartWithADash) {
  std::ofstream(dir() / "-x", std::ios::binary) << "CIAO\r\n";
  std::ofstream(dir() / "words.txt", std::ios::binary) << "MAMMA\r\nCIAO\r\n";
  struct Case {
    const char* arguments;
    const char* output;  // standard output, standard error, then the status
  };
  const Case cases[] = {
      {"--list 2426 words.txt", "1  CIAO  [2426]\n[exit 0]\n"},
      {"62662 words.txt --list", "1  MAMMA  [62662]\n[exit 0]\n"},
      {"--list 999 words.txt", "[exit 1]\n"},
      {"--list 2426 none.txt", "digilex: none.txt: No such file or directory\n[exit 2]\n"},
      {"--list 2426 -x",
       "digilex: invalid option -- 'x'\nTry 'digilex --help' for more information.\n[exit 2]\n"},
      {"--list 2426 --x",
       "digilex: unrecognized option '--x'\nTry 'digilex --help' for more "
       "information.\n[exit 2]\n"},
      {"--list 2426 ./-x", "1  CIAO  [2426]\n[exit 0]\n"},
      {"--list 2426 -- -x", "1  CIAO  [2426]\n[exit 0]\n"},
      {"--number ciao", "2426\n[exit 0]\n"},
      {"--number",
       "digilex: missing operand\nTry 'digilex --help' for more information.\n[exit 2]\n"},
  };
  for (const Case& c : cases) {
    const std::string output = shellOutput("cd " + dir().string() + " && { " + DIGILEX_BINARY +
                                           " " + c.arguments + "; echo \"[exit $?]\"; } 2>&1");
    EXPECT_EQ(output, c.output) << c.arguments;
  }
}

std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// grep's statuses for --phrases too: 0 when a phrase was found, 1 when none was, 2 on an error,
// and its usage errors as every mode's.
TEST_F(WordListE2e, PhrasesStatusesAsGreps) {
  std::ofstream(dir() / "words.txt", std::ios::binary) << "ciao\n";
  const auto run = [&](const std::string& arguments) {
    return shellOutput("cd " + dir().string() + " && { " + DIGILEX_BINARY + " --phrases " +
                       arguments + " 2>" + (dir() / "errors").string() +
                       "; echo \"[exit $?]\"; } </dev/null");
  };
  const auto errors = [&] { return contentsOf(dir() / "errors"); };
  EXPECT_EQ(run("--top=0 2426"), "[exit 2]\n");
  EXPECT_EQ(errors(), "digilex: invalid --top '0' (a whole number from 1 to " +
                          std::to_string(std::numeric_limits<std::size_t>::max()) +
                          ")\n"
                          "Try 'digilex --help' for more information.\n");
  const std::string found = run("--word-list=words.txt --digits=none 2426");
  EXPECT_NE(found.find("[exit 0]"), std::string::npos) << found << errors();
  EXPECT_NE(found, "[exit 0]\n") << "a phrase found, nothing printed";
  EXPECT_EQ(run("--word-list=words.txt --digits=none 2427"), "[exit 1]\n") << errors();
  EXPECT_EQ(run("--word-list=none.txt 2426"), "[exit 2]\n");
  EXPECT_EQ(errors(), "digilex: none.txt: No such file or directory\n");
}

// The program run with `arguments`, its standard output into `output`; gives its peak resident
// memory in KiB, or -1 when it did not end with status 0.
long peakMemoryOf(const std::vector<std::string>& arguments, const fs::path& output) {
  std::vector<std::string> words = {DIGILEX_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  const int spawned =
      ::posix_spawn(&child, DIGILEX_BINARY, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return -1;
  }
  return usage.ru_maxrss;
}

// --longest holds its fits in bounded memory, whatever their number: here a million words that
// all fit, of every length, listed as --list lists them, longest first and in file order within
// a length.
TEST_F(WordListE2e, LongestFirstInBoundedMemory) {
#if DIGILEX_SANITIZED
  GTEST_SKIP() << "the sanitizers' own memory hides the program's";
#endif
  const std::string number(15, '2');
  const fs::path words = dir() / "every-word-fits.txt";
  {
    std::ofstream out(words, std::ios::binary);
    std::mt19937 random(16);
    std::uniform_int_distribution<int> length(1, 15);
    std::uniform_int_distribution<int> letter(0, 2);
    for (int i = 0; i < 1000000; ++i) {
      std::string word(static_cast<std::size_t>(length(random)), 'A');
      for (char& c : word) c = static_cast<char>('A' + letter(random));
      out << word << "\r\n";
    }
  }
  const long inFileOrder = peakMemoryOf({"--list", number, words.string()}, dir() / "list");
  const long longestFirst =
      peakMemoryOf({"--list", "--longest", number, words.string()}, dir() / "longest");
  ASSERT_GT(inFileOrder, 0);
  ASSERT_GT(longestFirst, 0);
  EXPECT_LT(longestFirst, 16 * 1024) << "KiB at the peak; in file order: " << inFileOrder;

  // The lines of --list, stably sorted by the length of their word.
  std::vector<std::string> lines;
  std::istringstream listed(contentsOf(dir() / "list"));
  for (std::string line; std::getline(listed, line);) lines.push_back(line + "\n");
  ASSERT_EQ(lines.size(), 1000000u);
  const auto wordLength = [](const std::string& line) {
    const std::size_t first = line.find("  ") + 2;
    return line.find("  ", first) - first;
  };
  std::stable_sort(lines.begin(), lines.end(), [&](const std::string& a, const std::string& b) {
    return wordLength(a) > wordLength(b);
  });
  std::string expected;
  for (const std::string& line : lines) expected += line;
  EXPECT_TRUE(contentsOf(dir() / "longest") == expected) << "the lines differ";
}

}  // namespace
}  // namespace digilex::e2e
