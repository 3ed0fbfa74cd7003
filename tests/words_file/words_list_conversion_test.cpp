#include "words_file/words_list_conversion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace digilex::words {
namespace {

struct WordCase {
  const char* utf8;
  std::optional<std::string> form;  // nothing: the word cannot be written
};

TEST(WordsFileWord, Forms) {
  const WordCase cases[] = {
      // Italian accents, typed as an apostrophe after the vowel
      {"città", "CITTA'"},
      {"perché", "PERCHE'"},
      {"così", "COSI'"},
      {"può", "PUO'"},
      {"più", "PIU'"},
      {"caffè", "CAFFE'"},
      {"Forlì", "FORLI'"},
      {"È", "E'"},
      {"perche\u0301", "PERCHE'"},  // the accent as a combining mark
      // every accented vowel alike, wherever it stands
      {"réseau", "RE'SEAU"},
      {"São", "SA'O"},
      {"hôtel", "HO'TEL"},
      // other letters: their capital in code page 437
      {"Müller", "M\x9aLLER"},
      {"garçon", "GAR\x80ON"},
      {"España",
       "ESPA\xa5"
       "A"},
      {"Ångström", "\x8fNGSTR\x99M"},
      {"Straße", "STRASSE"},
      // plain words and the apostrophe
      {"casa", "CASA"},
      {"L'Italia", "L'ITALIA"},
      {"l’anno", "L'ANNO"},
      {"New York", "NEW YORK"},
      {"ABC123", "ABC123"},
      // no form: a capital missing from the code page, a character outside it
      {"Noël", std::nullopt},
      {"naïve", std::nullopt},
      {"Øresund", std::nullopt},
      {"日本", std::nullopt},
      {"a\u0308", std::nullopt},  // a combining mark other than an accent
      {"\u0301a", std::nullopt},  // an accent with no vowel before it
      // characters that would break the item apart, or are control codes in the file
      {"a,b", std::nullopt},
      {"\"casa\"", std::nullopt},
      {"a\tb", std::nullopt},
      {"\u263a", std::nullopt},  // shown by code 1, which is a control code in a file
      {"\u2302", std::nullopt},  // code 127
      // malformed UTF-8
      {"caf\xe9", std::nullopt},
      {"\xc0\xaf", std::nullopt},
      {"\xed\xa0\x80", std::nullopt},
      {"\xe2\x82", std::nullopt},
  };
  for (const WordCase& c : cases) {
    EXPECT_EQ(toWordsFileWord(c.utf8), c.form) << c.utf8;
  }
}

// Each word left out is counted under its own reason.
TEST(WordsFileWord, ReasonsForLeavingAWordOut) {
  const std::pair<const char*, Outcome> cases[] = {
      {"casa", Outcome::kWritten},        {"Noël", Outcome::kNoForm},
      {"日本", Outcome::kNoForm},         {"\u263a", Outcome::kNoForm},
      {"\u0301a", Outcome::kNoForm},      {"a,b", Outcome::kSplitsItem},
      {"\"casa\"", Outcome::kSplitsItem}, {"a\tb", Outcome::kSplitsItem},
      {"a\x7f", Outcome::kSplitsItem},    {"caf\xe9", Outcome::kNotUtf8},
      {"\xe2\x82", Outcome::kNotUtf8},
  };
  for (const auto& [word, outcome] : cases) {
    EXPECT_EQ(wordsFileForm(word).outcome, outcome) << word;
  }
}

struct AccentCase {
  const char* utf8;
  AccentForm accents;
  std::optional<std::string> form;
};

TEST(WordsFileWord, AccentForms) {
  const AccentCase cases[] = {
      {"città", AccentForm::kPlainVowel, "CITTA"},
      {"perché", AccentForm::kPlainVowel, "PERCHE"},
      {"perche\u0301", AccentForm::kPlainVowel, "PERCHE"},
      {"São", AccentForm::kPlainVowel, "SAO"},
      {"Müller", AccentForm::kPlainVowel, "M\x9aLLER"},  // not one of the accents
      {"perché", AccentForm::kLetter, "PERCH\x90"},      // É has a capital in the code page
      {"perche\u0301", AccentForm::kLetter, "PERCH\x90"},
      {"città", AccentForm::kLetter, "CITT\x85"},  // À has none: the small à
      {"più", AccentForm::kLetter, "PI\x97"},
      {"hôtel", AccentForm::kLetter, "H\x93TEL"},
      {"São", AccentForm::kLetter, std::nullopt},  // no ã in the code page
      {"città", AccentForm::kApostrophe, "CITTA'"},
  };
  for (const AccentCase& c : cases) {
    EXPECT_EQ(toWordsFileWord(c.utf8, c.accents), c.form)
        << c.utf8 << " with form " << static_cast<int>(c.accents);
  }
}

std::string convertList(WordListConverter& converter, const std::vector<std::string>& list) {
  std::string wordsFile;
  for (const std::string& line : list) wordsFile += converter.convertLine(line).wordsFileLine;
  return wordsFile;
}

TEST(WordListConverter, ConvertsAListLineByLine) {
  const std::vector<std::string> list = {
      "\xEF\xBB\xBF"
      "casa\r",  // byte order mark and a CR LF line end
      "",        // blank lines are skipped
      "   \t",
      "  città  ",
      "Noël",   // no form
      "CITTÀ",  // the same word again
      "\xEF\xBB\xBF"
      "casa",  // a byte order mark counts only at the start
      "perché",
      "a,b",
  };
  WordListConverter converter;
  EXPECT_EQ(convertList(converter, list), "CASA\r\nCITTA'\r\nPERCHE'\r\n");
  EXPECT_EQ(converter.count(Outcome::kWritten), 3u);
  EXPECT_EQ(converter.count(Outcome::kBlank), 2u);
  EXPECT_EQ(converter.count(Outcome::kNoForm), 2u);
  EXPECT_EQ(converter.count(Outcome::kSplitsItem), 1u);
  EXPECT_EQ(converter.count(Outcome::kRepeated), 1u);
}

// With the plain vowel, words that differ only by an accent have one form: it is written once.
TEST(WordListConverter, PlainVowelsMakeRepeatsOfWordsThatDifferByAnAccent) {
  WordListConverter converter(AccentForm::kPlainVowel);
  EXPECT_EQ(convertList(converter, {"pero", "però", "PERÒ", "perso"}), "PERO\r\nPERSO\r\n");
  EXPECT_EQ(converter.count(Outcome::kRepeated), 2u);
}

}  // namespace
}  // namespace digilex::words
