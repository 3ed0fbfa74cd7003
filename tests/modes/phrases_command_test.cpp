/*
 * Runs the whole phrases command in process and checks the printed lines, the messages and the
 * status it returns. The fixture writes lists, keymaps and input into a temporary home, passes the
 * input as a descriptor in place of standard input, and catches the output through a TextWriter.
 * Small cases compare exact text; the long ones compare with a plain search on one thread, an
 * undisturbed run or the same numbers given another way. The writers defined here show when output
 * is flushed, or make writes fail on chosen threads.
 */
#include "modes/phrases_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "phrases/phrase_search.h"
#include "support/case_names.h"
#include "support/string_writer.h"
#include "support/temporary_home.h"

namespace digilex::words {
namespace {

using namespace std::string_literals;
using testing_support::StringWriter;
using testing_support::TemporaryHome;

// In the tests below `status` is 0 when phrases are found, 1 when none is, and 2 when a number,
// keymap or list is refused or the run fails, even if other numbers were answered. Lines left out
// of a list as not UTF-8 leave it at 0.
struct Result {
  int status;
  std::string out;
  std::string errors;
};

class PhrasesCommand : public testing::Test {
 protected:
  // Writes `bytes` under the temporary home, replacing a file of that name, and returns its path.
  // It makes no directories, so a name with a slash needs its directory made first.
  std::filesystem::path file(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = home_.path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Rewrites the file "input" on each call and opens it only after the write is closed, so the
  // command reads `input` from its first byte.
  Result runWith(const PhrasesRequest& request, const std::string& input = "",
                 std::size_t room = SIZE_MAX) {
    const std::filesystem::path in = file("input", input);
    const int fd = ::open(in.c_str(), O_RDONLY);
    StringWriter out(room);
    std::ostringstream errors;
    const int status = runPhrases(request, home_.path(), fd, out, errors);
    ::close(fd);
    return {status, out.text(), errors.str()};
  }

  // Keymap, digit rule and listing keep the request's defaults. A second call in the same test
  // overwrites the first list, as both use the file "list".
  PhrasesRequest withList(const std::string& list, std::vector<std::string> numbers) {
    PhrasesRequest request;
    request.wordList = file("list", list);
    request.numbers = std::move(numbers);
    return request;
  }

  TemporaryHome home_;
};

// A and D lie on keys 2 and 3, as do B and E, so both words fit 23. By default digits may stand
// for themselves, which gives the third phrase "2 3". The label repeats the number with its own
// brackets, dashes and blanks.
TEST_F(PhrasesCommand, PrintsEachPhraseAfterTheNumberAsGiven) {
  PhrasesRequest request = withList("ad\nbe\n", {"(2)-3", "2 3"});
  const Result result = runWith(request);
  EXPECT_EQ(result.out, "(2)-3: ad\n(2)-3: be\n(2)-3: 2 3\n2 3: ad\n2 3: be\n2 3: 2 3\n");
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.status, 0);
}

TEST_F(PhrasesCommand, GivesStatusOneWhenNothingIsFound) {
  PhrasesRequest request = withList("a\n", {"23", "---"});
  request.digits = DigitRule::kNone;
  EXPECT_EQ(runWith(request).status, 1);
  request.listing = PhraseListing::kCount;
  const Result count = runWith(request);
  EXPECT_EQ(count.out, "23: 0\n");  // a line without digits prints nothing
  EXPECT_EQ(count.status, 1);
}

// Each listed line is counted under the number it starts with, and the sums must equal the printed
// counts. With just two numbers, a line that is not for 2222 belongs to 12-21.
TEST_F(PhrasesCommand, CountsAndListsTheSame) {
  PhrasesRequest request = withList("a\nb\nab\nba\nabc\n", {"2222", "12-21"});
  request.listing = PhraseListing::kCount;
  const Result count = runWith(request);
  request.listing = PhraseListing::kAll;
  const Result all = runWith(request);
  std::size_t first = 0;
  std::size_t second = 0;
  std::istringstream listed(all.out);
  for (std::string line; std::getline(listed, line);) {
    (line.starts_with("2222: ") ? first : second) += 1;
  }
  EXPECT_EQ(count.out,
            "2222: " + std::to_string(first) + "\n12-21: " + std::to_string(second) + "\n");
  EXPECT_GT(first, 2u);
  EXPECT_GT(second, 2u);
}

TEST_F(PhrasesCommand, ReportsBadLinesOfTheInputAndGoesOn) {
  PhrasesRequest request = withList("ad\n", {"-"});
  request.digits = DigitRule::kNone;
  const std::string tooMany(65, '2');
  const Result result = runWith(
      request, "23\r\n2x3\n\n--\n" + tooMany + "\n\x1b[2J\n" + std::string(5000, '2') + "\n(23)");
  EXPECT_EQ(result.out, "23: ad\n(23): ad\n");
  EXPECT_EQ(result.errors,
            "digilex: -: line 2: \"2x3\" is not a number (digits, blanks and - / . ( ) + only)\n"
            "digilex: -: line 5: \"" +
                tooMany +
                "\" has more than 64 digits\n"
                "digilex: -: line 6: \"\\x1B[2J\" is not a number (digits, blanks and - / . ( ) + "
                "only)\n"
                "digilex: -: line 7: \"" +
                std::string(80, '2') + "...\" is longer than 4096 bytes: not a number\n");
  EXPECT_EQ(result.status, 2);
}

TEST_F(PhrasesCommand, ReportsABadNumberOfTheCommandLine) {
  const Result result = runWith(withList("ad\n", {"2a3", "23"}));
  EXPECT_EQ(result.errors,
            "digilex: \"2a3\" is not a number (digits, blanks and - / . ( ) + only)\n");
  EXPECT_EQ(result.out, "23: ad\n23: 2 3\n");
  EXPECT_EQ(result.status, 2);
}

TEST_F(PhrasesCommand, ReportsBadKeymapsAndListsBeforeAnyNumber) {
  PhrasesRequest request = withList("ad\n", {"23"});
  // The path has slashes, so it is taken as a keymap file; "nosuch" further down has none and is
  // taken as a name. Here the letter c stands on both 2 and 3.
  request.keymap = file("keys", "2 abc\n3 dec\n").string();
  Result result = runWith(request);
  EXPECT_EQ(result.errors,
            "digilex: " + request.keymap + ": line 2: the letter \"c\" is on key 2 too\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 2);

  request.keymap = "nosuch";
  result = runWith(request);
  EXPECT_EQ(result.errors,
            "digilex: no keymap named \"nosuch\" (a keymap file is named by a path with a slash: "
            "./nosuch)\n");
  EXPECT_EQ(result.status, 2);

  request.keymap = "e161";
  request.wordList = home_.path() / "missing";
  result = runWith(request);
  EXPECT_EQ(result.errors,
            "digilex: " + request.wordList->string() + ": No such file or directory\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 2);
}

TEST_F(PhrasesCommand, LeavesOutTheLinesOfAListThatAreNotUtf8WithOneMessage) {
  PhrasesRequest request = withList("a\nb\xff\nad\n\xe9t\xe9\n", {"23"});
  request.digits = DigitRule::kNone;
  const Result result = runWith(request);
  EXPECT_EQ(result.errors, "digilex: " + request.wordList->string() +
                               ": 2 lines are not UTF-8 and left out (the first: line 2)\n");
  EXPECT_EQ(result.out, "23: ad\n");
  EXPECT_EQ(result.status, 0);
}

TEST_F(PhrasesCommand, ReadsTheWordsFileOfTheSearchByDefault) {
  PhrasesRequest request;
  request.numbers = {"24882"};
  request.digits = DigitRule::kNone;
  Result result = runWith(request);
  // The error, and what to do about it.
  EXPECT_EQ(result.errors,
            "digilex: " + (home_.path() / "digilex" / "parole.txt").string() +
                ": No such file or directory\n"
                "digilex: give a word list with --word-list=FILE, or make the words file of "
                "\"A\" with tools/setup (from Debian's Italian word list) or digilex-words "
                "(from any list of words, one a line)\n");
  EXPECT_EQ(result.status, 2);
  std::filesystem::create_directory(home_.path() / "digilex");
  // CITTà spells 2 4 8 8 2, the à counting as an A. In this file it is the single byte 0x85, not
  // UTF-8, yet it is printed as UTF-8.
  file("digilex/parole.txt", "CITT\x85\r\nBIT,AGIT\r\n");
  result = runWith(request);
  EXPECT_EQ(result.out, "24882: CITTà\n");
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.status, 0);
}

TEST_F(PhrasesCommand, StopsQuietlyWhenNobodyReadsAndNeverHoldsAllPhrases) {
  // 4^64 phrases: only streaming ends this.
  PhrasesRequest request = withList("a\nb\nc\n", {std::string(64, '2')});
  request.listing = PhraseListing::kAll;
  const Result result = runWith(request, "", 3);
  EXPECT_GT(result.out.size(), 1000000u);
  EXPECT_EQ(result.errors, "");
}

// Keeps what is flushed, for another thread to wait on.
class FlushedWriter final : public TextWriter {
 public:
  // Text written but not flushed stays in `pending_`, out of sight of waitFor, so a command that
  // does not flush an answer makes the wait run out.
  bool write(std::string_view text) override {
    std::lock_guard lock(mutex_);
    pending_ += text;
    return true;
  }
  bool flush() override {
    std::lock_guard lock(mutex_);
    flushed_ += pending_;
    pending_.clear();
    changed_.notify_all();
    return true;
  }
  // Waits up to a few seconds for `text` to be flushed.
  bool waitFor(const std::string& text) {
    // The predicate is tested before sleeping and after each wake-up, so text flushed before the
    // call is found at once. It searches all that was flushed so far: a later wait must ask for
    // text that earlier answers do not contain, as "(23): ad" does after "23: ad".
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5),
                             [&] { return flushed_.find(text) != std::string::npos; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string pending_;
  std::string flushed_;
};

// Someone typing numbers sees the phrases of each before typing the next.
TEST_F(PhrasesCommand, AnswersEachNumberAsItComes) {
  PhrasesRequest request = withList("ad\nbe\n", {"-"});
  request.digits = DigitRule::kNone;
  // The pipe stays open between the numbers: the command meets no end of input, so an answer
  // cannot come from a flush at the end of the run.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  FlushedWriter out;
  std::ostringstream errors;
  int status = -1;
  std::thread run([&] { status = runPhrases(request, home_.path(), pipeFds[0], out, errors); });
  ASSERT_EQ(::write(pipeFds[1], "23\n", 3), 3);
  EXPECT_TRUE(out.waitFor("23: ad\n23: be\n")) << "no answer before the next number";
  ASSERT_EQ(::write(pipeFds[1], "(23)\n", 5), 5);
  EXPECT_TRUE(out.waitFor("(23): ad\n(23): be\n")) << "no answer before the next number";
  ::close(pipeFds[1]);
  // Closing the writing end just above gives the command its end of input; without it this join
  // would wait for ever. `status` and `errors` are read only after the join, when the other thread
  // is done with them.
  run.join();
  ::close(pipeFds[0]);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(errors.str(), "");
}

// A long input is printed by several workers side by side: the output stays in input order.
TEST_F(PhrasesCommand, KeepsTheOrderOfALongInput) {
  std::mt19937 random(7);
  const std::string list = "a\nad\nbe\ncf\ng\nhi\nj\nkl\nmno\npqrs\ntuv\nw\n";
  std::string input;
  std::vector<std::string> numbers;
  for (int i = 0; i < 30000; ++i) {
    std::string number;
    const std::size_t length = 1 + random() % 12;
    for (std::size_t k = 0; k < length; ++k) number += static_cast<char>('0' + random() % 10);
    if (i % 1000 == 999) number += "x";  // a bad line now and then
    numbers.push_back(number);
    input += number + "\n";
  }
  PhrasesRequest request = withList(list, {"-"});
  request.digits = DigitRule::kFallback;
  request.listing = PhraseListing::kAll;
  const Result result = runWith(request, input);

  // The expected text is made by one PhraseSearch on this thread, number by number in input order,
  // from the same list and digit rule.
  PhraseWords words;
  NotUtf8Lines notUtf8;
  addListWords(list, words, notUtf8);
  const DigitIndex index(std::move(words), Keymap::e161());
  PhraseSearch search(index, {DigitRule::kFallback, {}});
  std::string expected;
  std::string errors;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (numbers[i].back() == 'x') {
      errors += "digilex: -: line " + std::to_string(i + 1) + ": \"" + numbers[i] +
                "\" is not a number (digits, blanks and - / . ( ) + only)\n";
      continue;
    }
    search.setNumber(numbers[i]);
    search.forEachPhrase([&](std::string_view phrase) {
      expected += numbers[i] + ": " + std::string(phrase) + "\n";
      return true;
    });
  }
  EXPECT_TRUE(result.out == expected) << "the output differs from the numbers one by one";
  EXPECT_EQ(result.errors, errors);
  EXPECT_EQ(result.status, 2);
}

// A writer whose every write fails for want of memory.
class OutOfMemoryWriter final : public TextWriter {
 public:
  bool write(std::string_view) override { throw std::bad_alloc(); }
  bool flush() override { return true; }
};

// A failure while printing ends the run with one message, whichever thread met it: the numbers
// of the command line, or the batches of a long input printed by workers side by side.
TEST_F(PhrasesCommand, AFailureWhilePrintingIsReportedOnceWhicheverThreadMetIt) {
  std::string longInput;
  for (int i = 0; i < 20000; ++i) longInput += std::to_string(20 + i % 80) + "\n";
  const struct {
    std::vector<std::string> numbers;
    std::string input;
  } runs[] = {{{"23"}, ""}, {{"-"}, "23\n"}, {{"-"}, longInput}, {{"23", "-"}, longInput}};
  for (const auto& run : runs) {
    const PhrasesRequest request = withList("ad\nbe\n", run.numbers);
    const int fd = ::open(file("input", run.input).c_str(), O_RDONLY);
    OutOfMemoryWriter out;
    std::ostringstream errors;
    EXPECT_EQ(runPhrases(request, home_.path(), fd, out, errors), 2);
    ::close(fd);
    EXPECT_EQ(errors.str(), "digilex: out of memory\n") << run.input.size() << " bytes of input";
  }
}

// Keeps what is written, but fails for want of memory the first `failures` writes that a thread
// other than the one that made it makes after a write of a megabyte or more: the middle of a
// batch whose output is written in parts.
class WorkersOutOfMemoryWriter final : public TextWriter {
 public:
  explicit WorkersOutOfMemoryWriter(std::size_t failures) : failures_(failures) {}
  // A throwing write keeps nothing of its text and leaves `afterLargeWrite_` set, so further
  // writes by workers fail too while `failures_` lasts; a write by the maker's thread goes through
  // and sets the flag anew. `text_` thus holds just what was accepted, and a line printed twice or
  // lost shows in it.
  bool write(std::string_view text) override {
    if (std::this_thread::get_id() != maker_ && afterLargeWrite_ && failures_ != 0) {
      --failures_;
      ++failed_;
      throw std::bad_alloc();
    }
    afterLargeWrite_ = text.size() >= 1024 * 1024;
    text_ += text;
    return true;
  }
  bool flush() override { return true; }
  const std::string& text() const { return text_; }
  std::size_t failed() const { return failed_; }

 private:
  // Taken when the object is made, so it must be made on the thread that calls runPhrases. The
  // fields have no lock: writes have to come one at a time.
  const std::thread::id maker_ = std::this_thread::get_id();
  std::size_t failures_;
  std::size_t failed_ = 0;
  bool afterLargeWrite_ = false;
  std::string text_;
};

// Counts the processors this process may run on, which can be fewer than the machine has. If the
// call fails it answers 1, and the test below is skipped.
std::size_t processorsOfThisProcess() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  return sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? static_cast<std::size_t>(CPU_COUNT(&cpus))
                                                       : 1;
}

// A worker that runs out of memory hands its batch back and leaves; the workers left, or the
// reading thread alone, print it: the output is the same as without the failures, each line
// once, whether the batch had written part of its output (a number with more than a megabyte
// of phrases) or none.
TEST_F(PhrasesCommand, AWorkerOutOfMemoryGivesWayToTheOthers) {
  if (processorsOfThisProcess() < 2) GTEST_SKIP() << "one processor: no workers to give way";
  std::mt19937 random(11);
  std::string input;
  for (int i = 0; i < 40000; ++i) {
    std::string number;
    const std::size_t length = 1 + random() % 6;
    for (std::size_t k = 0; k < length; ++k) number += static_cast<char>('2' + random() % 2);
    // Ten such numbers, at i = 1500, 5500 and so on. Eleven 2s, each an a, b or c, give 3^11
    // phrases; a line takes 11 + 2 + 21 + 1 = 35 bytes, so one number prints about 6.2 million.
    // None of these gets the x below, as 1500 % 1000 is not 999.
    if (i % 4000 == 1500) number = std::string(11, '2');  // 177,147 phrases: written in parts
    if (i % 1000 == 999) number += "x";                   // a bad line now and then
    input += number + "\n";
  }
  PhrasesRequest request = withList("a\nb\nc\nad\nbe\n", {"-"});
  request.digits = DigitRule::kFallback;
  request.listing = PhraseListing::kAll;
  const Result expected = runWith(request, input);
  ASSERT_EQ(expected.status, 2);  // the bad lines
  ASSERT_GT(expected.out.size(), 10u * 1024 * 1024);

  const struct {
    std::size_t failures;
    const char* name;
  } cases[] = {{1, "one worker leaves"},
               {3, "three workers leave"},
               {SIZE_MAX, "no worker writes a second part: the reading thread prints those"}};
  for (const auto& failing : cases) {
    const int fd = ::open(file("input", input).c_str(), O_RDONLY);
    WorkersOutOfMemoryWriter out(failing.failures);
    std::ostringstream errors;
    const int status = runPhrases(request, home_.path(), fd, out, errors);
    ::close(fd);
    EXPECT_EQ(status, expected.status) << failing.name;
    // Shows that a failure was really met; otherwise equal output would prove nothing.
    EXPECT_GT(out.failed(), 0u) << failing.name << ": no worker wrote";
    EXPECT_TRUE(out.text() == expected.out) << failing.name << ": the output differs";
    EXPECT_EQ(errors.str(), expected.errors) << failing.name;
  }
}

// Standard input holding the numbers cannot be the word list too, by whichever name: the
// words would take the numbers. Another file is read as usual.
TEST_F(PhrasesCommand, RefusesStandardInputAsTheWordListOfItsNumbers) {
  const std::filesystem::path input = file("input", "23\n");
  const std::filesystem::path list = file("list", "ad\n");
  const int fd = ::open(input.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const std::string fdName = std::to_string(fd);
  // The first three name one file by its path and by two descriptor names; the fourth shows that
  // "-" need not come first. In the last two the list is another file, and "23" alone takes no
  // numbers from standard input.
  const struct {
    std::filesystem::path list;
    std::vector<std::string> numbers;
    int status;
  } cases[] = {
      {input, {"-"}, 2},
      {"/proc/self/fd/" + fdName, {"-"}, 2},
      {"/dev/fd/" + fdName, {"-"}, 2},
      {input, {"23", "-"}, 2},
      {list, {"-"}, 0},
      {list, {"23"}, 0},
  };
  for (const auto& refused : cases) {
    // The cases share one descriptor and its offset, so each starts by rewinding; otherwise a case
    // could begin at the end an earlier run had reached, and find no number.
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    PhrasesRequest request;
    request.wordList = refused.list;
    request.numbers = refused.numbers;
    request.digits = DigitRule::kNone;
    StringWriter out;
    std::ostringstream errors;
    EXPECT_EQ(runPhrases(request, home_.path(), fd, out, errors), refused.status)
        << refused.list << " " << refused.numbers.front();
    if (refused.status == 2) {
      EXPECT_EQ(errors.str(), "digilex: " + refused.list.string() +
                                  ": is standard input, which holds the numbers (-): the word "
                                  "list must be another file\n");
      EXPECT_EQ(out.text(), "");
    } else {
      EXPECT_EQ(out.text(), "23: ad\n") << refused.list;
      EXPECT_EQ(errors.str(), "");
    }
  }
  ::close(fd);
}

TEST_F(PhrasesCommand, GivesThePhonecodeTasksExpectedOutput) {
  const std::filesystem::path data = DIGILEX_PHONECODE_DIR;
  // Beside a tree that has the shared data, the task's data must be there; elsewhere (a copy
  // of the tree on its own) it is said that it was not checked.
  if (!std::filesystem::exists(data.parent_path())) {
    GTEST_SKIP() << "no " << data.parent_path().string() << " beside the tree: the phonecode "
                 << "task's output is not checked";
  }
  for (const char* file : {"dictionary.txt", "input.txt", "output.txt"}) {
    ASSERT_TRUE(std::filesystem::is_regular_file(data / file))
        << (data / file).string() << " is missing, though " << data.parent_path().string()
        << " is there";
  }
  PhrasesRequest request;
  request.wordList = data / "dictionary.txt";
  request.keymap = (std::filesystem::path(DIGILEX_KEYMAPS_DIR) / "phonecode").string();
  request.digits = DigitRule::kFallback;
  request.listing = PhraseListing::kAll;
  request.numbers = {"-"};
  std::ifstream inputFile(data / "input.txt", std::ios::binary);
  const std::string input((std::istreambuf_iterator<char>(inputFile)), {});
  const Result result = runWith(request, input);
  // The order of the lines is left out of the comparison, but a line missing, added or repeated
  // still shows.
  const auto sortedLines = [](const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  std::ifstream outputFile(data / "output.txt", std::ios::binary);
  const std::string output((std::istreambuf_iterator<char>(outputFile)), {});
  EXPECT_EQ(sortedLines(result.out), sortedLines(output));
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.status, 0);
}

// The numbers of the command line read only the words that fit them; those of standard input
// read all. Both must give the same phrases.
TEST_F(PhrasesCommand, GivesTheSameForTheCommandLineAsForStandardInput) {
  std::mt19937 random(11);
  std::string list;
  for (int i = 0; i < 150; ++i) {
    const std::size_t length = 1 + random() % 4;
    for (std::size_t k = 0; k < length; ++k) list += static_cast<char>('a' + random() % 26);
    list += '\n';
  }
  std::vector<std::string> numbers;
  std::string input;
  for (int i = 0; i < 40; ++i) {
    std::string number;
    const std::size_t length = 1 + random() % 7;
    for (std::size_t k = 0; k < length; ++k) number += static_cast<char>('2' + random() % 8);
    numbers.push_back(number);
    input += number + "\n";
  }
  for (const DigitRule rule : {DigitRule::kAny, DigitRule::kNone, DigitRule::kFallback}) {
    for (const PhraseListing listing :
         {PhraseListing::kAll, PhraseListing::kCount, PhraseListing::kBest}) {
      PhrasesRequest request = withList(list, numbers);
      request.digits = rule;
      request.listing = listing;
      const Result given = runWith(request);
      request.numbers = {"-"};
      const Result read = runWith(request, input);
      EXPECT_TRUE(given.out == read.out) << "the phrases differ";
      // Two empty outputs would be equal too, so something must be printed.
      EXPECT_FALSE(given.out.empty());
    }
  }
}

// Names match exactly, capitals included; another name gives no value rather than a default rule.
TEST(DigitRuleNames, AreTheRulesOfTheCommandLine) {
  EXPECT_EQ(digitRuleNamed("any"), DigitRule::kAny);
  EXPECT_EQ(digitRuleNamed("none"), DigitRule::kNone);
  EXPECT_EQ(digitRuleNamed("fallback"), DigitRule::kFallback);
  EXPECT_EQ(digitRuleNamed("Any"), std::nullopt);
  EXPECT_EQ(digitRuleNamed(""), std::nullopt);
}

}  // namespace
}  // namespace digilex::words
