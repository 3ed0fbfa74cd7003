/*
 * Tests the list and number modes in-process, with output and errors caught in strings and each
 * home a temporary folder. The central check runs the same words file through the headless
 * console's "A" search and through the list, turns both results into Stop values and compares
 * them. Other tests pin the form of a line, the longest-first order with and without temporary
 * files, the exit statuses with their messages, and the refusal of numbers or positions that
 * cannot be fitted. A writer or callback that returns false ends the listing.
 */
#include "modes/list_mode.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/scenario.h"
#include "support/string_writer.h"
#include "support/temporary_home.h"

namespace digilex::words {
namespace {

using namespace std::string_literals;
using testing_support::Scenario;
using testing_support::StringWriter;
using testing_support::TemporaryHome;

// What a shell would see of one run: the exit status, standard output and standard error, kept
// apart so that a test can require one of them to be empty.
struct CommandRun {
  int status;
  std::string out;
  std::string errors;
};

ListRequest listOf(std::string number, std::optional<std::filesystem::path> file = std::nullopt,
                   bool longest = false) {
  ListRequest request;
  request.number = std::move(number);
  request.wordsFile = std::move(file);
  request.longest = longest;
  return request;
}

// Tests lower heldBytes to force the longest-first list out to temporary files; left out, it is
// the program's own limit.
CommandRun runListOf(const ListRequest& request, const std::filesystem::path& driveC,
                     std::size_t heldBytes = kListHeldBytes) {
  StringWriter out;
  std::ostringstream errors;
  const int status = runList(request, driveC, out, errors, heldBytes);
  return {status, out.text(), errors.str()};
}

CommandRun runNumberOf(std::string_view word) {
  StringWriter out;
  std::ostringstream errors;
  const int status = runNumber(word, out, errors);
  return {status, out.text(), errors.str()};
}

// One found word and the 1-based place in the number where it begins; 0 stands for a stop with no
// highlighted letters. The defaulted comparison lets whole vectors be checked with EXPECT_EQ.
struct Stop {
  std::string word;
  int start;
  bool operator==(const Stop&) const = default;
};

// The words that stop "A" in the headless console, in order, each with the start position of
// its highlighted letters (none for the empty word).
std::vector<Stop> stopsOfTheSearch(const std::string& bytes, const std::string& number) {
  // The words file is written before the console starts, and the number is in place before "A"
  // begins the search.
  Scenario run;
  run.writeWordsFile(bytes);
  run.startWithNumber(number);
  run.keys().key("A");
  run.run();
  std::vector<Stop> stops;
  // Each turn reads one stop from row 23 and presses a key to go on; the first row that is not a
  // "found" message ends the loop.
  for (;;) {
    const std::string row = run.text(23, 1, 80);
    const auto end = row.find("\" e' stata trovata!!!");
    if (row.rfind("    La parola \"", 0) != 0 || end == std::string::npos) break;
    int start = 0;
    // The number's fifteen places are columns 26 to 40, so column 26 is start 1 and column 29 is
    // start 4. The scan goes from the left and stops at the first column with background 10 in
    // rows 17 to 20, which is the word's first letter.
    for (int column = 26; column <= 40 && start == 0; ++column) {
      for (int r = 17; r <= 20; ++r) {
        if (run.cell(r, column).bg == 10) start = column - 25;
      }
    }
    // The text before the word, four blanks, "La parola " and the opening quote, is 15 characters
    // long, so the word runs from index 15 up to the closing quote.
    stops.push_back({row.substr(15, end - 15), start});
    run.keys().key("x");
    run.run();
  }
  return stops;
}

// Reads back the lines that listLine makes, relying on the two blanks between fields. In "4  CIAO
// 555[2426]0" the gaps are at 1 and 7, so the word is the 4 characters from index 3 and the start
// is 4.
std::vector<Stop> stopsOfTheList(const std::string& listed) {
  std::vector<Stop> stops;
  std::istringstream lines(listed);
  std::string line;
  while (std::getline(lines, line)) {
    const auto first = line.find("  ");
    const auto second = line.find("  ", first + 2);
    stops.push_back({line.substr(first + 2, second - first - 2), std::stoi(line.substr(0, first))});
  }
  return stops;
}

// The bytes are a std::string because some cases contain code 0, where a C string would end.
struct TrickyFile {
  const char* name;
  std::string bytes;
  const char* number;
};

// The s suffix keeps the zero bytes inside a literal. The literal with \x1a is split because the C
// and F that follow are hexadecimal digits and would join the escape. A new case needs at least
// one word that fits its number, or the test fails as comparing nothing.
const TrickyFile kTrickyFiles[] = {
    {"line ends, commas and quotes",
     "CIAO\r\n\"AI\"\r\nciao\r\n  CI  \r\nAG,BH\r\n\"CI\"AO\r\n\" CIAO \"\r\nCIAO \t\r\n", "2426"},
    {"LF-only lines run together", "CI\nAO\r\nBI\n\n\rA\r\n", "2426"},
    {"tabs, code 0 and lower case", "\tCIAO\r\nCIA\0O\r\nCi\r\nC\0\r\n\nI\r\n"s, "2426"},
    {"empty items", "AD\r\n\r\n,,BE,\r\n   \r\nCF", "2323"},
    {"code 26 ends the data",
     "AD\r\nBE\x1a"
     "CF\r\n",
     "23"},
    {"trailing blanks and no line end at the end", "CIAO   ,  AI", "2426"},
    {"a long item, then a short one", std::string(70000, 'A') + "\r\nAB\r\n", "22"},
};

class ListAgainstSearch : public testing::TestWithParam<TrickyFile> {};

TEST_P(ListAgainstSearch, TheSameWordsInTheSameOrderFromTheSameStarts) {
  const TrickyFile& c = GetParam();
  TemporaryHome home;
  std::filesystem::create_directories(home.path() / "digilex");
  std::ofstream(home.path() / "digilex" / "parole.txt", std::ios::binary) << c.bytes;
  // No file is named, so the list reads the default path, the same bytes the console gets from
  // writeWordsFile.
  const CommandRun listed = runListOf(listOf(c.number), home.path());
  ASSERT_EQ(listed.status, 0) << listed.errors;
  std::vector<Stop> expected = stopsOfTheSearch(c.bytes, c.number);
  // The search also stops at empty words, for which the list prints no line, so those stops are
  // dropped before comparing.
  std::erase_if(expected, [](const Stop& stop) { return stop.word.empty(); });
  ASSERT_FALSE(expected.empty()) << c.name;  // a case that finds nothing compares nothing
  EXPECT_EQ(stopsOfTheList(listed.out), expected) << c.name << "\n" << listed.out;
}

INSTANTIATE_TEST_SUITE_P(WordList, ListAgainstSearch, testing::ValuesIn(kTrickyFiles),
                         testing_support::CaseName());

// The digits before the start, those under the word and those after it always add up to the
// number: start 4 with four letters splits 55524260 into 555, 2426 and 0. The last case is one
// letter on one digit although it takes two bytes in UTF-8, so the brackets must count letters
// before conversion.
TEST(WordList, LinesShowTheStartTheWordAndItsDigitsInBrackets) {
  EXPECT_EQ(listLine("55524260", 4, "CIAO"), "4  CIAO  555[2426]0\n");
  EXPECT_EQ(listLine("2426", 1, "CIAO"), "1  CIAO  [2426]\n");
  EXPECT_EQ(listLine("12", 1, "_A"), "1  _A  [12]\n");
  EXPECT_EQ(listLine("2222", 3, "\x8e"), "3  \xc3\x84  22[2]2\n");  // code page 437 to UTF-8
}

TEST(WordList, LongestFirstThenInFileOrder) {
  TemporaryHome home;
  const std::filesystem::path file = home.path() / "words.txt";
  // On 2334, BEG would need 234 and fits nowhere. AD and CE both cover 23, so their order in the
  // file decides between them.
  std::ofstream(file, std::ios::binary) << "AD\r\nBEG\r\nA\r\nCE\r\nADDG\r\n";
  EXPECT_EQ(runListOf(listOf("2334", file), home.path()).out,
            "1  AD  [23]34\n1  A  [2]334\n1  CE  [23]34\n1  ADDG  [2334]\n");
  EXPECT_EQ(runListOf(listOf("2334", file, true), home.path()).out,
            "1  ADDG  [2334]\n1  AD  [23]34\n1  CE  [23]34\n1  A  [2]334\n");
}

// Beyond the bytes it may hold, --longest moves its lines to temporary files: the output is the
// same however often that happens (every line, or after a few, or never).
TEST(WordList, LongestFirstIsTheSameWhateverIsHeldInMemory) {
  TemporaryHome home;
  const std::filesystem::path file = home.path() / "words.txt";
  {
    std::ofstream out(file, std::ios::binary);
    // Lengths run from 1 to 15 and the letter changes every 15 words, which gives 20 words of each
    // length. A, B and C all lie on key 2, so every word fits, and words of equal length differ in
    // letter, which makes a changed order visible.
    for (int i = 0; i < 300; ++i) {
      out << std::string(static_cast<std::size_t>(i % 15 + 1), "ABC"[i / 15 % 3]) << "\r\n";
    }
  }
  const std::string number(15, '2');
  const CommandRun inMemory = runListOf(listOf(number, file, true), home.path());
  ASSERT_EQ(inMemory.status, 0) << inMemory.errors;
  // Each of these lines is 38 bytes with its line end, so 76 bytes are exactly the first two.
  EXPECT_EQ(inMemory.out.substr(0, 76),
            "1  AAAAAAAAAAAAAAA  [222222222222222]\n"
            "1  BBBBBBBBBBBBBBB  [222222222222222]\n");  // the longest, in file order
  // The shortest line is 24 bytes, so limits of 0 and 1 are below a single line, while 100 has
  // room for a few.
  for (const std::size_t heldBytes : {std::size_t{0}, std::size_t{1}, std::size_t{100}}) {
    const CommandRun spilled = runListOf(listOf(number, file, true), home.path(), heldBytes);
    EXPECT_EQ(spilled.status, 0) << heldBytes << ": " << spilled.errors;
    EXPECT_TRUE(spilled.out == inMemory.out) << heldBytes << " bytes held:\n" << spilled.out;
  }
}

// A temporary file that cannot be made is an error of its own, never a shorter list.
TEST(WordList, ATemporaryFileThatCannotBeMadeIsAnError) {
  TemporaryHome home;
  const std::filesystem::path file = home.path() / "words.txt";
  std::ofstream(file, std::ios::binary) << "CIAO\r\nAI\r\n";
  const std::string missing = (home.path() / "no-such-folder").native();
  const char* tmpdir = std::getenv("TMPDIR");
  // Copied before setenv, which may invalidate the pointer getenv gave.
  const std::string saved = tmpdir != nullptr ? tmpdir : "";
  ::setenv("TMPDIR", missing.c_str(), 1);
  // One byte is less than either line, so the run needs a temporary file and meets the missing
  // folder. TMPDIR belongs to the whole process and is put back before the checks, unset again if
  // it was unset, so that later tests do not inherit it.
  const CommandRun run = runListOf(listOf("2426", file, true), home.path(), 1);
  if (tmpdir != nullptr) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errors, "digilex: " + missing + ": No such file or directory\n");
  // Not even the lines that already fitted may appear, or a reader could take them for the whole
  // list.
  EXPECT_EQ(run.out, "");
}

TEST(WordList, StopsWhenNobodyReadsAnyMore) {
  // This writer accepts two writes and refuses the third.
  StringWriter out(2);
  MemoryByteSource source("A\r\nB\r\nC\r\nA\r\n");
  std::size_t lines = 0;
  forEachFittingWord(source, "2", [&](int start, std::string_view word) {
    // Counted before the write, so the refused C is included; the final A would fit as well, and a
    // fourth call would show that the false was ignored.
    ++lines;
    return out.write(listLine("2", start, word));
  });
  EXPECT_EQ(lines, 3u);  // the third write found nobody there, and nothing more was read
  EXPECT_EQ(out.text(), "1  A  [2]\n1  B  [2]\n");
}

TEST(WordList, ABrokenPipeEndsTheWritingQuietly) {
  ::signal(SIGPIPE, SIG_IGN);  // as the program does for its list
  // The read end is closed before anything is written, so the first real write fails with EPIPE.
  // Without the ignored SIGPIPE that write would kill the test process instead of returning an
  // error.
  std::array<int, 2> pipe{};
  ASSERT_EQ(::pipe(pipe.data()), 0);
  ::close(pipe[0]);
  FileDescriptorWriter out(pipe[1]);
  EXPECT_TRUE(out.write("1  A  [2]\n"));  // kept until a block is full or flushed
  // The flush is the first call that has to reach the pipe, so the loss shows here and not in the
  // short write above.
  EXPECT_FALSE(out.flush());
  EXPECT_FALSE(out.write(std::string(100000, 'A')));
  ::close(pipe[1]);
}

TEST(WordList, NumberGivesTheDigitsAsNSpellsThem) {
  struct Case {
    const char* word;
    const char* out;
    int status;  // as grep's: 1 when there is nothing to print
  };
  // An underscore spells 0 and an accented letter counts as its plain one, so "perché" ends in 3.
  // Digits spell nothing: "123" gives status 1 with no message, the same as an empty word.
  const Case cases[] = {
      {"CIAO", "2426\n", 0},     {"ciao", "2426\n", 0}, {"_A", "02\n", 0},
      {"perché", "737243\n", 0}, {"", "", 1},           {"123", "", 1},
  };
  for (const Case& c : cases) {
    const CommandRun run = runNumberOf(c.word);
    EXPECT_EQ(run.status, c.status) << c.word << run.errors;
    EXPECT_EQ(run.out, c.out) << c.word;
    EXPECT_EQ(run.errors, "") << c.word;
  }
}

// grep's statuses: 0 when a word was listed, 1 when none fits, 2 on an error, which reads as the
// system words it.
TEST(WordList, StatusesAndErrorsInTheSystemsWording) {
  TemporaryHome home;
  const std::filesystem::path words = home.path() / "words.txt";
  std::ofstream(words, std::ios::binary) << "CIAO\r\nMAMMA\r\n";
  const std::filesystem::path missing = home.path() / "none.txt";
  const std::filesystem::path fifo = home.path() / "fifo";
  // Nobody ever opens this FIFO for writing, so a plain blocking open of it would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    ListRequest request;
    int status;
    std::string error;  // empty: none
    bool printed;
  };
  const Case cases[] = {
      {"a fit", listOf("2426", words), 0, "", true},
      {"a fit, longest first", listOf("2426", words, true), 0, "", true},
      {"nothing fits", listOf("999", words), 1, "", false},
      {"nothing fits, longest first", listOf("999", words, true), 1, "", false},
      {"a missing file", listOf("2", missing), 2,
       "digilex: " + missing.native() + ": No such file or directory\n", false},
      {"a folder", listOf("2", home.path()), 2,
       "digilex: " + home.path().native() + ": Is a directory\n", false},
      // Opened without waiting for a writer, and said for what it is.
      {"a FIFO", listOf("2", fifo), 2,
       "digilex: " + fifo.native() + ": is a FIFO (named pipe), not a file\n", false},
      {"a device", listOf("2", "/dev/zero"), 2,
       "digilex: /dev/zero: is a character device, not a file\n", false},
      // No digilex folder in this home: the path "A" would read.
      // and what to do about it.
      {"the default file is missing", listOf("2"), 2,
       "digilex: " + (home.path() / "digilex" / "parole.txt").native() +
           ": No such file or directory\n"
           "digilex: give a WORDS-FILE, or make the words file of \"A\" with tools/setup (from "
           "Debian's Italian word list) or digilex-words (from any list of words, one a line)\n",
       false},
  };
  for (const Case& c : cases) {
    const CommandRun run = runListOf(c.request, home.path());
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.errors, c.error) << c.name;
    // Only whether something was printed is compared here; the exact lines are checked by the
    // tests above.
    EXPECT_EQ(!run.out.empty(), c.printed) << c.name << ": " << run.out;
  }
}

// Unlike "123", which merely has nothing to spell, a text with a comma is refused with a message
// and status 2, since commas separate the items of a words file.
TEST(WordList, ANumberOfNoWordIsAnError) {
  const CommandRun run = runNumberOf("a,b");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errors, "digilex: 'a,b' cannot be a word of the words file\n");
  EXPECT_EQ(run.out, "");
}

// The number is checked before any word is fitted to it: one longer than the keypad's, or with a
// character that is no digit, is refused before the file is read.
TEST(WordList, RefusesANumberItCannotFit) {
  struct Refused {
    const char* name;
    std::string number;
    bool tooLong;  // std::length_error; otherwise std::invalid_argument
  };
  // The code 0 case passes its length, 3, so the string does not end at the zero, and its literal
  // is split so that \0 and 6 are not read as one octal escape. The last two cases, ":" and "/",
  // are the direct neighbours of the digits in ASCII and catch a range check that is off by one.
  const Refused cases[] = {
      {"one digit past the most", std::string(kMaxNumberLength + 1, '2'), true},
      {"sixty-five digits", std::string(65, '2'), true},
      {"a letter", "24a6", false},
      {"a blank", "24 6", false},
      {"a code 0",
       std::string("2\0"
                   "6",
                   3),
       false},
      {"a byte above 127", "2\xff", false},
      {"the character after 9", "2:", false},
      {"the character before 0", "2/", false},
  };
  for (const Refused& c : cases) {
    // A fresh source for each case, holding words that would fit a plain 2, so a callback that ran
    // too early would be noticed.
    MemoryByteSource source("A\r\nCIAO\r\n");
    bool called = false;
    auto fit = [&] {
      // The assignment also returns true, which asks for the next word, so the callback itself
      // never ends the run.
      forEachFittingWord(source, c.number, [&](int, std::string_view) { return called = true; });
    };
    if (c.tooLong) {
      EXPECT_THROW(fit(), std::length_error) << c.name;
    } else {
      EXPECT_THROW(fit(), std::invalid_argument) << c.name;
    }
    EXPECT_FALSE(called) << c.name;
  }
}

// A line is only made for a word that stands on the number from its start position.
TEST(WordList, RefusesALineOfAWordOffTheNumber) {
  struct Off {
    const char* number;
    int start;
    const char* word;
  };
  // In 2426 a word may cover places 1 to 4: CIAO from 2 would need place 5, and CIAOS is one
  // letter too long even from 1. The start 2147483647 is the largest int, where adding the word's
  // length as an int would overflow.
  const Off cases[] = {
      {"2426", 0, "CIAO"}, {"2426", -1, "CIAO"},      {"2426", 2, "CIAO"},  {"2426", 5, "A"},
      {"", 1, "A"},        {"2426", 2147483647, "A"}, {"2426", 1, "CIAOS"},
  };
  for (const Off& c : cases) {
    EXPECT_THROW(listLine(c.number, c.start, c.word), std::invalid_argument)
        << c.number << " " << c.start << " " << c.word;
  }
  EXPECT_EQ(listLine("2426", 4, "O"), "4  O  242[6]\n");  // the last place is on the number
}

}  // namespace
}  // namespace digilex::words
