/*
 * Checks that whatever a mode throws becomes one line on standard error, beginning with the
 * program's name, and the error status. Each case throws one kind of failure; the test catches it
 * as an exception_ptr and passes that to reportFailure, which writes the line, and to modeErrorOf
 * with errorLine, which builds it. Both ways must give the same text.
 */
#include "modes/mode_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "modes/exit_status.h"
#include "modes/text_writer.h"
#include "phrases/keymap.h"
#include "support/case_names.h"
#include "words_file/words_file.h"

namespace digilex::words {
namespace {

struct FailureCase {
  const char* name;
  // Has to throw; a function that returns normally fails the test.
  std::function<void()> fail;
  std::string line;  // what standard error reads
};

class ModeErrorOfAFailure : public testing::TestWithParam<FailureCase> {};

// Every shape of failure that reaches a mode is said in one form, its status 2.
TEST_P(ModeErrorOfAFailure, IsOneLineAfterTheProgramsName) {
  std::ostringstream errors;
  // Holds a thrown object of any type, so the case that throws the int 42 takes the same path as
  // the exceptions.
  std::exception_ptr failure;
  try {
    GetParam().fail();
  } catch (...) {
    failure = std::current_exception();
  }
  // The pointer stays null when nothing was thrown, and a null one must not go on to the calls
  // below.
  ASSERT_TRUE(failure) << "the case threw nothing";
  EXPECT_EQ(reportFailure(failure, errors), kStatusError);
  EXPECT_EQ(errors.str(), GetParam().line);
  // The same failure converted without a stream, so the two ways cannot drift apart.
  EXPECT_EQ(errorLine(modeErrorOf(failure)), GetParam().line);
}

// The failures are built by hand, so paths such as /w/p.txt need not exist. ModeError with an
// empty first text must leave out the separator as well: the line reads "digilex: no keymap", with
// no second colon.
INSTANTIATE_TEST_SUITE_P(
    Failures, ModeErrorOfAFailure,
    testing::Values(
        FailureCase{"a words file not found",
                    [] { throw WordsFileError(WordsFileError::kFileNotFound, "/w/p.txt", ENOENT); },
                    "digilex: /w/p.txt: No such file or directory\n"},
        FailureCase{"a words file unreadable",
                    [] {
                      // Here the error number and the step choose the kind of error, while the
                      // case above names its kind directly; both must end in the system's wording.
                      throw WordsFileError::fromErrno(EACCES, WordsFileError::Step::Opening,
                                                      "/w/p.txt");
                    },
                    "digilex: /w/p.txt: Permission denied\n"},
        FailureCase{"a keymap",
                    [] { throw KeymapError("keys: line 2: \"x\" is not a digit of the keypad"); },
                    "digilex: keys: line 2: \"x\" is not a digit of the keypad\n"},
        FailureCase{"a write", [] { throw WriteError(ENOSPC); },
                    "digilex: write error: No space left on device\n"},
        FailureCase{"a word list",
                    [] { throw std::system_error(EISDIR, std::generic_category(), "/l"); },
                    "digilex: /l: Is a directory\n"},
        FailureCase{"out of memory", [] { throw std::bad_alloc(); }, "digilex: out of memory\n"},
        FailureCase{"a mode's own", [] { throw ModeError::ofErrno("/tmp", ENOSPC); },
                    "digilex: /tmp: No space left on device\n"},
        FailureCase{"a line", [] { throw ModeError::atLine("-", 7, "\"x\" is not a number"); },
                    "digilex: -: line 7: \"x\" is not a number\n"},
        FailureCase{"a text alone", [] { throw ModeError("", "no keymap named \"k\""); },
                    "digilex: no keymap named \"k\"\n"},
        FailureCase{"any other", [] { throw std::runtime_error("it broke"); },
                    "digilex: it broke\n"},
        FailureCase{"not an exception", [] { throw 42; }, "digilex: an unknown failure\n"}),
    testing_support::CaseName());

}  // namespace
}  // namespace digilex::words
