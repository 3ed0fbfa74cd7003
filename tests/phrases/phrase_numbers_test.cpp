/*
 * Checks how text typed as a number becomes a string of digits, how a string of digits is accepted
 * or refused, and how arbitrary bytes are escaped for display. Tables pin down named cases for
 * each of the three. The number reader is also compared with a simple loop over single bytes,
 * which serves as the reference for both an exhaustive sweep and a seeded random run. Those
 * comparisons cover the digits left behind as well as the kind returned, and print a failing text
 * through the same escaping that the last table tests.
 */
#include "phrases/phrase_numbers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <random>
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
  // Compared only when the kind is kNumber, so the empty strings in the other rows are
  // placeholders here.
  std::string digits;
};

class Numbers : public testing::TestWithParam<NumberCase> {};

TEST_P(Numbers, AreDigitsAndSeparators) {
  const NumberCase& c = GetParam();
  // Starts non-empty so that a reading which appended to the string instead of replacing it would
  // fail.
  std::string digits = "left over";
  EXPECT_EQ(readNumber(c.text, digits), c.kind);
  if (c.kind == NumberKind::kNumber) {
    EXPECT_EQ(digits, c.digits);
  }
}

// A foreign byte outranks the digit count, as with 70 ones followed by x. Separators do not count
// towards the limit, so the last row is longer than kMaxPhraseDigits and still a number. The NUL
// row splits its literal because \0 directly followed by 4 would be read as one octal escape, and
// the s suffix keeps the NUL in the string.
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

// What a number's reading gives, read plainly a byte at a time.
NumberKind plainlyRead(std::string_view text, std::string& digits) {
  digits.clear();
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (kNumberSeparators.find(c) == std::string_view::npos) {
      // Returning here, before the digits are counted, makes a foreign byte win over too many
      // digits wherever it stands.
      digits.clear();
      return NumberKind::kNotANumber;
    }
  }
  // Counted only after the whole text is read, since a foreign byte may still follow the digit
  // that passes the limit.
  if (digits.size() > kMaxPhraseDigits) {
    digits.clear();
    return NumberKind::kTooManyDigits;
  }
  return digits.empty() ? NumberKind::kNoDigit : NumberKind::kNumber;
}

void expectReadAsPlainly(const std::string& number) {
  std::string expected;
  const NumberKind kind = plainlyRead(number, expected);
  // Unlike the table test, this compares the digits for every kind, so a refused text must leave
  // the string empty.
  std::string digits = "left over";
  EXPECT_EQ(readNumber(number, digits), kind) << digilex::text::shownText(number, 100);
  EXPECT_EQ(digits, expected) << digilex::text::shownText(number, 100);
}

// The bytes are read eight at a time, the last ones of a text eight long or more again with
// those before them: every byte at every place of texts of every length up to three words, on
// digits and on separators, is read as a byte at a time reads it.
TEST(Numbers, ReadEveryByteAtEveryPlaceAsOneByOne) {
  // Must stay at least 24 bytes long, or substr would return less than the length asked for and
  // the write at the tried place could fall outside the text.
  const std::string pattern = "0123-/.45678/9-.(1 2)+3\t45";
  for (std::size_t length = 1; length <= 24; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      // Copied afresh for each place, so that only one byte differs from the pattern at a time.
      std::string text = pattern.substr(0, length);
      // An int, because an unsigned char would wrap from 255 to 0 and the loop would never end.
      for (int byte = 0; byte < 256; ++byte) {
        text[at] = static_cast<char>(byte);
        expectReadAsPlainly(text);
        if (testing::Test::HasFailure()) return;
      }
    }
  }
}

// Texts of digits, separators and now and then another byte, of every length to past the most
// digits a number may have.
TEST(Numbers, ReadRandomTextsAsOneByOne) {
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 random(7);
  const std::string symbols = "0123456789-/.0123456789 ()+\t";
  for (int i = 0; i < 20000 && !testing::Test::HasFailure(); ++i) {
    std::string text(random() % 90, ' ');
    for (char& c : text) c = symbols[random() % symbols.size()];
    // The empty check also keeps the modulo below from dividing by zero. The byte put in may
    // happen to be a digit or separator, so the expected kind comes from the reference.
    if (!text.empty() && random() % 4 == 0) {
      text[random() % text.size()] = static_cast<char>(random() % 256);
    }
    expectReadAsPlainly(text);
  }
}

struct DigitsCase {
  const char* name;
  std::string digits;
  bool taken;
};

class CheckedDigits : public testing::TestWithParam<DigitsCase> {};

TEST_P(CheckedDigits, AreDigitsOnly) {
  const DigitsCase& c = GetParam();
  NumberDigits digits;
  EXPECT_EQ(digits.assign(c.digits), c.taken);
  // A refused string must leave nothing in view, not even the digits before the bad byte.
  EXPECT_EQ(digits.view(), c.taken ? c.digits : "");
}

// Colon and slash are the bytes just outside '0' to '9', and 0xB0 is '0' with its top bit set,
// which a check ignoring that bit would accept. Bad bytes stand both within the first eight and
// after them. Empty input is taken here, though readNumber reports it as kNoDigit.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckedDigits,
    testing::Values(DigitsCase{"none", "", true}, DigitsCase{"short", "0912", true},
                    DigitsCase{"a word and a half", "012345678901", true},
                    DigitsCase{"the most", std::string(kMaxPhraseDigits, '9'), true},
                    DigitsCase{"one too many", std::string(kMaxPhraseDigits + 1, '9'), false},
                    DigitsCase{"a separator in the first word", "0123-567890", false},
                    DigitsCase{"a colon after the nine", "01234567890:", false},
                    DigitsCase{"a slash before the zero", "/1234567", false},
                    DigitsCase{"a byte of 0xB0 in the first word",
                               "123\xb0"
                               "5678",
                               false},
                    DigitsCase{"a NUL in the last bytes",
                               "123456789\0"s
                               "1",
                               false}),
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

// The limit of 8 counts bytes of the input, not of the result: the escape row grows to 11
// characters uncut. In the last row the cut falls between the two bytes of à, and the lone first
// byte is escaped as \xC3.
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
