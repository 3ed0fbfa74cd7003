/*
 * Runs shownText over a table of byte strings and compares what comes back: printable text and
 * well-formed UTF-8 unchanged, backslashes, controls and stray bytes as visible escapes.
 */
#include "text/shown_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_names.h"

namespace digilex::text {
namespace {

struct ShownCase {
  const char* name;
  std::string text;
  // Counts the text kept, not the dots: a limit of 4 turns 123456 into 1234..., seven characters.
  std::size_t limit;
  std::string shown;
};

class ShownText : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownText, ShowsEachByteSoThatNoTwoTextsReadAlike) {
  EXPECT_EQ(shownText(GetParam().text, GetParam().limit), GetParam().shown);
}

// A backslash is doubled so that the typed text a\xFFb gives a\\xFFb, while the single byte FF
// between a and b gives a\xFFb.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShownText,
    testing::Values(ShownCase{"plain", "2426 ciao", 80, "2426 ciao"},
                    ShownCase{"utf-8 kept", "citt\xC3\xA0", 80, "citt\xC3\xA0"},
                    ShownCase{"a byte not utf-8",
                              "a\xFF"
                              "b",
                              80, "a\\xFFb"},
                    ShownCase{"the text of an escape", "a\\xFFb", 80, "a\\\\xFFb"},
                    ShownCase{"a backslash alone", "\\", 80, "\\\\"},
                    ShownCase{"an escape sequence", "\x1B[2J", 80, "\\x1B[2J"},
                    ShownCase{"delete", "\x7F", 80, "\\x7F"},
                    ShownCase{"a c1 control", "\xC2\x85", 80, "\\xC2\\x85"},
                    ShownCase{"cut", "123456", 4, "1234..."}),
    testing_support::CaseName());

}  // namespace
}  // namespace digilex::text
