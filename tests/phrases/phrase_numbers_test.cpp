#include "phrases/phrase_numbers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "phrases/digit_index.h"
#include "support/case_names.h"
#include "support/temporary_home.h"
#include "text/shown_text.h"

namespace digilex::words {
namespace {

using namespace std::string_literals;

struct NumberCase {
  const char* name;
  std::string text;
  NumberKind kind;
  std::string digits;
};

class Numbers : public testing::TestWithParam<NumberCase> {};

TEST_P(Numbers, AreDigitsAndSeparators) {
  const NumberCase& c = GetParam();
  std::string digits = "left over";
  EXPECT_EQ(readNumber(c.text, digits), c.kind);
  if (c.kind == NumberKind::kNumber) {
    EXPECT_EQ(digits, c.digits);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Numbers,
    testing::Values(NumberCase{"digits", "0123456789", NumberKind::kNumber, "0123456789"},
                    NumberCase{"every separator", "+39 (06) 12-34/56.78\t9", NumberKind::kNumber,
                               "3906123456789"},
                    NumberCase{"separators only", "-/ .()+", NumberKind::kNoDigit, ""},
                    NumberCase{"empty", "", NumberKind::kNoDigit, ""},
                    NumberCase{"a letter", "12a4", NumberKind::kNotANumber, ""},
                    NumberCase{"a letter after too many digits", std::string(70, '1') + "x",
                               NumberKind::kNotANumber, ""},
                    NumberCase{"a NUL byte",
                               "12\0"s
                               "4",
                               NumberKind::kNotANumber, ""},
                    NumberCase{"a CR", "12\r4", NumberKind::kNotANumber, ""},
                    NumberCase{"a comma", "1,2", NumberKind::kNotANumber, ""},
                    NumberCase{"UTF-8 digits of another script", "١٢", NumberKind::kNotANumber, ""},
                    NumberCase{"the most digits", std::string(kMaxPhraseDigits, '7'),
                               NumberKind::kNumber, std::string(kMaxPhraseDigits, '7')},
                    NumberCase{"one digit too many", std::string(kMaxPhraseDigits + 1, '7'),
                               NumberKind::kTooManyDigits, ""},
                    NumberCase{"the most digits among separators",
                               std::string("-")
                                   .append(kMaxPhraseDigits / 2, '1')
                                   .append("/")
                                   .append(kMaxPhraseDigits / 2, '2'),
                               NumberKind::kNumber,
                               std::string(kMaxPhraseDigits / 2, '1') +
                                   std::string(kMaxPhraseDigits / 2, '2')}),
    testing_support::CaseName());

struct ShownCase {
  const char* name;
  std::string text;
  std::string shown;
};

class ShownTexts : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownTexts, KeepTheTerminalSafe) {
  EXPECT_EQ(digilex::text::shownText(GetParam().text, 8), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShownTexts,
    testing::Values(ShownCase{"plain", "12-34", "12-34"}, ShownCase{"UTF-8 kept", "città", "città"},
                    ShownCase{"escape and NUL", "\x1b[2J\0"s, "\\x1B[2J\\x00"},
                    ShownCase{"DEL and a C1 control", "a\x7f\xc2\x9b", "a\\x7F\\xC2\\x9B"},
                    ShownCase{"not UTF-8", "1\xe9", "1\\xE9"},
                    ShownCase{"cut", "123456789", "12345678..."},
                    ShownCase{"cut inside a character", "1234567à", "1234567\\xC3..."}),
    testing_support::CaseName());

}  // namespace
}  // namespace digilex::words
