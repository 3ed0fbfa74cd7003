/*
 * Checks the letter and character functions on fixed tables. One table takes a text through
 * composed, smallLetters and foldedLetters, each starting from the same raw text and not from the
 * result before it. The other asks isBlank and isControl about single code points, many of them at
 * the edges of a range.
 */
#include "text/word_characters.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_names.h"

namespace digilex::text {
namespace {

struct FormsCase {
  const char* name;
  std::string text;
  std::string composed;
  std::string small;
  // The loosest form: small letters without accents, apostrophes or hyphens, so C'E- becomes ce.
  std::string folded;
};

class WordForms : public testing::TestWithParam<FormsCase> {};

TEST_P(WordForms, AreTheSameWordsOfOneSpelling) {
  const FormsCase& c = GetParam();
  EXPECT_EQ(composed(c.text), c.composed);
  EXPECT_EQ(smallLetters(c.text), c.small);
  EXPECT_EQ(foldedLetters(c.text), c.folded);
}

// Bytes C3 A0 are a small a with a grave accent as one character; A followed by CC 80 is the
// capital with a combining mark, which composed joins into C3 80. Both spellings of the word fold
// to citta. Sharp s has no accent to lose and is not spelled out as ss.
INSTANTIATE_TEST_SUITE_P(Table, WordForms,
                         testing::Values(FormsCase{"ASCII", "Casa", "Casa", "casa", "casa"},
                                         FormsCase{"composed", "Citt\xC3\xA0", "Citt\xC3\xA0",
                                                   "citt\xC3\xA0", "citta"},
                                         FormsCase{"decomposed", "CITTA\xCC\x80", "CITT\xC3\x80",
                                                   "citt\xC3\xA0", "citta"},
                                         FormsCase{"an apostrophe and a hyphen kept, folded away",
                                                   "C'E-", "C'E-", "c'e-", "ce"},
                                         FormsCase{"sharp s stays",
                                                   "Stra\xC3\x9F"
                                                   "e",
                                                   "Stra\xC3\x9F"
                                                   "e",
                                                   "stra\xC3\x9F"
                                                   "e",
                                                   "stra\xC3\x9F"
                                                   "e"},
                                         FormsCase{"Greek", "\xCE\x9C\xCE\x86", "\xCE\x9C\xCE\x86",
                                                   "\xCE\xBC\xCE\xAC", "\xCE\xBC\xCE\xB1"},
                                         FormsCase{"empty", "", "", "", ""}),
                         testing_support::CaseName());

// The two answers are independent: a tab and 0x85 are both blank and control, 0xA0 is only blank,
// 0x7F only control, and 0x200B, the zero width space, neither.
TEST(WordCharacters, BlanksAreUnicodeWhiteSpaceAndControlsC0DelAndC1) {
  const struct {
    char32_t c;
    bool blank;
    bool control;
  } cases[] = {
      {U' ', true, false},   {U'\t', true, true},    {U'\n', true, true},   {0x85, true, true},
      {0xA0, true, false},   {0x1680, true, false},  {0x2000, true, false}, {0x2003, true, false},
      {0x200A, true, false}, {0x200B, false, false}, {0x2028, true, false}, {0x2029, true, false},
      {0x202F, true, false}, {0x205F, true, false},  {0x3000, true, false}, {0x00, false, true},
      {0x1F, false, true},   {0x7F, false, true},    {0x80, false, true},   {0x9F, false, true},
      {0xA1, false, false},  {U'a', false, false},   {0xE0, false, false},  {0xFEFF, false, false},
  };
  for (const auto& c : cases) {
    // Names the code point in a failure, as a decimal number: 0x85 shows as 133.
    SCOPED_TRACE(static_cast<unsigned>(c.c));
    EXPECT_EQ(isBlank(c.c), c.blank);
    EXPECT_EQ(isControl(c.c), c.control);
  }
}

}  // namespace
}  // namespace digilex::text
