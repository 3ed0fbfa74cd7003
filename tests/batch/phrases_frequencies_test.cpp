// --phrases ranked by the word frequencies of the request's sources: the order they give, their
// mixing, and their errors as the modes say them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/phrases_command.h"
#include "frequencies/word_frequencies.h"
#include "support/case_names.h"
#include "support/string_writer.h"
#include "support/temporary_home.h"

namespace digilex::words {
namespace {

// ciao and cibo are both 2426: without frequencies ciao comes first, by its text.
const std::string kList = "ciao\ncibo\n";

std::string modelOf(const std::vector<std::pair<std::string, std::uint64_t>>& counts) {
  WordFrequencies frequencies;
  for (const auto& [word, count] : counts) frequencies.addWord(word, count);
  return modelText(frequencies);
}

struct Case {
  const char* name;
  // The files of frequencies, in the order of the sources; "@N" among `sources` names the Nth,
  // and stands in `errors` for its path.
  std::vector<std::string> files;
  std::vector<std::string> sources;
  int status;
  std::string out;
  std::string errors;  // what standard error starts with
};

class PhrasesFrequencies : public testing::TestWithParam<Case> {
 protected:
  std::string pathOf(std::size_t file) const {
    std::string name = "frequencies";
    name += std::to_string(file);
    return (home_.path() / name).string();
  }

  // `text` with each "@N" as the path of the Nth file.
  std::string withPaths(std::string text) const {
    for (std::size_t file = 0; file < 10; ++file) {
      std::string mark = "@";
      mark += std::to_string(file);
      for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
        text.replace(at, mark.size(), pathOf(file));
      }
    }
    return text;
  }

  testing_support::TemporaryHome home_;
};

TEST_P(PhrasesFrequencies, RankAsTheSourcesSay) {
  const Case& c = GetParam();
  for (std::size_t file = 0; file < c.files.size(); ++file) {
    std::ofstream(pathOf(file), std::ios::binary) << c.files[file];
  }
  const std::filesystem::path list = home_.path() / "list";
  std::ofstream(list, std::ios::binary) << kList;
  PhrasesRequest request;
  request.wordList = list;
  request.top = 2;
  request.numbers = {"2426"};
  for (const std::string& source : c.sources) request.frequencies.push_back(withPaths(source));
  testing_support::StringWriter out;
  std::ostringstream errors;
  EXPECT_EQ(runPhrases(request, home_.path(), -1, out, errors), c.status) << c.name;
  EXPECT_EQ(out.text(), c.out) << c.name;
  const std::string expectedErrors = withPaths(c.errors);
  EXPECT_EQ(errors.str().substr(0, expectedErrors.size()), expectedErrors) << errors.str();
  if (c.errors.empty()) {
    EXPECT_EQ(errors.str(), "");
  }
}

const Case kCases[] = {
    {"no sources: by the text", {}, {}, 0, "2426: ciao\n2426: cibo\n", ""},
    {"a plain list: the word counted more first",
     {"cibo 100\nciao 1\n"},
     {"@0"},
     0,
     "2426: cibo\n2426: ciao\n",
     ""},
    {"a model: the word counted more first",
     {modelOf({{"cibo", 100}, {"ciao", 1}})},
     {"@0"},
     0,
     "2426: cibo\n2426: ciao\n",
     ""},
    // Summed as counted, the first source's cibo would win (61 to 49); either source alone would
    // decide; scaled to the same total, ciao has 0.4 + 0.9 and cibo 0.6 + 0.1.
    {"two sources mixed, each scaled to the same total",
     {"cibo 60\nciao 40\n", modelOf({{"ciao", 9}, {"cibo", 1}})},
     {"@0", "@1"},
     0,
     "2426: ciao\n2426: cibo\n",
     ""},
    {"two sources mixed, the other way round",
     {"cibo 60\nciao 40\n", modelOf({{"ciao", 9}, {"cibo", 1}})},
     {"@1", "@0"},
     0,
     "2426: ciao\n2426: cibo\n",
     ""},
    {"a file that is not there", {}, {"@0"}, 2, "", "digilex: @0: No such file or directory\n"},
    {"a bad line", {"ciao 5\ncibo x\n"}, {"@0"}, 2, "", "digilex: @0: line 2: "},
    {"a bad line of the second source",
     {"ciao 5\n", "cibo\n"},
     {"@0", "@1"},
     2,
     "",
     "digilex: @1: line 1: "},
    {"a model's name that is not installed",
     {},
     {"no_SUCH"},
     2,
     "",
     "digilex: no frequencies named "},
};
INSTANTIATE_TEST_SUITE_P(Table, PhrasesFrequencies, testing::ValuesIn(kCases),
                         testing_support::CaseName());

// The word list's error is said at once, whatever the frequencies' reading is doing: here it
// waits on a FIFO that nothing writes, which it would do for ever.
TEST(PhrasesFrequencySources, DoNotHoldBackTheWordListsError) {
  testing_support::TemporaryHome home;
  const std::filesystem::path fifo = home.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  PhrasesRequest request;
  request.wordList = home.path() / "missing";
  request.numbers = {"2426"};
  request.frequencies = {fifo.string()};
  testing_support::StringWriter out;
  std::ostringstream errors;
  EXPECT_EQ(runPhrases(request, home.path(), -1, out, errors), 2);
  EXPECT_EQ(errors.str(),
            "digilex: " + request.wordList->string() + ": No such file or directory\n");
  // The reading, if it has begun, gets to the FIFO's end and ends.
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (writer >= 0) ::close(writer);
}

}  // namespace
}  // namespace digilex::words
